// A lobby that loses its server: the game's own session host logs in again once by itself for an
// adult player, then returns to the login scene; a minor returns at once. Against lobby-server
// processes on loopback, with the lobby scene from its bundle.
#include "support/GameFixture.h"
#include "support/LobbyClient.h"
#include "support/PreferencesFolder.h"
#include "support/TempFolder.h"

#include "framework/data/PlayerInfo.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"
#include "lobby/LobbySceneCamera.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <memory>
#include <thread>

using namespace std::chrono_literals;
using namespace lobbytest;

class LobbyReconnect : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        platform::assets::addBundleSceneSource();
        for (const char* b : {"res/prefabs", "res/texts", "res/textures", "scene/lobbyscene"}) ASSERT_TRUE(loadBundle(b)) << b;
        platform::Scenes::registerScene(loginSceneName, [](platform::Scene& s) { s.createObject("Start"); });
        SocketManager& sockets = SocketManager::Instance();
        sockets.SetSessionHost(nullptr);  // the game's own host
        sockets.SetLobbyHost("127.0.0.1");
        sockets.isLoginScene = true;
        sockets.bReconnect = false;
        sockets.isServerClosed = false;
        PlayerInfo& me = *PlayerInfo::Instance();
        me.loginMethod = LoginMethod::phone;
        me.account = "13700000001";
        me.pwd = "secret";
        // As the login scene's reply handlers do: a successful login allows one automatic re-login.
        for (eProtocal id : {eProtocal::loginSucceed, eProtocal::loginSuccessfulNoName, eProtocal::loginGameIsPlaying})
            MessageCenter::Instance()->addObsever(id, Callback_NetMessage_Handle("test login", [this](const Bytes&) {
                SocketManager::Instance().bReconnect = true;
                ++logins;
            }));
    }
    void TearDown() override {
        SocketManager::Instance().Close();
        SocketManager::Instance().isLoginScene = true;
        GameTest::TearDown();
    }
    // Steps frames on a short real sleep until `done` holds (at most about 4 s).
    template <class Done>
    static bool pump(Done done) {
        for (int i = 0; i < 800 && !done(); ++i) {
            frame();
            std::this_thread::sleep_for(5ms);
        }
        return done();
    }
    static std::string sceneName() {
        const platform::Scene* s = platform::Scenes::activeScene();
        return s ? s->name() : "";
    }
    // Logs in to `server` and opens the lobby.
    void logInAndOpenLobby(const LobbyProcess& server) {
        SocketManager::Instance().Port = server.port;
        PlayerInfo::Instance()->LoginServer();
        ASSERT_TRUE(pump([&] { return logins == 1; }));
        ASSERT_TRUE(platform::Scenes::loadSceneNow("LobbyScene"));
        frame();
        frame();
        ASSERT_FALSE(SocketManager::Instance().isLoginScene);
    }

    TempFolder folder{"lobby-reconnect"};
    PreferencesFolder prefs;
    platform::LogCapture log{true};
    int logins = 0;
};

TEST_F(LobbyReconnect, AnAdultLogsInAgainOnceThenReturnsToTheLoginScene) {
    PlayerInfo::Instance()->playerAge = PlayerAge::adult;
    auto first = std::make_unique<LobbyProcess>(folder.path / "lobby.db");
    ASSERT_NE(first->port, 0);
    ASSERT_NO_FATAL_FAILURE(logInAndOpenLobby(*first));

    // The server goes away; a second one (the same accounts) answers the automatic re-login.
    auto second = std::make_unique<LobbyProcess>(folder.path / "lobby.db");
    ASSERT_NE(second->port, 0);
    SocketManager::Instance().Port = second->port;
    first.reset();
    ASSERT_TRUE(pump([&] { return logins == 2; }));
    EXPECT_TRUE(log.contains("auto connect"));
    EXPECT_EQ(sceneName(), "LobbyScene");

    // A second loss: no re-login is left, the player goes back to the login scene.
    second.reset();
    ASSERT_TRUE(pump([&] { return sceneName() == loginSceneName; }));
    EXPECT_EQ(logins, 2);
}

TEST_F(LobbyReconnect, AMinorReturnsToTheLoginSceneAtOnce) {
    PlayerInfo::Instance()->playerAge = PlayerAge::less18;
    auto server = std::make_unique<LobbyProcess>(folder.path / "lobby.db");
    ASSERT_NE(server->port, 0);
    ASSERT_NO_FATAL_FAILURE(logInAndOpenLobby(*server));
    server.reset();
    ASSERT_TRUE(pump([&] { return sceneName() == loginSceneName; }));
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(log.contains("auto connect"));
    PlayerInfo::Instance()->playerAge = PlayerAge::adult;
}
