#pragma once
// Lobby screens driven like a player drives them: a game world with the built bundles, a canvas,
// the tables the screens read, and the game's own SocketManager logged in to a lobby server on
// loopback (the test starts the server and passes its port). Replies are taken by the game's
// dispatcher frame by frame.
#include "support/CanvasFixture.h"
#include "support/GameFixture.h"
#include "support/LobbyClient.h"
#include "support/PreferencesFolder.h"

#include "framework/data/HeroAttributeManager.h"
#include "framework/data/HeroInfoManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/SkinManager.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"
#include "platform/ui/UiDriver.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

class LobbyScreenTest : public CanvasFixture<GameTest> {
protected:
    void SetUp() override {
        CanvasFixture<GameTest>::SetUp();
        for (const char* bundle : {"res/prefabs", "res/texts", "res/textures", "font"}) ASSERT_TRUE(loadBundle(bundle)) << bundle;
        HeroInfoManager::Instance()->LoadCSV();
        HeroAttributeManager::Instance()->LoadCSV();
        SkinManager::Instance()->LoadCSV();
        (void)MessageCenter::Instance();
    }

    void TearDown() override {
        SocketManager::Instance().Close();  // process-wide: the next test's server is another
        CanvasFixture<GameTest>::TearDown();
    }

    // Logs the game's connection in as `account` (a new account the first time); false on no reply.
    bool login(std::uint16_t port, const std::string& account) {
        SocketManager& sockets = SocketManager::Instance();
        sockets.SetLobbyHost("127.0.0.1");
        sockets.Port = port;
        sockets.Connect();
        std::int32_t uid = 0;
        const auto take = [&uid](const Bytes& data) { uid = ByteStreamBuff(data).Read_Int(); };
        MessageCenter::Instance()->addObsever(eProtocal::loginSuccessfulNoName, Callback_NetMessage_Handle("test login", take));
        sockets.SendMsg(eProtocal::loginRequest, lobbytest::loginBody(account, "pw"));
        const bool in = until([&] { return uid != 0; });
        MessageCenter::Instance()->removeObserver(eProtocal::loginSuccessfulNoName, Callback_NetMessage_Handle("test login", take));
        PlayerInfo::Instance()->UID = uid;
        return in;
    }

    // Frames until `done` holds, for at most about five seconds of real time.
    bool until(const std::function<bool()>& done) {
        for (int i = 0; i < 1000; ++i) {
            if (done()) return true;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    // The shown one-button box's message, or "" when none is shown.
    static std::string oneButtonMessage() {
        if (!platform::UiDriver::isActive("Canvas/MessageBoxOneButton")) return {};
        return platform::UiDriver::text("Canvas/MessageBoxOneButton/bg/message").value_or("");
    }
    static std::string twoButtonMessage() {
        if (!platform::UiDriver::isActive("Canvas/MessageBoxTwoButton")) return {};
        return platform::UiDriver::text("Canvas/MessageBoxTwoButton/bg/message").value_or("");
    }
    static bool closeOneButton() { return platform::UiDriver::click("Canvas/MessageBoxOneButton/bg/confirm"); }
    static bool confirmTwoButton() { return platform::UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"); }

    PreferencesFolder prefs;
};
