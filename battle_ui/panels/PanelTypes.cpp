// The panels' component types and their data fields, as templates write them.
#include "battle_ui/panels/Emoji.h"
#include "battle_ui/panels/MobaPanels.h"
#include "battle_ui/panels/Overlays.h"
#include "battle_ui/panels/PanelsView.h"
#include "battle_ui/panels/RoguelikeSelect.h"
#include "platform/assets/ComponentRegistry.h"

using platform::assets::ComponentRegistry;

namespace panels {

namespace {

// In each define the string is the key that template data uses, while the member pointer is what
// the compiler checks. A misspelt string therefore still compiles, and renaming a member is
// harmless to templates as long as its string stays the same.
void registerMoba() {
    ComponentRegistry::define<UI_SpriteImage>("UI_SpriteImage").presentation().field("spriteName", &UI_SpriteImage::spriteName);
    ComponentRegistry::define<Bar_HeroMobaInfo>("Bar_HeroMobaInfo")
        .presentation()
        .field("playerName", &Bar_HeroMobaInfo::playerName)
        .field("root_head", &Bar_HeroMobaInfo::root_head)
        .field("root_equip", &Bar_HeroMobaInfo::root_equip);
    // team_L and team_R are registered beside the colours and the red and blue fields under
    // separate keys, so each has to be filled by its own template entry.
    ComponentRegistry::define<Layer_MobaBattleInfo>("Layer_MobaBattleInfo")
        .presentation()
        .field("btn_back", &Layer_MobaBattleInfo::btn_back)
        .field("red", &Layer_MobaBattleInfo::red)
        .field("blue", &Layer_MobaBattleInfo::blue)
        .field("color_L", &Layer_MobaBattleInfo::color_L)
        .field("color_R", &Layer_MobaBattleInfo::color_R)
        .field("team_L", &Layer_MobaBattleInfo::team_L)
        .field("team_R", &Layer_MobaBattleInfo::team_R);
    ComponentRegistry::define<Head_Wheel_Hero>("Head_Wheel_Hero")
        .presentation()
        .field("root", &Head_Wheel_Hero::root)
        .field("dark", &Head_Wheel_Hero::dark);
    ComponentRegistry::define<HeadInMap>("HeadInMap").presentation().field("hero", &HeadInMap::hero);
    ComponentRegistry::define<UI_MobaMap>("UI_MobaMap").presentation().field("area", &UI_MobaMap::area);
    // Registered by name alone: no field of this type is offered to templates.
    ComponentRegistry::define<UI_HideBoss>("UI_HideBoss").presentation();
}

// Box_Emoji takes its widgets from the template, while Button_Emoji takes only its index, so
// several buttons can share the type and differ by that value.
void registerEmoji() {
    ComponentRegistry::define<Box_Emoji>("Box_Emoji")
        .presentation()
        .field("btn_close", &Box_Emoji::btn_close)
        .field("btn_open", &Box_Emoji::btn_open)
        .field("box", &Box_Emoji::box)
        .field("txt_none", &Box_Emoji::txt_none)
        .field("content", &Box_Emoji::content);
    ComponentRegistry::define<Button_Emoji>("Button_Emoji").presentation().field("emojiIndex", &Button_Emoji::emojiIndex);
}

void registerOverlays() {
    ComponentRegistry::define<Layer_Rechallenge>("Layer_Rechallenge")
        .presentation()
        .field("btn_confirm", &Layer_Rechallenge::btn_confirm)
        .field("cd", &Layer_Rechallenge::cd)
        .field("txt_msg", &Layer_Rechallenge::txt_msg);
    // selectUName and frame are left out on purpose of the data: they are running state and start
    // from their member initialisers, SwordMaster and 0, whatever the template holds.
    ComponentRegistry::define<Layer_Wheel_SelectHero>("Layer_Wheel_SelectHero")
        .presentation()
        .field("content", &Layer_Wheel_SelectHero::content)
        .field("root_selectHeros", &Layer_Wheel_SelectHero::root_selectHeros)
        .field("root_select", &Layer_Wheel_SelectHero::root_select)
        .field("root_random", &Layer_Wheel_SelectHero::root_random)
        .field("btn_select", &Layer_Wheel_SelectHero::btn_select)
        .field("cd_time", &Layer_Wheel_SelectHero::cd_time)
        .field("cd_time2", &Layer_Wheel_SelectHero::cd_time2);
    // Only the widgets are template data. The hero and bm references belong to a running battle,
    // so they have no key here and stay empty until code binds them.
    ComponentRegistry::define<Button_AD_Change>("Button_AD_Change")
        .presentation()
        .field("root_icon", &Button_AD_Change::root_icon)
        .field("img_cd", &Button_AD_Change::img_cd)
        .field("txt_cd", &Button_AD_Change::txt_cd);
    // The three buttons are separate fields rather than a list, so another switch button needs
    // both a member and a line here.
    ComponentRegistry::define<Bar_Adventure_ChangeHero>("Bar_Adventure_ChangeHero")
        .presentation()
        .field("hero1", &Bar_Adventure_ChangeHero::hero1)
        .field("hero2", &Bar_Adventure_ChangeHero::hero2)
        .field("hero3", &Bar_Adventure_ChangeHero::hero3);
    // The type has no data members, so its name is all a template needs to attach it.
    ComponentRegistry::define<UI_Button_ExitGame>("UI_Button_ExitGame").presentation();
}

void registerRoguelike() {
    // pos, i_cost and isLock have no key because SetBar overwrites them with each offer. Until its
    // first call they hold 0, 0 and false.
    ComponentRegistry::define<RoguelikeBuffBar>("RoguelikeBuffBar")
        .presentation()
        .field("color", &RoguelikeBuffBar::color)
        .field("positive", &RoguelikeBuffBar::positive)
        .field("negative", &RoguelikeBuffBar::negative)
        .field("cost", &RoguelikeBuffBar::cost)
        .field("txt_quality", &RoguelikeBuffBar::txt_quality)
        .field("buy", &RoguelikeBuffBar::buy)
        .field("Lock", &RoguelikeBuffBar::Lock)
        .field("check", &RoguelikeBuffBar::check);
    // bar1 to bar4 have to be wired in slot order, since Layer_RoguelikeSelect::bar maps slot 1 to
    // bar1 and so on up to 4. Swapping two would show an offer, its lock and its bought mark on
    // the wrong bar. warningColour is a compile-time constant and so is no field.
    ComponentRegistry::define<Layer_RoguelikeSelect>("Layer_RoguelikeSelect")
        .presentation()
        .field("content", &Layer_RoguelikeSelect::content)
        .field("time", &Layer_RoguelikeSelect::time)
        .field("round", &Layer_RoguelikeSelect::round)
        .field("coin", &Layer_RoguelikeSelect::coin)
        .field("positive", &Layer_RoguelikeSelect::positive)
        .field("negative", &Layer_RoguelikeSelect::negative)
        .field("luckyTxt", &Layer_RoguelikeSelect::luckyTxt)
        .field("img_round", &Layer_RoguelikeSelect::img_round)
        .field("bar1", &Layer_RoguelikeSelect::bar1)
        .field("bar2", &Layer_RoguelikeSelect::bar2)
        .field("bar3", &Layer_RoguelikeSelect::bar3)
        .field("bar4", &Layer_RoguelikeSelect::bar4)
        .field("btn_randomBuff", &Layer_RoguelikeSelect::btn_randomBuff);
}

} // namespace

// The helpers above are local to this source file, so this call is the way to reach them. They do
// not depend on each other, and their order is free; a new panel type needs a define in one of
// them.
void RegisterTypes() {
    registerMoba();
    registerEmoji();
    registerOverlays();
    registerRoguelike();
}

} // namespace panels
