#pragma once
// A lobby client of the adventure screens against the lobby server started as a process on loopback:
// the game's socket manager connected to it, the login answered, the profile chain run to the
// adventure state, the adventure hub made from its template under "Canvas", and a second
// connection to the server's database file to set and read a player's stored values.
#include "framework/core/UiFixture.h"
#include "framework/net/LoopbackPeer.h"
#include "support/DatabaseFile.h"
#include "support/LobbyClient.h"
#include "support/PreferencesFolder.h"
#include "support/TempFolder.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/data/AdventureManager.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"
#include "lobby/Layer_Adventure.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "startup/ProfileChain.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class AdventureLobbyFixture : public UiTestWithPrefabs {
protected:
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        ASSERT_TRUE(loadBundle("res/texts"));
        ASSERT_TRUE(loadBundle("res/textures"));
        if (countLoadingScene)
            platform::Scenes::registerScene("LoadingScene", [this](platform::Scene&) { ++loadingLoads; });
    }
    void TearDown() override {
        SetLobbySender({});
        BattlePlayersInfo::Instance()->sockets = nullptr;
        UiTestWithPrefabs::TearDown();
        sockets.reset();
        server.reset();
        db.close();
    }

    void StartServer(const std::map<std::string, std::string>& settings = {}) {
        std::vector<std::string> options{"--hash-workers", "1"};
        for (const auto& [key, value] : settings) options.insert(options.end(), {"--set", key + "=" + value});
        server = std::make_unique<lobbytest::LobbyProcess>(folder.path / "lobby.db", std::move(options));
        ASSERT_NE(server->port, 0) << "no lobby server";
        db.open(folder.path / "lobby.db");
    }

    // Connects the game's socket manager and logs `account` in; the player's id.
    int Login(const std::string& account) {
        SocketManager::Options options;
        options.lobbyHost = "127.0.0.1";
        options.port = server->port;
        options.udpBindAddress = "127.0.0.1";
        options.queue = MessageCenter::Instance()->Queue();
        sockets = std::make_unique<SocketManager>(options);
        sockets->Connect();
        SetLobbySender([this](int id, const std::vector<std::uint8_t>& body) {
            sockets->SendMsg(static_cast<eProtocal>(id), std::span<const std::uint8_t>(body));
        });
        BattlePlayersInfo::Instance()->sockets = sockets.get();
        MessageCenter& mc = *MessageCenter::Instance();
        for (eProtocal id : {eProtocal::loginSucceed, eProtocal::loginSuccessfulNoName})
            mc.addObsever(id, Callback_NetMessage_Handle("test login", [](const Bytes& body) {
                              PlayerInfo::Instance()->UID = ByteStreamBuff(body).Read_Int();
                          }));
        // Ahead of the chain's own handlers (the first registration of an id holds), to see them run.
        mc.addObsever(eProtocal::adventure_info, Callback_NetMessage_Handle("test adventure state", [this](const Bytes& b) {
                          profilechain::CallBack_adventure_info(b);
                          ++adventureStates;
                      }));
        mc.addObsever(eProtocal::adventure_result, Callback_NetMessage_Handle("test adventure result", [this](const Bytes& b) {
                          profilechain::CallBack_adventure_result(b);
                          ++adventureResults;
                      }));
        profilechain::RegisterHandlers(mc);
        profilechain::ResetRecords();  // as the login scene does when it is made
        PlayerInfo::Instance()->UID = 0;
        SendToLobby(static_cast<int>(eProtocal::loginRequest), lobbytest::loginBody(account, "secret1").ToArray());
        EXPECT_TRUE(Pump([] { return PlayerInfo::Instance()->UID != 0; })) << "no login reply";
        return PlayerInfo::Instance()->UID;
    }
    // The profile chain from the friend list to the adventure state.
    void RunProfileChain() {
        profilechain::AskFriendList();
        ASSERT_TRUE(Pump([this] { return adventureStates > 0; })) << "no adventure state";
    }

    bool Pump(const std::function<bool()>& done, int tries = 600) {
        return pumpUntil(done, [] {
            MessageCenter::Instance()->DispatchMessages();
            frame();
        }, tries);
    }
    void Sql(const std::string& statement) { db.sql(statement); }
    std::int64_t Value(const std::string& query) { return db.value(query); }

    // The hub from its template, shown and past its first frame.
    Layer_Adventure* OpenHub() {
        platform::SceneObject* layer = AssetBundleLoader::Instance()->GetPrefab("Layer_Adventure", &canvas->transform(), false);
        if (!layer) return nullptr;
        layer->setActive(true);
        frame();
        frame();
        return layer->getComponent<Layer_Adventure>();
    }
    // The rows under a list's parent, in order.
    static std::vector<platform::SceneObject*> Rows(const platform::Ref<platform::SceneObject>& content) {
        std::vector<platform::SceneObject*> out;
        if (platform::SceneObject* c = content.get())
            for (std::size_t i = 0; i < c->transform().childCount(); ++i)
                if (!c->transform().child(i)->sceneObject().isBeingDestroyed())
                    out.push_back(&c->transform().child(i)->sceneObject());
        return out;
    }
    static std::string Label(platform::SceneObject* row) {
        return row->transform().find("txt_num")->sceneObject().getComponent<platform::Text>()->text();
    }
    // How many of a stage row's three stars are shown.
    static int StarsShown(platform::SceneObject* row) {
        platform::Transform& stars = *row->transform().find("root_starts");
        int n = 0;
        for (std::size_t k = 0; k < stars.childCount(); ++k) n += stars.child(k)->sceneObject().isActive() ? 1 : 0;
        return n;
    }
    static bool Marked(platform::SceneObject* row) { return row->transform().find("img_selected")->sceneObject().isActive(); }
    static void Press(platform::SceneObject* row) { row->getComponent<platform::Button>()->onClick.invoke(); }

    platform::LogCapture capture;
    PreferencesFolder prefs;  // the talent levels and hero skins of these players only
    TempFolder folder{"adventure-lobby"};
    std::unique_ptr<lobbytest::LobbyProcess> server;
    std::unique_ptr<SocketManager> sockets;
    DatabaseFile db;
    int loadingLoads = 0, adventureStates = 0, adventureResults = 0;
    bool countLoadingScene = true;  // the loading scene is counted, not loaded
};
