#pragma once
// The lobby server as a process on loopback with a database that outlives a restart (so a test can
// move the server's day), a way to set and read a player's stored records beside it, and a screen
// fixture whose lobby sends go through a logged-in connection to it.
#include "support/LobbyClient.h"
#include "support/TempFolder.h"

#include "framework/core/UiFixture.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PassManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/SkinManager.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/LoopbackPeer.h"
#include "framework/net/MessageCenter.h"
#include "lobby/LobbySceneCamera.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/ui/UiDriver.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

struct PassServer {
    using Settings = std::map<std::string, std::string>;
    PassServer() { start({}); }
    explicit PassServer(const Settings& settings) { start(settings); }
    void start(const Settings& settings) {
        process.reset();
        std::vector<std::string> options;
        for (const auto& [key, value] : settings) options.insert(options.end(), {"--set", key + "=" + value});
        process = std::make_unique<lobbytest::LobbyProcess>(folder.path / "lobby.db", std::move(options));
        EXPECT_NE(process->port, 0);
    }
    [[nodiscard]] std::uint16_t port() const { return process->port; }

    // One statement on the server's file (a second connection, as an operator's tool would).
    void exec(const std::string& sql) {
        sqlite3* db = open();
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << " in " << sql;
        sqlite3_free(error);
        sqlite3_close(db);
    }
    [[nodiscard]] long long value(const std::string& sql) {
        sqlite3* db = open();
        sqlite3_stmt* s = nullptr;
        long long v = -999;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
        return v;
    }
    [[nodiscard]] long long profile(int uid, const std::string& column) {
        return value("SELECT " + column + " FROM profiles WHERE uid = " + std::to_string(uid));
    }

    TempFolder folder{"pass-test"};
    std::unique_ptr<lobbytest::LobbyProcess> process;

private:
    sqlite3* open() {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open((folder.path / "lobby.db").c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        return db;
    }
};

class PassScreenFixture : public UiTestWithPrefabs {
protected:
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        ASSERT_TRUE(loadBundle("res/texts"));
        SkinManager::Instance()->LoadCSV();
        const auto pass = AssetBundleLoader::Instance()->GetText("pass");
        ASSERT_TRUE(pass);
        PassManager::Instance()->LoadTable(pass->text());
        PlayerInfo& me = *PlayerInfo::Instance();
        me.coin = me.gem = me.chest = me.ticket = me.passlv = me.passExp = me.gpass = me.lv = me.rank = 0;
        for (eProtocal id : {eProtocal::loginSucceed, eProtocal::loginSuccessfulNoName})
            MessageCenter::Instance()->addObsever(id, Callback_NetMessage_Handle("test login", [this](const Bytes& body) {
                ByteStreamBuff in(body);
                uid = in.Read_Int();
            }));
        camera = platform::SceneObject::create("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<platform::Camera>();
        lobby = camera->addComponent<LobbySceneCamera>();
    }
    void TearDown() override {
        SetLobbySender({});
        UiTestWithPrefabs::TearDown();
        client.reset();
    }

    // Logs in as `account`; the lobby's sends go through this connection from now on.
    void connect(PassServer& server, const std::string& account = "13700000001") {
        client = std::make_unique<lobbytest::RawClient>(server.port());
        ASSERT_TRUE(client->connected);
        SetLobbySender([this](int id, const std::vector<std::uint8_t>& body) {
            client->send(DataToBytes(static_cast<eProtocal>(id), body));
            ++sent;
        });
        uid = 0;
        SendToLobby(static_cast<int>(eProtocal::loginRequest), lobbytest::loginBody(account, "secret1").ToArray());
        ASSERT_TRUE(pump([&] { return uid != 0; }, 1500)) << "no login reply";
        PlayerInfo::Instance()->UID = uid;
    }
    bool pump(const std::function<bool()>& done, int tries = 400) {
        return pumpUntil(done, [this] {
            if (client)
                while (auto f = client->next(std::chrono::milliseconds(2)))
                    MessageCenter::Instance()->Queue()->Push(f->_protocallType, f->_data);
            MessageCenter::Instance()->DispatchMessages();
            frame();
        }, tries);
    }
    // Waits for the one-button dialog and closes it; its text.
    std::string dialog() {
        if (!pump([&] { return platform::UiDriver::isActive("Canvas/MessageBoxOneButton"); })) return "(no dialog)";
        const std::string text = platform::UiDriver::text("Canvas/MessageBoxOneButton/bg/message").value_or("");
        platform::UiDriver::find("Canvas/MessageBoxOneButton")->setActive(false);
        return text;
    }
    // Hands a reply of int32 values (cut by its last byte when `cut`) to the game's dispatcher.
    static void push(eProtocal id, std::initializer_list<std::int32_t> ints, bool cut = false) {
        ByteStreamBuff b;
        for (std::int32_t v : ints) b.Write_Int(v);
        Bytes body = b.ToArray();
        if (cut) body.pop_back();
        MessageCenter::Instance()->Queue()->Push(id, body);
        MessageCenter::Instance()->DispatchMessages();
    }
    // Takes the player's currencies and pass from the server's record, as the login reply does.
    void readProfile(PassServer& server) {
        PlayerInfo& me = *PlayerInfo::Instance();
        for (auto [field, column] : std::initializer_list<std::pair<int*, const char*>>{
                 {&me.coin, "coin"}, {&me.gem, "gem"}, {&me.chest, "chest"}, {&me.ticket, "ticket"},
                 {&me.passlv, "passlv"}, {&me.gpass, "gpass"}, {&me.lv, "lv"}, {&me.rank, "rank"}})
            *field = static_cast<int>(server.profile(uid, column));
    }

    platform::LogCapture capture;
    std::unique_ptr<lobbytest::RawClient> client;
    platform::SceneObject* camera = nullptr;
    LobbySceneCamera* lobby = nullptr;
    int uid = 0, sent = 0;
};
