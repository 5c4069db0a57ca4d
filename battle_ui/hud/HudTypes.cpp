/*
 * Tells the component registry the name of each display component and which of its members can be
 * filled in by name. RegisterTypes is the single entry and calls the two helpers for the bars and
 * the score displays. Members left out are run-time state, such as the bound unit, the countdowns
 * and the battle manager, which the components set themselves.
 */
#include "battle_ui/hud/HudTypes.h"

#include "battle_ui/hud/BarIcons.h"
#include "battle_ui/hud/BloodBar.h"
#include "battle_ui/hud/CameraFollowHero.h"
#include "battle_ui/hud/DamageNumber.h"
#include "battle_ui/hud/ScoreBars.h"
#include "platform/assets/ComponentRegistry.h"

using platform::assets::ComponentRegistry;

namespace hud {

namespace {

// A member of a base class, taken as a member of the registered class.
template <class T, class M, class Base>
M T::*as(M Base::*member) {
    // A pointer to an inherited member has the base's type: &BloodBar_Hero::HP is an ImageRef
    // BloodBar::*, not an ImageRef BloodBar_Hero::*. Template deduction does not convert between
    // the two, so the cast states the registered class outright. It goes from base to derived,
    // which the language allows without a check, and changes nothing when T is the base itself.
    return static_cast<M T::*>(member);
}

// The five fields that both hero bars share, listed once. The definition is returned so that the
// caller can chain the derived class's own fields onto it.
template <class T>
ComponentRegistry::Definition<T> defineHeroBar(const char* name) {
    return ComponentRegistry::define<T>(name)
        .presentation()
        .field("scaleMark", as<T>(&BloodBar::scaleMark))
        .field("HP", as<T>(&BloodBar::HP))
        .field("root_buff", as<T>(&BloodBar::root_buff))
        .field("root_element", as<T>(&BloodBar::root_element))
        .field("OneMarkHP", as<T>(&BloodBar::OneMarkHP));
}

void registerBars() {
    // The plain bar adds nothing to the shared five, so its definition is dropped at once, while
    // BloodBar_Hero goes on chaining.
    defineHeroBar<BloodBar>("BloodBar");
    defineHeroBar<BloodBar_Hero>("BloodBar_Hero")
        .field("playerName", &BloodBar_Hero::playerName)
        .field("expCircle", &BloodBar_Hero::expCircle)
        .field("AM", &BloodBar_Hero::AM)
        .field("AM_BG", &BloodBar_Hero::AM_BG)
        .field("AM_White", &BloodBar_Hero::AM_White)
        .field("EN", &BloodBar_Hero::EN)
        .field("EN_White", &BloodBar_Hero::EN_White)
        .field("HP_White", &BloodBar_Hero::HP_White)
        .field("level", &BloodBar_Hero::level)
        .field("gemCnt", &BloodBar_Hero::gemCnt)
        .field("buffBar", &BloodBar_Hero::buffBar)
        .field("gem", &BloodBar_Hero::gem)
        .field("enPoint1", &BloodBar_Hero::enPoint1)
        .field("enPoint2", &BloodBar_Hero::enPoint2)
        .field("enPoint3", &BloodBar_Hero::enPoint3)
        .field("Crown", &BloodBar_Hero::Crown)
        .field("LevelRect", &BloodBar_Hero::LevelRect)
        .field("Flag", &BloodBar_Hero::Flag)
        .field("img_emoji", &BloodBar_Hero::img_emoji);
    // BloodBar_Unit does not derive from BloodBar, so it cannot go through defineHeroBar and lists
    // its widgets itself. Its OneMarkHP and offsetScale are not fields here and start from the
    // values in the class.
    ComponentRegistry::define<BloodBar_Unit>("BloodBar_Unit")
        .presentation()
        .field("scaleMark", &BloodBar_Unit::scaleMark)
        .field("HP", &BloodBar_Unit::HP)
        .field("HP_White", &BloodBar_Unit::HP_White);
    // No fields: the hero to follow comes through SetHero.
    ComponentRegistry::define<HeroCircle>("HeroCircle").presentation();
    ComponentRegistry::define<UI_BloodBar_BuffIcon>("UI_BloodBar_BuffIcon")
        .presentation()
        .field("circle", &UI_BloodBar_BuffIcon::circle)
        .field("icon", &UI_BloodBar_BuffIcon::icon)
        .field("bg", &UI_BloodBar_BuffIcon::bg);
    ComponentRegistry::define<UI_BloodBar_ElementIcon>("UI_BloodBar_ElementIcon")
        .presentation()
        .field("img_circle", &UI_BloodBar_ElementIcon::img_circle)
        .field("icon", &UI_BloodBar_ElementIcon::icon);
}

void registerScoreBars() {
    // These are the same widgets that onCreate binds by path. One filled in beforehand is kept,
    // because bind skips a reference that is already set.
    ComponentRegistry::define<BattleScoreTimeBar>("BattleScoreTimeBar")
        .presentation()
        .field("left", &BattleScoreTimeBar::left)
        .field("right", &BattleScoreTimeBar::right)
        .field("cd", &BattleScoreTimeBar::cd)
        .field("round", &BattleScoreTimeBar::round)
        .field("l_bg", &BattleScoreTimeBar::l_bg)
        .field("r_bg", &BattleScoreTimeBar::r_bg)
        .field("score", &BattleScoreTimeBar::score)
        .field("left_wheel_bar", &BattleScoreTimeBar::left_wheel_bar)
        .field("right_wheel_bar", &BattleScoreTimeBar::right_wheel_bar);
    ComponentRegistry::define<Bar_HeroKill>("Bar_HeroKill")
        .presentation()
        .field("bar", &Bar_HeroKill::bar)
        .field("left", &Bar_HeroKill::left)
        .field("right", &Bar_HeroKill::right);
    ComponentRegistry::define<ComboBigFX>("ComboBigFX").presentation().field("size", &ComboBigFX::size);
    // The six rank colours are not fields, as onFirstFrame assigns them.
    ComponentRegistry::define<UI_Bar_Combo>("UI_Bar_Combo")
        .presentation()
        .field("combo", &UI_Bar_Combo::combo)
        .field("txt_rank", &UI_Bar_Combo::txt_rank)
        .field("combo_counter", &UI_Bar_Combo::combo_counter)
        .field("combo_backAtk", &UI_Bar_Combo::combo_backAtk)
        .field("combo_cntAtk", &UI_Bar_Combo::combo_cntAtk)
        .field("rank", &UI_Bar_Combo::rank)
        .field("root", &UI_Bar_Combo::root)
        .field("slider_combo_cd", &UI_Bar_Combo::slider_combo_cd);
}

} // namespace

void RegisterTypes() {
    // CameraView writes y, z and view anew on the camera's first frame, so values given to those
    // three last until then, while shake_Y keeps its value.
    ComponentRegistry::define<CameraFollowHero>("CameraFollowHero")
        .presentation()
        .field("y", &CameraFollowHero::y)
        .field("z", &CameraFollowHero::z)
        .field("view", &CameraFollowHero::view)
        .field("shake_Y", &CameraFollowHero::shake_Y);
    registerBars();
    ComponentRegistry::define<DamageNumber>("DamageNumber").presentation().field("img", &DamageNumber::img);
    ComponentRegistry::define<UIAutoDestroy>("UIAutoDestroy").presentation().field("text", &UIAutoDestroy::text);
    // The text member belongs to UIAutoDestroy, hence the cast.
    ComponentRegistry::define<BackAttackText>("BackAttackText")
        .presentation()
        .field("text", as<BackAttackText>(&UIAutoDestroy::text));
    ComponentRegistry::define<RebornMessageBox>("RebornMessageBox").presentation();
    registerScoreBars();
}

} // namespace hud
