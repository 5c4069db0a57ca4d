/*
 * Connects the lobby's match code to a fake server in the same process and gives tests the means
 * to play both sides. Requests leave through the lobby sender and the socket and are recorded by
 * the peer. Replies travel back over the same connection into the message queue and are handled
 * when the test dispatches it. Set-up has a fixed order: connection, sender, player data, then the
 * widgets and the match component. A test usually calls serve to act as the server and then looks
 * at the widgets, the recorded hooks or the requests.
 */
#pragma once
// The lobby's match part against a fake lobby server on loopback: a connection of its own that the
// lobby's sends go through, the server's replies dispatched by the game's dispatcher, the driver's
// buttons on a canvas, the room and create-room screens from their templates, and the part on the
// main camera. The loading and login scenes are counted, not loaded.
#include "framework/core/UiFixture.h"
#include "framework/net/LoopbackPeer.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"
#include "lobby/Layer_CustomRoom.h"
#include "lobby/LobbyMatch.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <memory>

class LobbyMatchTest : public UiTestWithPrefabs {
protected:
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        ASSERT_TRUE(loadBundle("res/texts"));
        platform::Scenes::registerScene("LoadingScene", [this](platform::Scene&) { ++loadingLoads; });
        platform::Scenes::registerScene("LoginScene", [this](platform::Scene&) { ++loginLoads; });

        SocketManager::Options options;
        options.lobbyHost = "127.0.0.1";
        // The peer picks the port, so the client has to take it from there.
        options.port = peer.port;
        options.udpBindAddress = "127.0.0.1";
        // What the connection receives lands in the queue that the game's dispatcher empties,
        // which is how serve gets its replies handled.
        options.queue = MessageCenter::Instance()->Queue();
        sockets = std::make_unique<SocketManager>(options);
        sockets->Connect();
        // Nothing is sent before the server has accepted the connection, so no test starts with a
        // half-open one.
        ASSERT_TRUE(pumpUntil([&] { return peer.accepted() > 0; }, [] {}));
        SetLobbySender([this](int id, const std::vector<std::uint8_t>& body) {
            sockets->SendMsg(static_cast<eProtocal>(id), std::span<const std::uint8_t>(body));
        });
        // A plain pointer to the fixture's connection. TearDown has to clear it before the
        // connection goes.
        bpi().sockets = sockets.get();

        PlayerInfo& me = *PlayerInfo::Instance();
        me.UID = myUid;
        me.name = "小明";
        me.lv = 12;
        me.rank = 1500;
        // Comes last, so that the match component is created with the connection, the sender and
        // the player's data in place.
        buildLobby();
    }
    void TearDown() override {
        // The sender and the shared pointer are taken back first, since both lead to `sockets`.
        // The connection itself is closed after the base class has cleaned up, so it still exists
        // while that runs.
        SetLobbySender({});
        bpi().sockets = nullptr;
        UiTestWithPrefabs::TearDown();
        sockets.reset();
    }

    void buildLobby() {
        using namespace platform;
        // The screens first: the driver's buttons lie above them, as the start button over the room view.
        customRoom = AssetBundleLoader::Instance()->GetPrefab("Layer_CustomRoom", &canvas->transform(), false);
        createRoom = AssetBundleLoader::Instance()->GetPrefab("Layer_CreateRoom", &canvas->transform(), false);
        ASSERT_NE(customRoom, nullptr);
        ASSERT_NE(createRoom, nullptr);
        customRoom->setActive(false);
        createRoom->setActive(false);
        start = button(canvas, "button_GameStart", {700, -400}, {260, 100});
        ready = button(canvas, "button_GetReady", {700, -400}, {260, 100});
        widget(&ready->sceneObject(), "Text", {0, 0}, {200, 60})->addComponent<Text>()->setText("准备");
        cancel = button(canvas, "button_CancelStart", {400, -400}, {260, 100});
        leave = button(canvas, "leaveTeam", {-700, 400}, {200, 80});
        gameModeButton = widget(canvas, "button_gameMode", {700, -250}, {200, 80});
        createRoomButton = widget(canvas, "btn_createRoom", {500, -250}, {200, 80});
        rightInvite = widget(canvas, "right_invite", {400, 0}, {100, 100});
        myHeroBar = widget(canvas, "myHeroBar", {0, -300}, {300, 80});
        resourceBar = widget(canvas, "resourceBar", {0, 480}, {600, 80});
        findTime = widget(canvas, "findTime", {400, -300}, {200, 60})->addComponent<Text>();
        // The lobby begins with the start button alone. The ready and cancel buttons are hidden
        // until the match part shows them.
        ready->sceneObject().setActive(false);
        cancel->sceneObject().setActive(false);

        camera = SceneObject::create("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<Camera>();
        // The fields are filled by a function handed to addComponent, so the wiring is part of
        // creating the component and not a later step.
        match = camera->addComponent<LobbyMatch>([this](LobbyMatch& m) {
            m.button_GameStart = start;
            m.button_GetReady = ready;
            m.button_CancelStart = cancel;
            m.leaveTeam = leave;
            m.button_gameMode = gameModeButton;
            m.btn_createRoom = createRoomButton;
            m.right_invite = rightInvite;
            m.myHeroBar = myHeroBar;
            m.resourceBar = resourceBar;
            m.layer_customRoom = customRoom;
            m.layer_createRoom = createRoom;
            m.findTime = findTime;
            // The hooks stand in for the rest of the lobby. They count or record the calls, and
            // tests read the results from the fixture's fields.
            m.hooks.addTip = [this](const std::string& t) { tips.push_back(t); };
            m.hooks.friendName = [](int uid) -> std::optional<std::string> {
                // 501 is the one friend with a known name. Any other uid gives the case of an
                // inviter who is not in the friend list.
                if (uid == 501) return std::string("小红");
                return std::nullopt;
            };
            m.hooks.createMyHero = [this] { ++myModels; };
            m.hooks.showFriendScreen = [this] { ++friendScreens; };
            m.hooks.readyMark = [this](int uid, bool on) { readyMarks.emplace_back(uid, on); };
        });
    }

    // A reply of the server, handled by the lobby once it arrives.
    void serve(eProtocal id, const Bytes& body = {}) {
        // Remembers the total so far, because the wait below ends when it has grown. With 4
        // messages handled before, it ends at 5 or more.
        const std::size_t before = handled;
        // Builds the message and turns it into the bytes of the wire, so the client's own
        // unpacking is part of each test.
        peer.send(SocketDataToBytes(BytesToSocketData(id, body)));
        // The second function runs between the checks and dispatches on the test's thread, so the
        // handlers have finished when this returns. A timeout fails the test but leaves just this
        // function, and the caller goes on.
        ASSERT_TRUE(pumpUntil([&] { return handled > before; },
                              [&] { handled += MessageCenter::Instance()->DispatchMessages(); }))
            << "no " << static_cast<int>(id) << " handled";
    }
    // Body made of ints alone, four bytes each: ints({5, 2}) gives eight bytes.
    static Bytes ints(std::initializer_list<int> values) {
        ByteStreamBuff b;
        for (int v : values) b.Write_Int(v);
        return b.ToArray();
    }
    // Waits until the server has `n` requests of `id`; their bodies.
    std::vector<Bytes> requests(eProtocal id, std::size_t n = 1) {
        (void)pumpUntil([&] { return static_cast<std::size_t>(peer.count(id)) >= n; }, [] {}, 200);
        // A wait that ran out is not reported here, and more than `n` requests may have come, so
        // callers should check the size of the result.
        std::vector<Bytes> out;
        for (const sSocketData& f : peer.frames())
            if (f._protocallType == id) out.push_back(f._data);
        return out;
    }
    // Gives the connection time to deliver what was sent, then counts requests of `id`.
    int settledCount(eProtocal id) {
        // Meant for showing that nothing more was sent. A missing request cannot be waited for, so
        // a fixed 60 ms has to pass before counting.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        return peer.count(id);
    }
    // A roster entry of the player's team or room.
    static PlayerHeroInfo entry(int uid, int pos, ClientState state, std::string name = "队友") {
        // The hero, skin and colour are the same for each entry. Tests vary what the team and room
        // logic looks at: uid, seat, state and name.
        PlayerHeroInfo p;
        p.UID = uid;
        p.pos = pos;
        p.state = state;
        p.PlayerName = std::move(name);
        p.HeroName = UnitName::Spear;
        p.SkinCode = 0;
        p.ColorCode = 1;
        return p;
    }
    static BattlePlayersInfo& bpi() { return *BattlePlayersInfo::Instance(); }
    // Accepts a null pointer, which counts as not shown. A component under a hidden parent is not
    // shown either, even if its own object is active.
    static bool shown(platform::Component* c) { return c && c->sceneObject().isActiveInTree(); }

    static constexpr int myUid = 8042;
    platform::LogCapture capture;
    // Declared before `sockets`, so it is destroyed after it and the client's connection never
    // outlives its server.
    LoopbackPeer peer;
    std::unique_ptr<SocketManager> sockets;
    // Running total of the messages dispatched by serve over the whole test.
    std::size_t handled = 0;
    int loadingLoads = 0, loginLoads = 0, myModels = 0, friendScreens = 0;
    std::vector<std::string> tips;
    // The calls of the ready hook in order, as uid and whether the mark is switched on.
    std::vector<std::pair<int, bool>> readyMarks;
    // These and the pointers below do not own anything. The objects belong to the scene, and
    // buildLobby sets the pointers anew for each test.
    platform::Button *start = nullptr, *ready = nullptr, *cancel = nullptr, *leave = nullptr;
    platform::SceneObject *gameModeButton = nullptr, *createRoomButton = nullptr, *rightInvite = nullptr;
    platform::SceneObject *myHeroBar = nullptr, *resourceBar = nullptr, *customRoom = nullptr, *createRoom = nullptr;
    platform::Text* findTime = nullptr;
    platform::SceneObject* camera = nullptr;
    LobbyMatch* match = nullptr;
};
