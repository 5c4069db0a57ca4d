// The stage, rotation and adventure overlays: what they show of the battle and the commands their
// buttons queue.
#include "PanelsFixture.h"

#include "battle_ui/BattleView.h"
#include "battle_ui/panels/MobaPanels.h"
#include "battle_ui/panels/Overlays.h"
#include "framework/data/AdventureManager.h"
#include "framework/data/PlayerInfo.h"

using platform::SceneObject;
using platform::UiDriver;

namespace {

// The same number goes into PlayerInfo and into the roster entry, so the rotation list a test
// edits is the local player's own.
constexpr int localUid = 11;

struct CountdownCase {
    float readyTime;
    const char* shown;
};
// The text is the whole seconds plus one, not a plain rounding up: 4.3 gives 5 and 0.2 gives 1,
// but exactly 15.0 gives 16.
constexpr CountdownCase countdowns[] = {{4.3f, "5"}, {0.2f, "1"}, {15.0f, "16"}};

// The wheel picker's heads, in hero order.
Head_Wheel_Hero* wheelHead(int i) {
    // The path is looked up afresh on each call and used unchecked, so the picker must already be
    // on the canvas and i must be below its number of heads.
    SceneObject* content = UiDriver::find("Canvas/Layer_Wheel_SelectHero/root_select/content");
    return content->transform().child(static_cast<std::size_t>(i))->sceneObject().getComponent<Head_Wheel_Hero>();
}

// Runs the head's click handler directly, because heads are picked by index here and not by a path
// that UiDriver::click could take.
void tap(int i) { wheelHead(i)->getComponent<platform::Button>()->onClick.invoke(); }

} // namespace

TEST_F(PanelsTest, TheRechallengePromptOffersMembersTheConfirmAndCountsDown) {
    SceneObject* o = screen("Layer_Rechallenge");
    ASSERT_NE(o, nullptr);
    auto& prompt = *o->getComponent<Layer_Rechallenge>();
    prompt.SetMsg(false);
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_Rechallenge/bg/btn_confirm"));
    EXPECT_EQ(UiDriver::text("Canvas/Layer_Rechallenge/bg/txt_msg"), "等待会员队友确认是否再战一次...");
    prompt.SetMsg(true);
    EXPECT_EQ(UiDriver::text("Canvas/Layer_Rechallenge/bg/txt_msg"), "再次挑战当前关卡？");
    EXPECT_TRUE(UiDriver::click("Canvas/Layer_Rechallenge/bg/btn_confirm"));
    // The button leaves 19 in the back slot and 1 in the front slot, which pendingCode() packs
    // into 119.
    EXPECT_EQ(pendingCode(), 19 + 100 * 1);
    for (const CountdownCase& c : countdowns) {
        battle->ReadyTime = c.readyTime;
        // No frame runs in this test, so the label changes only through this call; each pass sets
        // ReadyTime first and then refreshes.
        prompt.Refresh();
        EXPECT_EQ(UiDriver::text("Canvas/Layer_Rechallenge/bg/cd"), c.shown) << c.readyTime;
    }
}

TEST_F(PanelsTest, TheWheelPickerSendsTheTappedHeroOnlyWhileTheRotationTakesIt) {
    // The mode, the local UID and the roster entry are all in place before the screen is made,
    // because its view is checked at once without a frame in between.
    BattlePlayersInfo::Instance()->gameMode = GameMode::Solo_Wheel;
    PlayerInfo::Instance()->UID = localUid;
    player(UnitName::Spear, eCamp::leftCamp, localUid, "Ann");
    // A reference into the roster entry, not a copy: each later assignment to picks changes the
    // very list the picker reads.
    auto& picks = BattlePlayersInfo::Instance()->GetPHIbyUID(localUid)->List_wheelHeros;
    SceneObject* o = screen("Layer_Wheel_SelectHero");
    ASSERT_NE(o, nullptr);
    auto& picker = *o->getComponent<Layer_Wheel_SelectHero>();
    EXPECT_TRUE(UiDriver::isActive("Canvas/Layer_Wheel_SelectHero/root_select"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_Wheel_SelectHero/root_random"));
    ASSERT_EQ(UiDriver::find("Canvas/Layer_Wheel_SelectHero/root_select/content")->transform().childCount(), 15u);
    // Fixes which index stands for Spear. The tap on head 10 and the code 15 + 100 * 10 further
    // down both rest on it.
    EXPECT_EQ(wheelHead(10)->hero, UnitName::Spear);

    // Before any tap the picker sends the first hero.
    EXPECT_TRUE(UiDriver::click("Canvas/Layer_Wheel_SelectHero/root_select/btn_select"));
    // The front slot carries the hero's index, so index 0 leaves the bare 15.
    EXPECT_EQ(pendingCode(), 15);
    // Without this the old code would stay in the slots, and the next check could pass on a click
    // that sent nothing.
    input->slots.clear();

    // Two taps in a row show that the choice moves: only the later head stays lit, and only its
    // index goes out, as 1015.
    tap(3);
    tap(10);
    EXPECT_TRUE(wheelHead(10)->IsLit());
    EXPECT_FALSE(wheelHead(3)->IsLit());
    EXPECT_TRUE(UiDriver::click("Canvas/Layer_Wheel_SelectHero/root_select/btn_select"));
    EXPECT_EQ(pendingCode(), 15 + 100 * 10);
    input->slots.clear();

    // A hero already in the rotation, or any hero once three are chosen, sends nothing.
    picks = {WheelHero(UnitName::Spear)};
    // Head 10 is still the chosen one, so the picker would send Spear, which the list now holds.
    // The call is refused as a duplicate.
    picker.Select();
    EXPECT_EQ(pendingCode(), 0);
    EXPECT_TRUE(log.contains("不能重复英雄。"));
    // Spear is left out of these three on purpose: the refusal that follows can then come only
    // from the count, not from the duplicate rule.
    picks = {WheelHero(UnitName::Boxer), WheelHero(UnitName::Hulk), WheelHero(UnitName::Monk)};
    picker.Select();
    EXPECT_EQ(pendingCode(), 0);
    EXPECT_TRUE(log.contains("已选择3个英雄。"));

    // Two chosen: their icons and one empty place numbered 3; three chosen: the button goes.
    picks = {WheelHero(UnitName::Boxer), WheelHero(UnitName::Hulk)};
    picker.RefreshSelectHeros();
    platform::Transform& row = UiDriver::find("Canvas/Layer_Wheel_SelectHero/root_selectHeros")->transform();
    ASSERT_EQ(row.childCount(), 3u);
    EXPECT_EQ(row.child(0)->sceneObject().name(), "Icon_Boxer");
    EXPECT_EQ(row.child(1)->sceneObject().name(), "Icon_Hulk");
    EXPECT_EQ(UiDriver::text("Canvas/Layer_Wheel_SelectHero/root_selectHeros/Head_Wheel/Text"), "3");
    EXPECT_TRUE(UiDriver::isActive("Canvas/Layer_Wheel_SelectHero/root_select/btn_select"));
    // Goes through the reference into the roster. The row must still have three children after the
    // refresh, so the third icon takes the empty place and the earlier ones are not added twice.
    picks.emplace_back(UnitName::Monk);
    picker.RefreshSelectHeros();
    EXPECT_EQ(row.childCount(), 3u);
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_Wheel_SelectHero/root_select/btn_select"));

    battle->ReadyTime = 0.2f;
    picker.Refresh();
    EXPECT_EQ(UiDriver::text("Canvas/Layer_Wheel_SelectHero/root_select/cd_time"), "1");
    // The random view is hidden in this mode, yet its countdown is written too; one Refresh serves
    // both labels.
    EXPECT_EQ(UiDriver::text("Canvas/Layer_Wheel_SelectHero/root_random/cd_time2"), "1");
}

TEST_F(PanelsTest, TheRandomWheelModeShowsTheRandomView) {
    // The mode alone selects the view. This test adds no roster entry, so the random view has to
    // open without one.
    BattlePlayersInfo::Instance()->gameMode = GameMode::Solo_Wheel_Random;
    ASSERT_NE(screen("Layer_Wheel_SelectHero"), nullptr);
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_Wheel_SelectHero/root_select"));
    EXPECT_TRUE(UiDriver::isActive("Canvas/Layer_Wheel_SelectHero/root_random"));
}

TEST_F(PanelsTest, TheAdventureBarShowsOneButtonPerLineUpHeroAndSendsTheSwitch) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    bpi.gameMode = GameMode::Adventure;
    // The order of this list decides which button a hero gets and which index it sends; buttons
    // beyond its length stay hidden.
    bpi.ad_heroes = {UnitName::Boxer};
    makeHero(UnitName::Boxer);
    ASSERT_NE(screen("Bar_Adventure_ChangeHero"), nullptr);
    EXPECT_TRUE(UiDriver::isActive("Canvas/Bar_Adventure_ChangeHero/hero1"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/Bar_Adventure_ChangeHero/hero2"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/Bar_Adventure_ChangeHero/hero3"));
    EXPECT_NE(UiDriver::find("Canvas/Bar_Adventure_ChangeHero/hero1/root_icon/Icon_Boxer"), nullptr);
    EXPECT_TRUE(UiDriver::click("Canvas/Bar_Adventure_ChangeHero/hero1"));
    EXPECT_EQ(pendingCode(), 22);
    canvas->transform().child(0)->sceneObject().setActive(false);
    // The first bar has to be gone before another is made, since both would answer to the same
    // widget paths.
    SceneObject::destroyAtOnce(&canvas->transform().child(0)->sceneObject());
    input->slots.clear();

    bpi.ad_heroes = {UnitName::Boxer, UnitName::Assassin, UnitName::Alita};
    Hero& second = makeHero(UnitName::Assassin);
    makeHero(UnitName::Alita);
    ASSERT_NE(screen("Bar_Adventure_ChangeHero"), nullptr);
    EXPECT_TRUE(UiDriver::click("Canvas/Bar_Adventure_ChangeHero/hero3"));
    // The front slot holds the place in the line-up counted from zero, so hero3 sends 2 and the
    // code is 222.
    EXPECT_EQ(pendingCode(), 22 + 100 * 2);

    // A knocked-out hero's button shows a full cooldown and no number; a living one the share and
    // the seconds left, rounded up, while any are left.
    AdventureManager& am = *AdventureManager::Instance();
    am.time_adventure_change_hero_cd_max = 5.0f;
    // 2.3 of 5 seconds left gives a fill of 0.46 and the number 3. Both values are set before the
    // buttons are refreshed by hand.
    am.time_adventure_change_hero_cd = 2.3f;
    second.isDead = true;
    auto* button2 = UiDriver::find("Canvas/Bar_Adventure_ChangeHero/hero2")->getComponent<Button_AD_Change>();
    auto* button3 = UiDriver::find("Canvas/Bar_Adventure_ChangeHero/hero3")->getComponent<Button_AD_Change>();
    button2->Refresh();
    button3->Refresh();
    EXPECT_EQ(UiDriver::fillAmount("Canvas/Bar_Adventure_ChangeHero/hero2/img_cd"), 1.0f);
    EXPECT_FALSE(UiDriver::isActive("Canvas/Bar_Adventure_ChangeHero/hero2/txt_cd"));
    EXPECT_NEAR(*UiDriver::fillAmount("Canvas/Bar_Adventure_ChangeHero/hero3/img_cd"), 0.46f, 1e-5f);
    EXPECT_EQ(UiDriver::text("Canvas/Bar_Adventure_ChangeHero/hero3/txt_cd"), "3");
    EXPECT_TRUE(UiDriver::isActive("Canvas/Bar_Adventure_ChangeHero/hero3/txt_cd"));
    // At exactly zero the number is hidden and not shown as "0".
    am.time_adventure_change_hero_cd = 0.0f;
    button3->Refresh();
    EXPECT_FALSE(UiDriver::isActive("Canvas/Bar_Adventure_ChangeHero/hero3/txt_cd"));
}

TEST_F(PanelsTest, TheAdventureBarHidesItselfOutsideAdventureStages) {
    BattlePlayersInfo::Instance()->gameMode = GameMode::PVE_1;
    // The object is still made, so the call returns it; the bar then switches itself off, which is
    // what the next check reads.
    ASSERT_NE(screen("Bar_Adventure_ChangeHero"), nullptr);
    EXPECT_FALSE(UiDriver::isActive("Canvas/Bar_Adventure_ChangeHero"));
}

TEST_F(PanelsTest, TheBattleRefreshesThePickerOnEachPickAndHidesItOnceTheLineUpsAreShown) {
    BattlePlayersInfo::Instance()->gameMode = GameMode::Solo_Wheel;
    PlayerInfo::Instance()->UID = localUid;
    player(UnitName::Spear, eCamp::leftCamp, localUid, "Ann");
    auto* view = battle->sceneObject().addComponent<BattleView>();
    // The canvas must be set before BattleCreated, which puts the screens on it.
    view->canvas = canvas;
    view->BattleCreated(*battle);
    ASSERT_TRUE(UiDriver::isActive("Canvas/Layer_Wheel_SelectHero"));
    BattlePlayersInfo::Instance()->GetPHIbyUID(localUid)->List_wheelHeros = {WheelHero(UnitName::Tachi)};
    // The call names only the battle, not the hero, so the roster list has to be updated first for
    // the new icon to appear.
    view->WheelHeroPicked(*battle);
    EXPECT_NE(UiDriver::find("Canvas/Layer_Wheel_SelectHero/root_selectHeros/Icon_Tachi"), nullptr);
    view->WheelLineUpsShown(*battle);
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_Wheel_SelectHero"));
}
