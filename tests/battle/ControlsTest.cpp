/*
 * Checks the battle's controls from the local input slots through to the screen. A code held in
 * the slots either goes out through the network double or is merged into the manager's
 * `offLineInput`, depending on the online, replay and ready flags. The replay buttons are clicked
 * after one engine frame and change the manager's `ReplayFastForward`. The last test loads the
 * built arena scene, looks at what sits on its main camera, and calls the view to see that its
 * calls reach other components.
 */
#include "BattleFixture.h"

#include "battle/ControllerSystem.h"
#include "battle_ui/BattleInterface.h"
#include "battle_ui/hud/CameraFollowHero.h"
#include "battle_ui/hud/ScoreBars.h"
#include "battle_ui/BattleSceneView.h"
#include "battle_ui/BattleView.h"
#include "battle_ui/ControllerInput.h"
#include "battle_ui/ReplayControl.h"
#include "framework/assets/AssetBundleLoader.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/TemplateReader.h"

namespace {

using Controls = BattleFixture;

// Each row fills the slots and a pending code, calls `FrameSend` once, then checks the pending
// code, the number of codes sent and whether the slots emptied. A code is the direction times 100
// plus the command, so front 90 with back 1 gives 9001. Merging treats the two parts separately:
// direction 180 over pending 2 keeps command 2 and gives 18002.
TEST_F(Controls, LocalCodeGoesOutOnlineOrMergesOfflineThenClears) {
    // `merged` is the pending code expected offline; online rows must leave `pending` as it was.
    // `releaseJoy` comes last with a default so that rows without a forced release can omit it.
    struct Case { bool online; bool replay; bool ready; GameMode mode; int front; int back; std::uint16_t pending;
                  std::uint16_t merged; std::size_t sent; bool cleared; bool releaseJoy = false; };
    const Case cases[] = {
        {false, false, true, GameMode::Solo, 90, 1, 0, 9001, 0, true},
        {false, false, true, GameMode::Solo, 0, 2, 9000, 2, 0, true},        // the new direction 0 replaces 90
        {false, false, true, GameMode::Solo, 180, 0, 1216, 1216, 0, true},   // a command with its argument stays
        {false, false, true, GameMode::Solo, 180, 0, 2, 18002, 0, true},
        {true, false, true, GameMode::Solo, 90, 1, 0, 0, 1, true},
        {false, true, true, GameMode::Solo, 90, 1, 0, 0, 0, true},          // replays send and merge nothing
        {false, false, false, GameMode::Solo, 90, 1, 0, 0, 0, false},       // not ready: the slots wait
        {false, false, false, GameMode::PVE_2, 90, 1, 0, 9001, 0, true},    // PvE codes flow before the start
        {false, false, true, GameMode::Solo, 0, 0, 0, 0, 0, true},          // nothing to merge
        // A release forced by releaseJoy merges as the 36100 that online sends, over a pending
        // direction and beside a pending press.
        {false, false, true, GameMode::Solo, 90, 1, 9001, 36100, 0, true, true},
        {false, false, true, GameMode::Solo, 90, 1, 2, 36102, 0, true, true},
        {true, false, true, GameMode::Solo, 90, 1, 0, 0, 1, true, true},
    };
    for (const Case& c : cases) {
        // Repeats the fixture's set-up so that one row's battle does not carry over into the next.
        // `bm` and `net` are used only after it.
        SetUp();
        net->inputs.clear();
        bpi().isBattleOnline = c.online;
        bpi().isReplay = c.replay;
        bpi().gameMode = c.mode;
        bm->isReady = c.ready;
        bm->offLineInput = c.pending;
        auto* input = bm->sceneObject().addComponent<ControllerInput>();
        input->slots.FrontCode = c.front;
        input->slots.BackCode = c.back;
        input->slots.releaseJoy = c.releaseJoy;
        input->FrameSend(*bm);
        EXPECT_EQ(bm->offLineInput, c.online ? c.pending : c.merged) << c.front << "/" << c.back << " on " << c.pending;
        // A wrong count ends the test here, so `inputs[0]` below is read only when it exists.
        ASSERT_EQ(net->inputs.size(), c.sent);
        if (c.sent == 1) {
            // A forced release goes out as 36100 whatever the slots hold; without it, 90 and 1 go
            // out as direction and command.
            EXPECT_EQ(net->inputs[0], c.releaseJoy ? 36100 : inputcode::encode(c.back, c.front));
        }
        // A row that starts with both slots empty passes as cleared either way. In the Solo row
        // that is not ready, 90 and 1 must still be there for a later call.
        EXPECT_EQ(input->slots.FrontCode == 0 && input->slots.BackCode == 0, c.cleared || (c.front == 0 && c.back == 0));
    }
}

TEST_F(Controls, ReplaySpeedButtons) {
    auto* panel = platform::SceneObject::create("ReplayControl");
    auto* rc = panel->addComponent<ReplayControl>();
    std::vector<platform::Button*> buttons;
    for (const char* n : {"Pause", "X1", "X2", "X4", "X8"}) {
        auto* o = platform::SceneObject::create(n, panel->transform());
        o->addComponent<platform::Image>();
        buttons.push_back(o->addComponent<platform::Button>());
    }
    // The fields have to be set before the first engine step, because that is when the component
    // connects the clicks.
    rc->pause = buttons[0];
    rc->x1 = buttons[1];
    rc->x2 = buttons[2];
    rc->x4 = buttons[3];
    rc->x8 = buttons[4];
    // No button stands for 5, so finding 1 after the first frame proves that the component set it.
    bm->ReplayFastForward = 5;
    platform::Engine::step(0.0f);  // first frame: connected, then x1
    EXPECT_EQ(bm->ReplayFastForward, 1);
    buttons[3]->onClick.invoke();
    EXPECT_EQ(bm->ReplayFastForward, 4);
    buttons[0]->onClick.invoke();
    EXPECT_EQ(bm->ReplayFastForward, 0);
    // The chosen button is blue. Pause was clicked after X4 (index 3), so X4 must have gone back
    // to black.
    EXPECT_EQ(buttons[0]->getComponent<platform::Image>()->color, (platform::Color{0, 0, 1, 1}));
    EXPECT_EQ(buttons[3]->getComponent<platform::Image>()->color, (platform::Color{0, 0, 0, 1}));
}

// The built arena: loading it puts the battle's components on its objects.
using BattleSceneData = GameTest;

TEST_F(BattleSceneData, TheBuiltArenaGetsItsManagerAndWidgets) {
    // This local lives until the test body ends, while `game` is not a local and would outlast it;
    // hence the explicit reset on the last line.
    PreferencesFolder prefs;
    platform::LogCapture log(true);
    // Registration comes before the scene is loaded, since loading is what creates the components.
    platform::assets::registerEngineComponents();
    platform::assets::addBundleSceneSource();
    battleview::Install();
    BattlePlayersInfo::Instance()->PlayersCount = 0;
    auto bundle = platform::assets::AssetBundle::loadFromFile(builtBundles() / "scene" / "battlescene_solo");
    ASSERT_TRUE(bundle);
    ASSERT_TRUE(platform::Scenes::loadSceneNow("BattleScene_Solo"));
    auto* cam = platform::Camera::main();
    ASSERT_TRUE(cam);
    auto* bm = cam->getComponent<BattleManager>();
    ASSERT_TRUE(bm);
    EXPECT_TRUE(cam->getComponent<ControllerSystem>());
    EXPECT_TRUE(cam->getComponent<ControllerInput>());
    EXPECT_TRUE(cam->getComponent<CameraFollowHero>());
    EXPECT_TRUE(cam->getComponent<Tutorial>());
    EXPECT_TRUE(bm->LeftBarrack);
    EXPECT_TRUE(bm->RightBarrack);
    auto* view = cam->getComponent<BattleView>();
    ASSERT_TRUE(view);
    // It is not enough that a view exists: the manager must hold this very one as its presenter.
    EXPECT_EQ(bm->Presenter(), view);
    EXPECT_TRUE(view->canvas);
    for (const BattleView::TextRef* t : {&view->gameInfo, &view->gameMode, &view->gameStartCD, &view->rebornTime,
                                         &view->text_coin})
        EXPECT_TRUE(*t);
    for (const BattleView::ObjectRef* o : {&view->Controller, &view->BloodBarLayer, &view->replayControl,
                                           &view->returnLobby, &view->gameStartBar, &view->mapNameBar})
        EXPECT_TRUE(*o);
    EXPECT_TRUE(view->HeroKillBar);
    EXPECT_TRUE(view->scoreTimeBar);
    // The hit calls reach the scene's kill feed and camera follower.
    view->HeroKilled("SwordMaster", "Spear", true);
    // Asserted rather than expected, because the next lines index the first bar.
    ASSERT_EQ(view->HeroKillBar->bars.size(), 1u);
    EXPECT_EQ(view->HeroKillBar->bars[0].l, "SwordMaster");
    EXPECT_EQ(view->HeroKillBar->bars[0].r, "Spear");
    EXPECT_TRUE(view->HeroKillBar->bars[0].isblue);
    view->HitShake();
    EXPECT_FLOAT_EQ(cam->getComponent<CameraFollowHero>()->shakeZoomTime, 0.2f);
    EXPECT_EQ(view->mapNameBar->transform().find("Text")->sceneObject().getComponent<platform::Text>()->text(), "竞技场");
    EXPECT_FALSE(view->replayControl->isActive());
    game.reset();  // the scene's notices run while the preferences folder is there
}

} // namespace
