// The roguelike screen shows the local hero's offers, prices, coins and bought sums; its buy, lock
// and random buttons queue commands 13, 14 and 20, and the screen follows what the executed frame did.
#include "PanelsFixture.h"

#include "battle/modes/RoguelikeBuff.h"
#include "battle_ui/BattleView.h"
#include "battle_ui/panels/Overlays.h"
#include "battle_ui/panels/PanelsView.h"
#include "battle_ui/panels/RoguelikeSelect.h"
#include "framework/core/LocalizationManager.h"
#include "framework/data/ATTRSingleton.h"

using platform::SceneObject;
using platform::UiDriver;

namespace {

// The tint expected on a price or caption that the hero's coins do not cover.
const platform::Color red{1.0f, 0.0f, 0.0f, 1.0f};
const std::string bar1 = "Canvas/Layer_RoguelikeSelect/content/bar1/";
const std::string bar2 = "Canvas/Layer_RoguelikeSelect/content/bar2/";
const std::string bar3 = "Canvas/Layer_RoguelikeSelect/content/bar3/";

// Expected texts take attribute names from the same table as the game, so the checks do not depend
// on the wording of a name.
std::string name(ATTR a) { return ATTRSingleton::Instance()->GetLanguage(a); }

// Puts a local hero with four fixed offers behind the real screens. Tests change the hero, the
// shop or the battle, then call the view as the battle would and read the widgets by path.
class RoguelikeTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        BattlePlayersInfo::Instance()->gameMode = GameMode::PVE_1;
        hero = &makeHero(UnitName::Spear);
        // The screen follows this hero alone; the last step of the buying test relies on a second
        // hero being ignored.
        battle->MyHero = &hero->sceneObject();
        shop = hero->getComponent<RoguelikeBuffManager>();
        ASSERT_NE(shop, nullptr);
        // The offers are chosen to differ: one raised attribute here, two raised and one lowered
        // in the second, quality 0 and a price above every balance used here in the third, and a
        // locked fourth.
        shop->buff1 = {.cost = 120, .quality = 2, .posi1 = ATTR::Dmg_Base, .posi1_value = 8};
        shop->buff2 = {.cost = 180, .quality = 5, .posi1 = ATTR::HP_Base, .posi1_value = 40, .posi2 = ATTR::Def_Base,
                       .posi2_value = 3, .nega1 = ATTR::CriticalChance, .nega1_value = -2};
        shop->buff3 = {.cost = 500, .quality = 0, .posi1 = ATTR::Def_Base, .posi1_value = 1};
        shop->buff4 = {.cost = 10, .quality = 1, .posi1 = ATTR::Dmg_Base, .posi1_value = 1};
        shop->isLock4 = true;
        view = battle->sceneObject().addComponent<BattleView>();
        view->canvas = canvas;
        // Makes the screens without the rest of the battle's start. The view's canvas has to be
        // set by now, and the pointers below are null until this has run.
        panels::CreateScreens(*view, *battle);
        layer = view->layer_roguelikeSelect.get();
        ASSERT_NE(layer, nullptr);
        select = layer->getComponent<Layer_RoguelikeSelect>();
    }
    void coins(float c) { hero->attribute.set(ATTR::Coin, c); }
    // The battle loop executes the local code of the input frame.
    void executeFrame() {
        // Player 0 is the hero made in SetUp, and a hero made later in a test is player 1. A click
        // only fills the slots; coins and offers change here.
        controller->ProcessInputCommand(pendingCode(), 0);
        // Empties the slots so that the next pendingCode() can only come from the next click.
        input->slots.clear();
    }

    Hero* hero = nullptr;
    RoguelikeBuffManager* shop = nullptr;
    BattleView* view = nullptr;
    SceneObject* layer = nullptr;
    Layer_RoguelikeSelect* select = nullptr;
};

} // namespace

TEST_F(RoguelikeTest, TheBreakShowsTheRoundAndTheLocalHerosOffers) {
    EXPECT_FALSE(layer->isActive());  // made hidden
    view->StageBreak(*battle, false);
    EXPECT_TRUE(layer->isActive());
    EXPECT_EQ(UiDriver::text("Canvas/Layer_RoguelikeSelect/img_round/round"), "第" + std::to_string(battle->Round) + "关");
    EXPECT_EQ(UiDriver::text(bar1 + "cost"), "120");
    // An offer shows the bare value, while the bought sums put a plus sign before a raised one.
    EXPECT_EQ(UiDriver::text(bar1 + "positive"), name(ATTR::Dmg_Base) + " 8\n");  // one line, nothing lowered
    EXPECT_EQ(UiDriver::text(bar1 + "negative"), "");
    EXPECT_EQ(UiDriver::text(bar2 + "positive"), name(ATTR::HP_Base) + " 40\n" + name(ATTR::Def_Base) + " 3\n");
    EXPECT_EQ(UiDriver::text(bar2 + "negative"), name(ATTR::CriticalChance) + " -2\n");
    EXPECT_EQ(UiDriver::color(bar1 + "color"), RoguelikeColor::colors[2]);
    EXPECT_EQ(UiDriver::color(bar2 + "color"), RoguelikeColor::colors[5]);
    EXPECT_EQ(UiDriver::color(bar3 + "color"), (platform::Color{0.25f, 0.25f, 0.25f, 1.0f}));  // quality 0 keeps it
    EXPECT_EQ(UiDriver::text(bar1 + "txt_quality"), LocalizationManager::GetMyLocalText(10188).value_or(""));
    EXPECT_EQ(UiDriver::text(bar1 + "Lock/Text"), "锁定");
    EXPECT_EQ(UiDriver::text("Canvas/Layer_RoguelikeSelect/content/bar4/Lock/Text"), "已锁");
    EXPECT_FALSE(UiDriver::isActive(bar1 + "check"));

    // With 150 coins: a price of 120 white, 180 red, and the random boost's caption red.
    coins(150.0f);
    battle->ReadyTime = 14.2f;
    select->Refresh();
    // No frame runs here, so the bars whose price colours are checked are refreshed by hand beside
    // the screen.
    select->bar1->Refresh();
    select->bar2->Refresh();
    EXPECT_EQ(UiDriver::color(bar1 + "cost"), platform::Color::white());
    EXPECT_EQ(UiDriver::color(bar2 + "cost"), red);
    EXPECT_EQ(UiDriver::color("Canvas/Layer_RoguelikeSelect/btn_randomBuff/luckyTxt"), red);
    EXPECT_EQ(UiDriver::text("Canvas/Layer_RoguelikeSelect/coin"), "150");
    EXPECT_EQ(UiDriver::text("Canvas/Layer_RoguelikeSelect/time"), "15");
    // Exactly 200 is already enough: the caption turns white at the price itself, not above it.
    coins(200.0f);
    select->Refresh();
    EXPECT_EQ(UiDriver::color("Canvas/Layer_RoguelikeSelect/btn_randomBuff/luckyTxt"), platform::Color::white());

    // The last round shows the red elite banner instead of the round number.
    view->StageBreak(*battle, true);
    EXPECT_EQ(UiDriver::text("Canvas/Layer_RoguelikeSelect/img_round/round"), "精英强敌来袭！！！");
    EXPECT_EQ(UiDriver::color("Canvas/Layer_RoguelikeSelect/img_round"), Layer_RoguelikeSelect::warningColour);
    // The round's start hides the screen.
    view->BattleStarted(*battle);
    EXPECT_FALSE(layer->isActive());
}

TEST_F(RoguelikeTest, BuyLockAndDrawGoOutAsCommandsAndTheScreenFollowsTheExecutedFrame) {
    coins(300.0f);
    view->StageBreak(*battle, false);

    // Buy: code 13 with the bar's slot; executed, the coins go, the boost counts, the bar is bought.
    EXPECT_TRUE(UiDriver::click(bar1 + "buy"));
    // Slots count from 1, so the first bar sends 113 and the second bar's lock, further down, 214.
    EXPECT_EQ(pendingCode(), 13 + 100 * 1);
    executeFrame();
    // 300 less the price of 120. The later refusals are checked against this same 180.
    EXPECT_EQ(hero->attribute.get(ATTR::Coin), 180.0f);
    EXPECT_TRUE(UiDriver::isActive(bar1 + "check"));
    EXPECT_FALSE(UiDriver::isActive(bar1 + "buy"));
    EXPECT_FALSE(UiDriver::isActive(bar1 + "Lock"));
    EXPECT_EQ(UiDriver::text("Canvas/Layer_RoguelikeSelect/sum/positive"), name(ATTR::Dmg_Base) + " +8\n");

    // A price above the coins: the command goes out, the executed frame refuses it, the bar stays open.
    EXPECT_TRUE(UiDriver::click(bar3 + "buy"));
    // The third offer costs 500 against 180 coins. The button does not stop the click; the refusal
    // happens when the command is executed.
    executeFrame();
    EXPECT_FALSE(UiDriver::isActive(bar3 + "check"));
    EXPECT_EQ(hero->attribute.get(ATTR::Coin), 180.0f);

    // Lock: code 14; locking twice shows "锁定" again.
    EXPECT_TRUE(UiDriver::click(bar2 + "Lock"));
    EXPECT_EQ(pendingCode(), 14 + 100 * 2);
    executeFrame();
    EXPECT_TRUE(shop->isLock2);
    EXPECT_EQ(UiDriver::text(bar2 + "Lock/Text"), "已锁");
    // The same command goes out again: it flips the lock and carries no wanted state, so sending
    // it twice undoes it.
    EXPECT_TRUE(UiDriver::click(bar2 + "Lock"));
    executeFrame();
    EXPECT_FALSE(shop->isLock2);
    EXPECT_EQ(UiDriver::text(bar2 + "Lock/Text"), "锁定");

    // Draw: code 20; below 200 coins nothing changes, with 200 or more a boost is drawn and summed.
    EXPECT_TRUE(UiDriver::click("Canvas/Layer_RoguelikeSelect/btn_randomBuff"));
    EXPECT_EQ(pendingCode(), 20);
    executeFrame();
    EXPECT_EQ(hero->attribute.get(ATTR::Coin), 180.0f);
    coins(250.0f);
    // A real copy, taken before the draw. Since the boost is random, the test can only ask that
    // the sums changed, not how.
    const std::map<ATTR, float> before = shop->attribute;
    EXPECT_TRUE(UiDriver::click("Canvas/Layer_RoguelikeSelect/btn_randomBuff"));
    executeFrame();
    // 250 less the 200 of a draw.
    EXPECT_EQ(hero->attribute.get(ATTR::Coin), 50.0f);
    EXPECT_NE(shop->attribute, before);
    // The expected texts are built from the sums after the draw, because the drawn attribute is
    // not known beforehand. The format itself is pinned by the test of SummaryOf below.
    const auto [raised, lowered] = Layer_RoguelikeSelect::SummaryOf(shop->attribute);
    EXPECT_EQ(UiDriver::text("Canvas/Layer_RoguelikeSelect/sum/positive"), raised);
    EXPECT_EQ(UiDriver::text("Canvas/Layer_RoguelikeSelect/sum/negative"), lowered);

    // Another player's hero buying changes nothing on this screen.
    Hero& mate = makeHero(UnitName::Boxer);
    // Plenty of coins for the copied offer of 180, so the purchase is not refused for want of
    // money and the unchanged screen means something.
    mate.attribute.set(ATTR::Coin, 1000.0f);
    mate.getComponent<RoguelikeBuffManager>()->buff2 = shop->buff2;
    // Bypasses the local slots and runs as player 1, the way another player's command would
    // arrive.
    controller->ProcessInputCommand(13 + 100 * 2, 1);
    EXPECT_FALSE(UiDriver::isActive(bar2 + "check"));
}

TEST_F(RoguelikeTest, TheSumsListRaisedAndLoweredAttributesAndSkipZeros) {
    const auto [raised, lowered] =
        Layer_RoguelikeSelect::SummaryOf({{ATTR::HP_Base, 40.0f}, {ATTR::Dmg_Base, 0.0f}, {ATTR::CriticalChance, -2.0f}});
    EXPECT_EQ(raised, name(ATTR::HP_Base) + " +40\n");
    EXPECT_EQ(lowered, name(ATTR::CriticalChance) + " -2\n");
    // Quality 5 is used above and 6 is past the end: the lookup answers with no colour instead of
    // reading beyond the table.
    EXPECT_EQ(RoguelikeColor::At(6), std::nullopt);
    EXPECT_EQ(AD_Quality_Color::At(0), (platform::Color{0.0f, 0.0f, 0.0f, 0.5f}));
}

TEST_F(RoguelikeTest, AnOpenRechallengeOfferShowsThePromptForMembers) {
    SceneObject* prompt = view->layer_rechallenge.get();
    ASSERT_NE(prompt, nullptr);
    // This flag decides which screen the break opens: the prompt comes up and the shop stays
    // hidden.
    battle->isRechallenge = true;
    hero->attribute.set(ATTR::VIP, 1.0f);
    view->StageBreak(*battle, false);
    EXPECT_TRUE(prompt->isActive());
    EXPECT_FALSE(layer->isActive());
    EXPECT_TRUE(UiDriver::isActive("Canvas/Layer_Rechallenge/bg/btn_confirm"));
    hero->attribute.set(ATTR::VIP, 0.0f);
    // The prompt is already open here; a second break must read the membership again and take the
    // button away.
    view->StageBreak(*battle, false);
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_Rechallenge/bg/btn_confirm"));
    view->BattleStarted(*battle);
    EXPECT_FALSE(prompt->isActive());
}
