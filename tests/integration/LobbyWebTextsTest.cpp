// The lobby's update log and notice board, fetched from a web host on loopback: the boxes show the
// texts, and a failed request shows none.
#include "support/GameFixture.h"
#include "support/PreferencesFolder.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/net/SocketManager.h"
#include "lobby/LobbySceneCamera.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/net/Http.h"
#include "platform/ui/UiDriver.h"

#include <httplib.h>

#include <chrono>
#include <thread>

using namespace platform;

namespace {
struct NoServer : NetSessionHost {
    void LoadLoginScene() override {}
};
} // namespace

class LobbyWebTexts : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Application::setScreenSize(1920, 1080);
        assets::addBundleSceneSource();
        for (const char* b : {"res/prefabs", "res/texts", "res/textures", "scene/lobbyscene"}) ASSERT_TRUE(loadBundle(b)) << b;
        SocketManager::Instance().SetSessionHost(std::make_shared<NoServer>());
    }
    void TearDown() override {
        SocketManager::Instance().SetSessionHost(nullptr);
        SocketManager::Instance().isLoginScene = true;
        GameTest::TearDown();
    }
    static LobbySceneCamera* openLobby() {
        if (!Scenes::loadSceneNow("LobbyScene")) return nullptr;
        frame();
        frame();
        return LobbySceneCamera::Current();
    }
    PreferencesFolder prefs;
    LogCapture log{true};
};

TEST_F(LobbyWebTexts, UpdateLogAndBoardComeFromTheWebHostAndAFailureShowsNoBox) {
    httplib::Server web;
    web.Get("/1.2.0.update.txt", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("版本 1.2.0\n新的英雄\n新的皮肤", "text/plain; charset=utf-8");
    });
    web.Get("/board.txt", [](const httplib::Request&, httplib::Response& r) { r.set_content("公告", "text/plain"); });
    const int port = web.bind_to_any_port("127.0.0.1");
    std::jthread serving([&] { web.listen_after_bind(); });
    while (!web.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    LobbySceneCamera::webHost = "http://127.0.0.1:" + std::to_string(port);
    BattlePlayersInfo::Instance()->localAppVer = "1.2.0";
    LobbySceneCamera* lobby = openLobby();
    ASSERT_TRUE(lobby);
    const auto waitFor = [](const char* path) {
        for (int i = 0; i < 400 && !UiDriver::isActive(path); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return UiDriver::isActive(path);
    };

    ASSERT_TRUE(UiDriver::click("Canvas/LeftButtons/Button_UpdateLog"));
    EXPECT_EQ(Preferences::getInt("1.2.0updateLog", 0), 1);
    ASSERT_TRUE(waitFor("Canvas/MessageBoxOneButtonBig"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButtonBig/bg/title"), "版本 1.2.0");
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButtonBig/bg/message"), "新的英雄\n新的皮肤");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxOneButtonBig/bg/confirm"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxOneButtonBig"));

    lobby->Button_Board();
    ASSERT_TRUE(waitFor("Canvas/MessageBoxOneButton"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), "公告");
    EXPECT_TRUE(log.contains("Button_Board"));
    UiDriver::find("Canvas/MessageBoxOneButton")->setActive(false);

    // A missing page and a host that is gone: logged, no box.
    BattlePlayersInfo::Instance()->localAppVer = "9.9.9";
    lobby->OnClick_UpdateLog();
    web.stop();
    serving.join();
    lobby->Button_Board();
    for (int i = 0; i < 400 && net::HttpClient::shared().pending() > 0; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    frame();
    EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxOneButtonBig"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxOneButton"));
    EXPECT_TRUE(log.contains("web host /9.9.9.update.txt failed"));
    EXPECT_TRUE(log.contains("web host /board.txt failed"));
    LobbySceneCamera::webHost = "http://127.0.0.1:8080";
}
