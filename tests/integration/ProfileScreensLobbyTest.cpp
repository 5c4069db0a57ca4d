// The profile, task and option screens against the lobby server process on loopback: the
// statistics a reply fills in, the day's tasks and their confirmation with its rewards, and account
// deletion back to the login scene.
#include "framework/core/UiFixture.h"

#include "ProfileTasks.h"

#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/ShowPlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/NetSessionHost.h"
#include "framework/net/SocketManager.h"
#include "lobby/Layer_Option.h"
#include "lobby/Layer_PlayerInfo.h"
#include "lobby/Layer_Task.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/TaskManager.h"
#include "platform/core/Camera.h"
#include "platform/core/Scene.h"
#include "support/LobbyClient.h"
#include "support/PreferencesFolder.h"
#include "support/TempFolder.h"

#include <chrono>
#include <functional>
#include <thread>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// A session host that stays in the scene when the game's lobby connection reads as lost.
class StayingHost : public NetSessionHost {
public:
    void LoadLoginScene() override {}
};

class ScreensOnLoopback : public UiTestWithPrefabs {
protected:
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        ASSERT_TRUE(loadBundle("res/texts"));
        ASSERT_NE(server.port, 0);
        SceneObject* camera = SceneObject::create("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<Camera>();
        // The test talks to the server on a connection of its own, so the game's one connection is
        // never made: its loss policy must not take the lobby away.
        SocketManager::Instance().SetSessionHost(std::make_shared<StayingHost>());
        // The driver makes the lobby's screens on its first frame: away from the canvas this test
    // makes its screens on.
    camera->addComponent<LobbySceneCamera>()->screensRoot = SceneObject::create("DriverScreens");
        // The login scene replaces this one: it gets a canvas of its own for the dialogs shown next.
        Scenes::registerScene("LoginScene", [this](Scene&) {
            ++loginLoads;
            canvas = SceneObject::create("Canvas");
            canvas->addComponent<RectTransform>();
            canvas->addComponent<Canvas>();
            canvas->addComponent<CanvasScaler>();
        });
        login("13700000000");
    }
    void TearDown() override {
        SocketManager::Instance().SetSessionHost(nullptr);
        SetLobbySender({});
        sockets.reset();
        UiTestWithPrefabs::TearDown();
    }

    // Connects the game's dispatcher to the server and logs in as a new player.
    void login(const std::string& account) {
        SocketManager::Options options;
        options.port = server.port;
        options.queue = MessageCenter::Instance()->Queue();
        options.frameTime = [] { return 0.0f; };
        sockets = std::make_unique<SocketManager>(options);
        SetLobbySender([this](int id, const std::vector<std::uint8_t>& body) { sockets->SendMsg(eProtocal(id), body); });
        int uid = 0;
        MessageCenter::Instance()->addObsever(eProtocal::loginSuccessfulNoName,
                                              Callback_NetMessage_Handle("test login", [&uid](const Bytes& data) {
                                                  uid = ByteStreamBuff(data).Read_Int();
                                              }));
        sockets->Connect();
        sockets->SendMsg(eProtocal::loginRequest, lobbytest::loginBody(account, "pw").ToArray());
        ASSERT_TRUE(pumpUntil([&] { return uid != 0; }));
        MessageCenter::Instance()->RemoveAll();
        PlayerInfo::Instance()->UID = uid;
        PlayerInfo::Instance()->name = "";  // a player without a name yet, as the server has it
    }

    // Runs frames (the dispatcher drains replies) until `done`, for at most three seconds.
    static bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds wait = 3000ms) {
        const auto end = std::chrono::steady_clock::now() + wait;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
            MessageCenter::Instance()->DispatchMessages();
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    // A connection of our own to the server's file, as the game-over side writes battles.
    void recordBattles(const std::vector<BattleRecord>& battles) {
        std::string error;
        auto database = LobbyDatabase::Open(folder.path / "lobby.db", error);
        ASSERT_TRUE(database) << error;
        for (const BattleRecord& b : battles) ASSERT_TRUE(RecordBattle(*database, PlayerInfo::Instance()->UID, b, error)) << error;
        ASSERT_TRUE(AddPraise(*database, PlayerInfo::Instance()->UID, error)) << error;
    }

    // The screen `name` on the test's canvas: the one the driver made (its handlers update that one),
    // else a new one from its template.
    SceneObject* make(const char* name) {
        if (SceneObject* made = UiDriver::find(std::string("DriverScreens/") + name)) {
            made->transform().setParent(&canvas->transform(), false);
            made->setActive(true);
            return made;
        }
        SceneObject* o = AssetBundleLoader::Instance()->GetPrefabPosZero(name, &canvas->transform());
        EXPECT_NE(o, nullptr) << name;
        return o;
    }

    TempFolder folder{"screens-lobby"};
    PreferencesFolder prefs;
    lobbytest::LobbyProcess server{folder.path / "lobby.db", {"--set", "tasks.date=20260315"}};
    std::unique_ptr<SocketManager> sockets;
    int loginLoads = 0;
};

constexpr const char* info = "Canvas/Layer_PlayerInfo/bg/";

TEST_F(ScreensOnLoopback, TheProfileShowsTheCareerStatisticsOfTheReply) {
    recordBattles({{.outcome = 1, .kill = 3, .assi = 1, .combo = 7, .dps = 5000, .post = 40, .guard = 25},
                   {.outcome = 1, .kill = 4, .assi = 0, .combo = 3, .dps = 5000, .post = 0, .guard = 0},
                   {.outcome = 0, .kill = 0, .assi = 0, .combo = 0, .dps = 1, .post = 0, .guard = 0}});
    PlayerInfo::Instance()->lv = 7;
    PlayerInfo::Instance()->exp = 250;
    PlayerInfo::Instance()->rank = 5;
    make("Layer_PlayerInfo");
    ASSERT_TRUE(pumpUntil([] { return ShowPlayerInfo::Instance()->win == 2; }));
    const ShowPlayerInfo& s = *ShowPlayerInfo::Instance();
    EXPECT_EQ(s.lose, 1);
    EXPECT_EQ(s.draw, 0);
    EXPECT_EQ(s.kill, 7);
    EXPECT_EQ(s.dps, 10001);
    EXPECT_EQ(s.praise, 1);
    EXPECT_EQ(PlayerInfo::Instance()->rank, 0);  // the reply's name is the player's: its rank counts

    EXPECT_EQ(UiDriver::text(std::string(info) + "lv"), "Lv.7");
    EXPECT_EQ(UiDriver::fillAmount(std::string(info) + "exp_bg/exp"), 0.5f);
    // Averages over 3 games: post 13.3 of 100, combo 3.3 of 10, guard 8 of 100, damage 3333 of 3000,
    // assists 0.3 of 2 with damage in one axis (0.3 + 0.105), kills 2.3 of 5.
    const char* axes[] = {"13.3", "33", "8", "100", "40.5", "45.9"};  // 0.46 x 100 is 45.99998 in float
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(UiDriver::text(std::string(info) + "polygon/texts/t" + std::to_string(i)), axes[i]) << i;
    const Polygon* poly = UiDriver::find(std::string(info) + "polygon/poly1")->getComponent<Polygon>();
    ASSERT_EQ(poly->distances.size(), 6u);
    EXPECT_FLOAT_EQ(poly->distances[3], 1.0f);

    // The statistics page shows what the record held when it was enabled: open it again.
    ASSERT_TRUE(UiDriver::click(std::string(info) + "replay"));
    ASSERT_TRUE(UiDriver::click(std::string(info) + "battle"));
    const std::pair<const char*, const char*> page[] = {{"all", "3"},  {"winpercent", "66.6"}, {"kill", "2.3"},
                                                        {"assi", "0.3"}, {"dps", "3333"},     {"combo", "3.3"},
                                                        {"praise", "1"}, {"rank", "0"},       {"pve_solo", "0"}};
    for (const auto& [field, shown] : page)
        EXPECT_EQ(UiDriver::text(std::string(info) + "layer_battleInfo/" + field), shown) << field;
}

TEST_F(ScreensOnLoopback, ProfileRepliesOfOthersAndDamagedOnesAreBounded) {
    Layer_PlayerInfo* screen = make("Layer_PlayerInfo")->getComponent<Layer_PlayerInfo>();
    ASSERT_TRUE(pumpUntil([] { return ShowPlayerInfo::Instance()->win == 0; }));  // a new player: all zero
    PlayerInfo::Instance()->rank = 9;
    // Another player's name leaves the player's rank; extreme counts average without overflow.
    ByteStreamBuff other;
    for (std::int32_t v : {1200, INT32_MAX, INT32_MAX, 0, INT32_MIN, 5, 5, INT32_MIN, 5, 5, 0}) other.Write_Int(v);
    other.Write_UTF8String("别人");
    screen->CallBack_RefreshPlayerInfo(other.ToArray());
    EXPECT_EQ(PlayerInfo::Instance()->rank, 9);
    EXPECT_EQ(ShowPlayerInfo::Instance()->playGameCount(), INT32_MAX);
    EXPECT_EQ(ShowPlayerInfo::Instance()->GetAverageDPS(), -1);
    EXPECT_EQ(UiDriver::text(std::string(info) + "polygon/texts/t5"), "0");

    // A cut reply changes nothing and is logged.
    LogCapture capture;
    const Bytes whole = other.ToArray();
    const Bytes cut(whole.begin(), whole.begin() + 30);
    screen->CallBack_RefreshPlayerInfo(cut);
    EXPECT_TRUE(capture.contains("player info reply refused"));
    EXPECT_EQ(ShowPlayerInfo::Instance()->rank, 1200);
    EXPECT_EQ(ShowPlayerInfo::Instance()->name, "别人");

    // The handler goes with the screen.
    SceneObject::destroyAtOnce(&screen->sceneObject());
    EXPECT_FALSE(MessageCenter::Instance()->HasObserver(eProtocal::refreshPlayerInfo));
}

TEST_F(ScreensOnLoopback, TheDaysTasksAreConfirmedByTheServerWithTheirRewards) {
    TaskManager& tm = *TaskManager::Instance();
    MessageCenter::Instance()->addObsever(eProtocal::taskInfo_new, Callback_NetMessage_Handle("tasks", [&tm](const Bytes& m) {
                                              tm.ReadTaskInfo(m);
                                          }));
    MessageCenter::Instance()->addObsever(eProtocal::updateTaskProccess,
                                          Callback_NetMessage_Handle("progress", [&tm](const Bytes& m) { tm.ReadTaskProgress(m); }));
    SendToLobby(int(eProtocal::taskInfo_new));
    ASSERT_TRUE(pumpUntil([&] { return tm.date == 20260315; }));
    ASSERT_EQ(tm.tasks.size(), 4u);
    for (const auto& [type, task] : tm.tasks) EXPECT_FALSE(task.info.empty()) << int(type);

    make("Layer_Task");
    const std::string content = "Canvas/Layer_Task/bg/content";
    ASSERT_EQ(UiDriver::find(content)->transform().childCount(), 4u);
    EXPECT_EQ(UiDriver::text("Canvas/Layer_Task/bg/alltask/proccess"), "0/4");

    // Three tasks done in a battle, then the fourth: the server confirms, each gives 100 pass
    // experience and the fourth 100 more; the challenge won gives its coins once.
    const int coins = PlayerInfo::Instance()->coin;
    PlayerInfo::Instance()->passlv = 0;
    PlayerInfo::Instance()->passExp = 0;
    for (TaskType t : {TaskType::winGameMode, TaskType::playHero, TaskType::oneGame}) tm.tasks[t].UpdateProccess();
    tm.send_Challenge3 = 1;
    tm.SendTaskProccess();
    ASSERT_TRUE(pumpUntil([&] { return tm.GetCompletedTaskCount() == 3; }));
    EXPECT_EQ(tm.completeCountFromServer, 3);
    EXPECT_EQ(tm.Challenge3, 1);
    EXPECT_EQ(PlayerInfo::Instance()->coin, coins + 150);
    EXPECT_EQ(PlayerInfo::Instance()->passExp, 300);
    tm.tasks[TaskType::total].UpdateProccess(1 << 20);
    tm.SendTaskProccess();
    ASSERT_TRUE(pumpUntil([&] { return tm.GetCompletedTaskCount() == Task::complete; }));
    EXPECT_EQ(tm.completeCountFromServer, 2);
    EXPECT_EQ(PlayerInfo::Instance()->coin, coins + 150);  // the challenge counts once
    EXPECT_EQ(PlayerInfo::Instance()->passExp, 500);

    UiDriver::find("Canvas/Layer_Task")->setActive(false);
    UiDriver::find("Canvas/Layer_Task")->setActive(true);
    EXPECT_EQ(UiDriver::text("Canvas/Layer_Task/bg/alltask/proccess"), "已完成");
    EXPECT_TRUE(UiDriver::isActive("Canvas/Layer_Task/bg/alltask/_check"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_Task/bg/alltask/_lock"));
    make("Layer_Challenge");
    EXPECT_TRUE(UiDriver::isActive("Canvas/Layer_Challenge/bg/bar3/_check"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_Challenge/bg/bar2/_check"));

    // The same day again (a second login): the tasks and their progress stand.
    tm.tasks[TaskType::total].tmp_proccess = 7;
    int lists = 0;
    MessageCenter::Instance()->RemoveAll();
    MessageCenter::Instance()->addObsever(eProtocal::taskInfo_new, Callback_NetMessage_Handle("tasks", [&](const Bytes& m) {
                                              tm.ReadTaskInfo(m);
                                              ++lists;
                                          }));
    SendToLobby(int(eProtocal::taskInfo_new));
    ASSERT_TRUE(pumpUntil([&] { return lists == 1; }));
    EXPECT_EQ(tm.tasks[TaskType::total].tmp_proccess, 7);
    EXPECT_EQ(tm.GetCompletedTaskCount(), Task::complete);
}

TEST_F(ScreensOnLoopback, DeletingTheAccountReturnsToTheLoginSceneAndRefusalsAreTold) {
    make("Layer_Option");
    frame();
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_Option/bg/settingLayer/btn_deleteAccount"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "确定要注销账号吗？注销后无法恢复");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    ASSERT_TRUE(pumpUntil([this] { return loginLoads == 1; }));

    // The account is gone: the same account text logs in as a new player.
    const int oldUid = PlayerInfo::Instance()->UID;
    login("13700000000");
    EXPECT_NE(PlayerInfo::Instance()->UID, oldUid);

    struct Case {
        Bytes body;
        bool failedBox;
        int loginLoads;
    };
    const Case cases[] = {{{0, 0, 0, 0}, true, 1}, {{2, 0, 0, 0}, false, 1}, {{1, 0}, false, 1}, {{1, 0, 0, 0}, false, 2}};
    for (const Case& c : cases) {
        if (SceneObject* box = UiDriver::find("Canvas/MessageBoxOneButton")) box->setActive(false);
        Layer_Option::Callback_deleteAccount(c.body);
        frame();
        EXPECT_EQ(UiDriver::isActive("Canvas/MessageBoxOneButton"), c.failedBox);
        if (c.failedBox) {
            EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), "注销账号失败");
        }
        EXPECT_EQ(loginLoads, c.loginLoads);
    }
}

} // namespace
