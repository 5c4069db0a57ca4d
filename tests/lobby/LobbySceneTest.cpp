// The lobby scene from its bundle: the driver's handlers, first frame, top bar, toasts, screens and
// hero models, driven through its widgets.
#include "support/GameFixture.h"
#include "support/PreferencesFolder.h"

#include "battle/BattlePlayersInfo.h"
#include "fighters/Hero.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"
#include "lobby/LobbyHeroModels.h"
#include "lobby/LobbyMatch.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/LobbyWidgets.h"
#include "lobby/Toast.h"
#include "platform/anim/Animator.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Time.h"
#include "platform/ui/UiDriver.h"

#include <cmath>

using namespace platform;

namespace {

// Counts what the connection policy asks for instead of loading scenes or connecting.
struct CountingHost : NetSessionHost {
    int loginScenes = 0, logins = 0;
    void LoadLoginScene() override { ++loginScenes; }
    void LoginServer() override { ++logins; }
};

} // namespace

// Runs the real lobby scene from its bundles without a server. A counting host takes the place of
// scene loading and login, so the tests can see what the connection policy would have done. Much
// of the state lives in singletons, so SetUp gives it known values and TearDown takes back what
// points into the test.
class LobbySceneTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Application::setScreenSize(1920, 1080);
        assets::addBundleSceneSource();
        for (const char* b : {"res/prefabs", "res/texts", "res/textures", "scene/lobbyscene"}) ASSERT_TRUE(loadBundle(b)) << b;
        // Must be in place before a lobby opens: its first frame already sends a request, and
        // without a connection the policy turns to the host.
        SocketManager::Instance().SetSessionHost(host);
        // Starts as true so that the first test can see the lobby clear it.
        SocketManager::Instance().isLoginScene = true;
        // The team test counts on 7 being the player's own id when it fills the team with 7, 8, 9
        // and 10.
        PlayerInfo::Instance()->name = "阿明";
        PlayerInfo::Instance()->UID = 7;
    }
    void TearDown() override {
        SocketManager::Instance().SetSessionHost(nullptr);
        SocketManager::Instance().isLoginScene = true;
        // The hooks are static and may hold lambdas that capture a test's local variables by
        // reference. Left in place, they would reach into a finished test when the next lobby
        // opens.
        LobbySceneCamera::Hooks() = {};
        GameTest::TearDown();
    }
    // Loads the lobby and runs its first frame.
    LobbySceneCamera* openLobby() {
        // Gives null if the scene cannot be loaded, so callers assert on the result before using
        // it. It can be called again within a test to stand for a new visit to the lobby.
        if (!Scenes::loadSceneNow("LobbyScene")) return nullptr;
        frame();
        frame();
        return LobbySceneCamera::Current();
    }
    // A missing root counts as no toasts, the same as an empty one.
    static std::size_t toasts() {
        SceneObject* root = UiDriver::find("Canvas/TipsRoot");
        return root ? root->transform().childCount() : 0;
    }
    // Reads the first child of the toast root. Any missing link gives an empty string, so a loop
    // waiting for the text to change also ends when the toast is gone.
    static std::string toastText() {
        SceneObject* root = UiDriver::find("Canvas/TipsRoot");
        Transform* first = root ? root->transform().child(0) : nullptr;
        auto* bar = first ? first->sceneObject().getComponent<Bar_LobbyTips>() : nullptr;
        return bar && bar->txt ? bar->txt->text() : std::string();
    }

    PreferencesFolder prefs;
    LogCapture log{true};
    // Shared with SocketManager, so the counters stay readable here while the manager uses the
    // host.
    std::shared_ptr<CountingHost> host = std::make_shared<CountingHost>();
};

// Covers what must stand after the opening frames: the player's name, the hero from the
// preferences, the model with its bar, and the buttons of a player without a team.
TEST_F(LobbySceneTest, FirstFrameShowsThePlayerAndTheHeroAndLeavesTheLoginSceneState) {
    // Stored before the scene opens, because the hero is taken from the preferences while the
    // lobby starts.
    PlayerPrefsManager::SetInt(PlayerPrefsType::SelectHero, static_cast<int>(UnitName::Spear));
    LobbySceneCamera* lobby = openLobby();
    ASSERT_TRUE(lobby);
    EXPECT_FALSE(SocketManager::Instance().isLoginScene);
    EXPECT_EQ(UiDriver::text("Canvas/TopBar/PlayerName"), "阿明");
    EXPECT_EQ(PlayerInfo::Instance()->myPHI.HeroName, UnitName::Spear);
    // The selectHero request found no connection: the policy sent the player back once.
    EXPECT_EQ(host->loginScenes, 1);

    ASSERT_TRUE(lobby->myHero);
    SceneObject* model = lobby->myHero.get();
    EXPECT_EQ(model->name(), "Spear");
    EXPECT_FLOAT_EQ(model->transform().localScale().x, 0.46f);
    Hero* hero = model->getComponent<Hero>();
    ASSERT_TRUE(hero && hero->lobbyPlayerBar);
    auto* bar = hero->lobbyPlayerBar->getComponent<LobbyPlayerBar>();
    ASSERT_TRUE(bar);
    // The bar hangs under the canvas and not under the model, so destroying a model does not
    // remove its bar by itself. The team test checks that none is left over.
    EXPECT_EQ(bar->transform().parent(), &UiDriver::find("Canvas/Root_LobbyPlayerBar")->transform());
    EXPECT_TRUE(bar->master->isActive());  // no team: the player counts as leader
    EXPECT_FALSE(bar->ready->isActive());
    EXPECT_EQ(bar->playerName->text(), "阿明");
    EXPECT_TRUE(UiDriver::isActive("Canvas/HeroBars/MyHeroBar"));
    // Exactly one child: drawing the hero bar again must replace the portrait and not add another.
    EXPECT_EQ(UiDriver::find("Canvas/HeroBars/MyHeroBar/Portrait")->transform().childCount(), 1u);
    EXPECT_FALSE(UiDriver::isActive("Canvas/BottomBar/Button_LeaveTeam"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/LeftButtons/Button_Adventure"));

    // Each missing screen template is named once; the lobby stands without them.
    std::size_t missing = 0;
    // The comparison adds 1 for each log line that names a missing template and 0 for the others.
    for (const std::string& line : log.lines()) missing += line.find("no screen template") != std::string::npos;
    std::size_t expected = 0;
    // The expected number is worked out from the screen table and the loaded bundle, so the test
    // stays valid when a template is added to the bundle.
    for (const auto& slot : LobbySceneCamera::ScreenTable())
        expected += !AssetBundleLoader::Instance()->AB_prefabs->find(slot.templateName);
    EXPECT_EQ(missing, expected);
}

// Some handlers last only as long as the lobby is enabled, others stay. One id of each kind is
// registered in the same way, and disabling then has to tell them apart.
TEST_F(LobbySceneTest, HandlersStandWhileEnabledAndTheEightGoWhenDisabled) {
    LobbySceneCamera* lobby = openLobby();
    ASSERT_TRUE(lobby);
    // The match part beside the driver holds matchmaking ids of its own; this test is the driver's.
    if (auto* match = lobby->getComponent<LobbyMatch>()) match->setEnabled(false);
    MessageCenter& mc = *MessageCenter::Instance();
    for (eProtocal id : {eProtocal::roomOver, eProtocal::returnGameInfo_new, eProtocal::battleRUDP,
                         eProtocal::ack_battleRUDP, eProtocal::gameRoomCancel})
        EXPECT_TRUE(mc.HasObserver(id)) << ProtocalName(id);

    int waiting = 0, cancelled = 0;
    lobby->Observe(eProtocal::findGameWaiting, Callback_NetMessage_Handle("test waiting", [&](const Bytes&) { ++waiting; }));
    lobby->Observe(eProtocal::teamCancel, Callback_NetMessage_Handle("test cancel", [&](const Bytes&) { ++cancelled; }));
    // Removal goes by protocol id and not by who registered the handler: findGameWaiting goes
    // although the test put it in, and teamCancel stays.
    lobby->setEnabled(false);
    EXPECT_FALSE(mc.HasObserver(eProtocal::findGameWaiting));
    EXPECT_TRUE(mc.HasObserver(eProtocal::teamCancel));
    EXPECT_TRUE(mc.HasObserver(eProtocal::roomOver));

    // A hook registers the matchmaking handlers again on each enabling.
    LobbySceneCamera::Hooks().registerHandlers = [&](LobbySceneCamera& l) {
        l.Observe(eProtocal::findGameWaiting, Callback_NetMessage_Handle("test waiting", [&](const Bytes&) { ++waiting; }));
    };
    // Nothing in the test calls Observe directly after the disabling, so the handler can only be
    // back through the hook.
    lobby->setEnabled(true);
    EXPECT_TRUE(mc.HasObserver(eProtocal::findGameWaiting));
}

// Both tips are added before a frame runs, so one is on screen and one still waits in the shared
// list. Each waiting loop allows 200 frames of 0.02 seconds, 4 seconds in all, and ends as soon as
// the text changes or the toast is gone.
TEST_F(LobbySceneTest, ToastsShowOneAtATimeAndAdvanceWithoutAnAnimationEvent) {
    LobbySceneCamera* lobby = openLobby();
    ASSERT_TRUE(lobby);
    lobby->AddTip("一");
    lobby->AddTip("二");
    frame();
    ASSERT_EQ(toasts(), 1u);
    EXPECT_EQ(toastText(), "一");
    EXPECT_EQ(BattlePlayersInfo::Instance()->tips.size(), 1u);

    // The toast template has no clip with an end event: its life runs out and the next one shows.
    for (int i = 0; i < 200 && toastText() == "一"; ++i) frame(0.02f);
    ASSERT_EQ(toasts(), 1u);
    EXPECT_EQ(toastText(), "二");
    for (int i = 0; i < 200 && toasts() > 0; ++i) frame(0.02f);
    EXPECT_EQ(toasts(), 0u);
    EXPECT_TRUE(BattlePlayersInfo::Instance()->tips.empty());

    // The time scale does not hold a toast.
    Time::setTimeScale(0.0f);
    // At time scale 0 a toast that counted scaled time would stay for good; this one must still
    // end within the same 4 seconds.
    lobby->AddTip("三");
    for (int i = 0; i < 200 && toasts() > 0; ++i) frame(0.02f);
    EXPECT_EQ(toasts(), 0u);
}

// No lobby is opened here, so the toasts hang under a plain object. The list is given one entry
// beforehand to show that a toast ending elsewhere does not take the next tip from it.
TEST_F(LobbySceneTest, ToastEndingOutsideTheLobbyRemovesItselfOnly) {
    SceneObject* parent = SceneObject::create("Parent");
    BattlePlayersInfo::Instance()->tips = {"waiting"};
    // Set puts the toast straight under the given parent and leaves the waiting list alone, which
    // is why two calls give two children at once.
    AutoTips::Set(parent->transform(), "battle tip");
    AutoTips::Set(parent->transform(), "second at once");
    frame();
    EXPECT_EQ(parent->transform().childCount(), 2u);  // not queued: both play
    for (int i = 0; i < 200 && parent->transform().childCount() > 0; ++i) frame(0.02f);
    EXPECT_EQ(parent->transform().childCount(), 0u);
    EXPECT_EQ(BattlePlayersInfo::Instance()->tips.size(), 1u);  // nobody took the lobby's queue
}

// The profile is filled in before the lobby opens and changed afterwards, so both the first
// drawing and the later update are covered. A value of -1 for the mode gives the caption that asks
// for a choice.
TEST_F(LobbySceneTest, TopBarFollowsTheProfile) {
    PlayerInfo& me = *PlayerInfo::Instance();
    me.lv = 12;
    me.passlv = 3;
    me.passExp = 250;
    me.coin = 1314;
    me.vip = 0;
    me.selectGameMode = -1;
    LobbySceneCamera* lobby = openLobby();
    ASSERT_TRUE(lobby);
    EXPECT_EQ(UiDriver::text("Canvas/TopBar/Level"), "Lv.12");
    EXPECT_EQ(UiDriver::text("Canvas/TopBar/PassLevel"), "通行证 3级");
    EXPECT_EQ(UiDriver::text("Canvas/BottomBar/Button_GameMode/Text"), "选择模式");
    EXPECT_EQ(UiDriver::text("Canvas/BottomBar/OnlineFriends"), "在线好友：0");
    EXPECT_EQ(UiDriver::text("Canvas/TopBar/Button_Coin/Value"), "1314");
    // 250 points fill a quarter of the bar, so one level takes 1000.
    EXPECT_NEAR(*UiDriver::fillAmount("Canvas/TopBar/PassBar/Fill"), 0.25f, 1e-6f);
    // Without membership the icon is drawn at half brightness, with it at full.
    EXPECT_EQ(UiDriver::color("Canvas/TopBar/VipIcon")->r, 0.5f);

    me.coin = 99;
    me.passlv = 100;
    me.vip = 1;
    // Before the hook was set the count read 0; now the number comes from the hook.
    LobbySceneCamera::Hooks().onlineFriendCount = [] { return 4; };
    lobby->setEnabled(false);
    lobby->setEnabled(true);  // the pass bar and the membership mark are redrawn when enabled
    frame();
    EXPECT_EQ(UiDriver::text("Canvas/TopBar/Button_Coin/Value"), "99");
    // The points are still 250, which would give a quarter. At level 100 the level alone decides.
    EXPECT_EQ(UiDriver::fillAmount("Canvas/TopBar/PassBar/Fill"), 1.0f);  // level 100: full
    EXPECT_EQ(UiDriver::color("Canvas/TopBar/VipIcon")->r, 1.0f);
    EXPECT_EQ(UiDriver::text("Canvas/BottomBar/OnlineFriends"), "在线好友：4");

    EXPECT_EQ(LobbySceneCamera::WaitingText(std::chrono::seconds(0)), "00:00");
    // 754 seconds are 12 times 60 plus 34.
    EXPECT_EQ(LobbySceneCamera::WaitingText(std::chrono::seconds(754)), "12:34");
    // 3661 seconds are 1 hour, 1 minute and 1 second. The hour is dropped, so the text cannot be
    // told from that of 61 seconds.
    EXPECT_EQ(LobbySceneCamera::WaitingText(std::chrono::seconds(3600 + 61)), "01:01");  // minutes of the hour
}

TEST_F(LobbySceneTest, ButtonsOpenTheirScreensOnTheirPagesAndBackClosesThem) {
    LobbySceneCamera* lobby = openLobby();
    ASSERT_TRUE(lobby);
    // Stand-in screens with the tab buttons the real ones carry.
    SceneObject* canvas = UiDriver::find("Canvas");
    // Makes an inactive screen with one named tab. The names matter, since the driver has to find
    // the tabs by them, and the counters are captured by reference and must outlive the presses.
    const auto screen = [&](const char* name, const char* tab, int& pressed) {
        SceneObject* s = SceneObject::create(name, canvas->transform());
        SceneObject* t = SceneObject::create(tab, s->transform());
        t->addComponent<Button>()->onClick.addListener([&pressed] { ++pressed; });
        s->setActive(false);
        return s;
    };
    int battleTab = 0, replayTab = 0, coinTab = 0, vipTab = 0;
    lobby->layer_PlayerInfo = screen("Layer_PlayerInfo", "battle", battleTab);
    // A second tab on the same screen, so that the player and replay buttons can be told apart by
    // which counter goes up.
    SceneObject* replay = SceneObject::create("replay", lobby->layer_PlayerInfo->transform());
    replay->addComponent<Button>()->onClick.addListener([&] { ++replayTab; });
    lobby->layer_store = screen("Layer_Store", "coin", coinTab);
    SceneObject* vip = SceneObject::create("vip", lobby->layer_store->transform());
    vip->addComponent<Button>()->onClick.addListener([&] { ++vipTab; });
    SceneObject* selectHero = SceneObject::create("Layer_SelectHero", canvas->transform());
    selectHero->setActive(false);
    lobby->layer_selectHero = selectHero;

    ASSERT_TRUE(UiDriver::click("Canvas/LeftButtons/Button_PlayerInfo"));
    EXPECT_TRUE(lobby->layer_PlayerInfo->isActive());
    EXPECT_EQ(battleTab, 1);
    // Closed again so that the replay button starts from a hidden screen, as the player button
    // did.
    lobby->layer_PlayerInfo->setActive(false);
    ASSERT_TRUE(UiDriver::click("Canvas/RightButtons/Button_Replay"));
    EXPECT_EQ(replayTab, 1);
    EXPECT_TRUE(log.contains("Button_Replay"));

    ASSERT_TRUE(UiDriver::click("Canvas/TopBar/Button_Coin"));
    EXPECT_TRUE(lobby->layer_store->isActive());
    EXPECT_EQ(coinTab, 1);
    // The store is still open on its coin page; the press must change to the vip page all the
    // same.
    ASSERT_TRUE(UiDriver::click("Canvas/RightButtons/Button_Store"));
    EXPECT_EQ(vipTab, 1);

    // Hero selection hides the top bar, the panels and the model; the screen's back brings them.
    ASSERT_TRUE(UiDriver::click("Canvas/LeftButtons/Button_SelectHero"));
    EXPECT_TRUE(selectHero->isActive());
    EXPECT_FALSE(UiDriver::isActive("Canvas/TopBar"));
    EXPECT_FALSE(lobby->myHero->isActive());
    selectHero->setActive(false);
    lobby->ShowHeroBar();
    EXPECT_TRUE(UiDriver::isActive("Canvas/TopBar"));
    EXPECT_TRUE(lobby->myHero->isActive());
    EXPECT_TRUE(UiDriver::isActive("Canvas/HeroBars/MyHeroBar"));

    // Screens are made once: the screen objects stay the same across disabling and enabling.
    const ObjectId store = lobby->layer_store.id();
    lobby->setEnabled(false);
    lobby->setEnabled(true);
    lobby->CreateScreens();
    EXPECT_EQ(lobby->layer_store.id(), store);
}

// Shows a team that is larger than the display and then shrinks it to one mate. The places go to
// the first two others in order, so 8 stands left and 9 right.
TEST_F(LobbySceneTest, TeamDisplayShowsTwoMatesAndShrinksCleanly) {
    LobbySceneCamera* lobby = openLobby();
    ASSERT_TRUE(lobby);
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    const auto member = [](int uid, UnitName hero, bool leader) {
        PlayerHeroInfo phi;
        phi.UID = uid;
        phi.HeroName = hero;
        phi.PlayerName = "p" + std::to_string(uid);
        phi.isLeader = leader;
        return phi;
    };
    bpi.dic_UID_PlayerHeroInfo.clear();
    // The player's own entry is part of the team data but must not take one of the two side
    // places.
    bpi.dic_UID_PlayerHeroInfo.put(7, member(7, UnitName::SwordMaster, false));
    bpi.dic_UID_PlayerHeroInfo.put(8, member(8, UnitName::Boxer, true));
    bpi.dic_UID_PlayerHeroInfo.put(9, member(9, UnitName::Monk, false));
    bpi.dic_UID_PlayerHeroInfo.put(10, member(10, UnitName::Hulk, false));
    bpi.dic_UID_PlayerHeroInfo.put(0, member(0, UnitName::Tachi, false));  // no player: skipped
    // As a member the player gets the ready button where a leader would see start.
    bpi.isLeader = false;
    lobby->ShowTeamHero();
    ASSERT_TRUE(lobby->leftHero && lobby->rightHero);
    EXPECT_EQ(lobby->leftHero->name(), "Boxer");
    EXPECT_EQ(lobby->rightHero->name(), "Monk");
    EXPECT_EQ(lobby->team_left_uid, 8);
    EXPECT_EQ(lobby->team_right_uid, 9);
    EXPECT_FLOAT_EQ(lobby->leftHero->transform().localPosition().x, -0.75f);
    EXPECT_TRUE(UiDriver::isActive("Canvas/Button_RightInvite"));  // three others: not exactly two
    EXPECT_TRUE(UiDriver::isActive("Canvas/BottomBar/Button_LeaveTeam"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/BottomBar/Button_CreateRoom"));
    EXPECT_TRUE(UiDriver::isActive("Canvas/BottomBar/Button_GetReady"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/BottomBar/Button_GameStart"));
    // Three bars: the player's own and one for each mate shown. Member 10 has no place and so no
    // bar.
    EXPECT_EQ(UiDriver::find("Canvas/Root_LobbyPlayerBar")->transform().childCount(), 3u);

    // The mark is addressed by player id and has to reach the bar of the model standing for 9, the
    // one on the right.
    lobby->TeammateReady(9, true);
    Hero* monk = lobby->rightHero->getComponent<Hero>();
    EXPECT_TRUE(monk->lobbyPlayerBar->getComponent<LobbyPlayerBar>()->ready->isActive());

    // Only 8 is left beside the player, so the right place must lose its model, its hero bar and
    // the bar above the model.
    bpi.dic_UID_PlayerHeroInfo.erase(9);
    bpi.dic_UID_PlayerHeroInfo.erase(10);
    lobby->ShowTeamHero();
    EXPECT_FALSE(lobby->rightHero);
    EXPECT_FALSE(UiDriver::isActive("Canvas/HeroBars/RightHeroBar"));
    EXPECT_TRUE(UiDriver::isActive("Canvas/Button_RightInvite"));
    EXPECT_EQ(UiDriver::find("Canvas/Root_LobbyPlayerBar")->transform().childCount(), 2u);  // no bar left over
    // The team lives in a singleton, so it is emptied and the leader flag raised again before the
    // next test.
    bpi.dic_UID_PlayerHeroInfo.clear();
    bpi.isLeader = true;
}

TEST_F(LobbySceneTest, ModelsKeepTheirIdleWhileTheTimeScaleIsZero) {
    LobbySceneCamera* lobby = openLobby();
    ASSERT_TRUE(lobby && lobby->myHero);
    auto* animator = lobby->myHero->getComponent<anim::Animator>();
    ASSERT_TRUE(animator && animator->hasController());
    Time::setTimeScale(0.0f);
    // Read after the scale is set to 0, so any change from here on comes from unscaled time.
    // Comparing for a difference and not for an amount keeps the test independent of the clip's
    // length.
    const float before = animator->normalizedTime();
    frame(0.1f);
    frame(0.1f);
    EXPECT_NE(animator->normalizedTime(), before);
}

// A seen mark is stored under the version followed by the name of the notice. Only the activity
// mark is stored at first, so one dot is hidden and the other shown.
TEST_F(LobbySceneTest, RedDotsShowUntilSeenForThisVersion) {
    BattlePlayersInfo::Instance()->localAppVer = "1.2.0";
    Preferences::setInt("1.2.0activity", 1);
    LobbySceneCamera* lobby = openLobby();
    ASSERT_TRUE(lobby);
    EXPECT_FALSE(UiDriver::isActive("Canvas/LeftButtons/Button_Activity/Reddot"));
    EXPECT_TRUE(UiDriver::isActive("Canvas/LeftButtons/Button_UpdateLog/Reddot"));
    Preferences::setInt(LobbySceneCamera::UpdateLogKey(), 1);
    EXPECT_TRUE(UiDriver::isActive("Canvas/LeftButtons/Button_UpdateLog/Reddot"));  // until enabled again
    lobby->setEnabled(false);
    lobby->setEnabled(true);
    EXPECT_FALSE(UiDriver::isActive("Canvas/LeftButtons/Button_UpdateLog/Reddot"));
    // The stored marks belong to 1.2.0, and the keys for 1.3.0 find nothing.
    BattlePlayersInfo::Instance()->localAppVer = "1.3.0";  // a new version shows both again
    lobby->setEnabled(false);
    lobby->setEnabled(true);
    EXPECT_TRUE(UiDriver::isActive("Canvas/LeftButtons/Button_Activity/Reddot"));
    EXPECT_TRUE(UiDriver::isActive("Canvas/LeftButtons/Button_UpdateLog/Reddot"));
}

TEST_F(LobbySceneTest, AntiAddictionNoticeShowsOncePerLoginToMinorsOnly) {
    PlayerInfo& me = *PlayerInfo::Instance();
    me.playerAge = PlayerAge::less18;
    // False stands for a login in which the notice has not been shown yet; the lobby sets it to
    // true when it shows the box.
    me.isShowAnti_addiction = false;
    ASSERT_TRUE(openLobby());
    EXPECT_TRUE(UiDriver::isActive("Canvas/MessageBoxOneButtonBig"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButtonBig/bg/title"), "健康游戏忠告");
    EXPECT_TRUE(me.isShowAnti_addiction);

    ASSERT_TRUE(openLobby());  // the next lobby visit of the same login
    EXPECT_EQ(UiDriver::find("Canvas/MessageBoxOneButtonBig"), nullptr);
    me.playerAge = PlayerAge::adult;
    // Taken back so that the age alone explains why no box appears; with the flag still set an
    // adult and a minor would look the same.
    me.isShowAnti_addiction = false;
    ASSERT_TRUE(openLobby());
    EXPECT_EQ(UiDriver::find("Canvas/MessageBoxOneButtonBig"), nullptr);
}

// The expected direction follows from one full turn per second: 0.25 seconds are 90 degrees
// clockwise, which takes the right-hand axis from (1, 0) to (0, -1).
TEST_F(LobbySceneTest, LoadingCircleTurnsOnRealTime) {
    SceneObject* circle = SceneObject::create("Circle");
    circle->addComponent<UI_LoadingCircle>();
    Time::setTimeScale(0.0f);
    frame(0.25f);
    const Vec3 right = circle->transform().rotation() * Vec3::right();
    // A quarter second of real time: a quarter turn clockwise, though scaled time stands still.
    EXPECT_NEAR(right.x, 0.0f, 1e-4f);
    EXPECT_NEAR(right.y, -1.0f, 1e-4f);
}
