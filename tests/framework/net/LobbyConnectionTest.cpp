// The lobby connection on loopback: frames split and joined across reads, keep-alive on the injected
// clock, the lost-connection policy, broken frame lengths, connecting twice, unreachable servers.
#include "LoopbackPeer.h"

#include "framework/data/LobbySend.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>

namespace {

// Records what the policy asks of the login scene and the player's records.
struct RecordingHost : NetSessionHost {
    bool adult = true;
    int loginScenes = 0, logins = 0, maintenanceBoxes = 0;
    std::function<void()> onLogin;
    void LoadLoginScene() override { ++loginScenes; }
    void LoginServer() override {
        ++logins;
        if (onLogin) onLogin();
    }
    bool IsAdultPlayer() const override { return adult; }
    void ShowServerMaintenance() override { ++maintenanceBoxes; }
};

class LobbyConnection : public ::testing::Test {
protected:
    LobbyConnection() {
        SocketManager::Options options;
        options.lobbyHost = "127.0.0.1";
        options.port = peer.port;
        options.queue = queue;
        options.host = host;
        options.frameTime = [this] { return frameSeconds; };
        sockets = std::make_unique<SocketManager>(options);
        center = std::make_unique<MessageCenter>(queue, sockets.get());
    }
    // Frames arrive on the receive thread: pump the dispatcher until `n` messages of `id` were handled.
    std::vector<Bytes> receive(eProtocal id, std::size_t n) {
        std::vector<Bytes> got;
        center->addObsever(id, Callback_NetMessage_Handle("test", [&](const Bytes& b) { got.push_back(b); }));
        pumpUntil([&] { return got.size() >= n; }, [&] { center->Update(); });
        center->removeObserver(id, Callback_NetMessage_Handle("test", nullptr));
        return got;
    }
    void connectInLobby() {
        const int before = peer.accepted();
        sockets->Connect();
        ASSERT_TRUE(pumpUntil([&] { return peer.accepted() > before; }, [] {}));
        sockets->isLoginScene = false;
        sockets->bReconnect = true;
    }

    platform::LogCapture capture;
    LoopbackPeer peer;
    std::shared_ptr<NetMessageQueue> queue = std::make_shared<NetMessageQueue>();
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    float frameSeconds = 0.0f;
    std::unique_ptr<SocketManager> sockets;
    std::unique_ptr<MessageCenter> center;
};

Bytes body(std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(seed + i);
    return b;
}

} // namespace

TEST_F(LobbyConnection, FramesSplitAndJoinedAcrossReadsComeOutWholeAndInOrder) {
    connectInLobby();
    EXPECT_TRUE(capture.contains("连接成功"));
    std::vector<Bytes> bodies;
    Bytes stream;
    for (std::uint8_t i = 0; i < 6; ++i) {
        bodies.push_back(body(i * 1500u, i));  // up to 7500 bytes: more than one 4096-byte read
        const Bytes f = DataToBytes(eProtocal::chat, bodies.back());
        stream.insert(stream.end(), f.begin(), f.end());
    }
    // Cut points inside a header, inside a body, and several frames in one piece.
    const std::size_t cuts[] = {0, 3, 5, 1700, 9000, stream.size()};
    for (std::size_t k = 0; k + 1 < std::size(cuts); ++k) {
        peer.send(Bytes(stream.begin() + std::ptrdiff_t(cuts[k]), stream.begin() + std::ptrdiff_t(cuts[k + 1])));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // separate reads on the client
    }
    EXPECT_EQ(receive(eProtocal::chat, bodies.size()), bodies);
}

TEST_F(LobbyConnection, KeepAliveEveryFiveSecondsOutsideTheLoginScene) {
    sockets->Connect();
    ASSERT_TRUE(pumpUntil([&] { return peer.accepted() > 0; }, [] {}));
    frameSeconds = 1.0f;
    for (int i = 0; i < 12; ++i) center->Update();  // the login scene: the timer does not advance
    EXPECT_EQ(sockets->KeepSocketAlive_deltaTime, 0.0f);
    sockets->isLoginScene = false;
    for (int i = 0; i < 4; ++i) center->Update();
    frameSeconds = 0.5f;
    for (int i = 0; i < 2; ++i) center->Update();  // 5 s reached: one keep-alive
    frameSeconds = 1.0f;
    for (int i = 0; i < 5; ++i) center->Update();  // another 5 s: the second
    ASSERT_TRUE(pumpUntil([&] { return peer.count(eProtocal::keepSocketAlive) >= 2; }, [] {}));
    sockets->isLoginScene = true;
    for (int i = 0; i < 20; ++i) center->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const auto frames = peer.frames();
    ASSERT_EQ(frames.size(), 2u);
    for (const sSocketData& f : frames) {
        EXPECT_EQ(f._protocallType, eProtocal::keepSocketAlive);
        EXPECT_EQ(f._buffLength, 6);
    }
}

TEST_F(LobbyConnection, ServerClosingLogsInAgainOnceThenReturnsToTheLoginScene) {
    host->onLogin = [&] { sockets->Connect(); };
    connectInLobby();
    peer.dropClient();
    ASSERT_TRUE(pumpUntil([&] { return host->logins == 1; }, [&] { center->Update(); }));
    EXPECT_TRUE(capture.contains("auto connect"));
    EXPECT_EQ(host->loginScenes, 0);
    ASSERT_TRUE(pumpUntil([&] { return peer.accepted() == 2; }, [] {}));
    peer.dropClient();  // no successful login in between: bReconnect stays cleared
    ASSERT_TRUE(pumpUntil([&] { return host->loginScenes == 1; }, [&] { center->Update(); }));
    EXPECT_EQ(host->logins, 1);
    EXPECT_FALSE(sockets->IsConnceted());
}

TEST_F(LobbyConnection, PolicyChoosesByAgeReconnectFlagAndServerState) {
    struct Case { bool adult, reconnect, serverClosed, loginScene; int logins, loginScenes; };
    constexpr Case cases[] = {
        {true, true, false, false, 1, 0},   // adult, one re-login allowed
        {false, true, false, false, 0, 1},  // under 18
        {true, false, false, false, 0, 1},  // after loginRepeat, or the re-login was used
        {true, true, true, false, 0, 1},    // the server was unreachable
        {true, true, false, true, 0, 0},    // the login scene: nothing
    };
    for (const Case& c : cases) {
        host->adult = c.adult;
        host->logins = host->loginScenes = 0;
        const int before = peer.accepted();
        sockets->Connect();
        ASSERT_TRUE(pumpUntil([&] { return peer.accepted() > before; }, [] {}));
        sockets->isLoginScene = c.loginScene;
        sockets->bReconnect = c.reconnect;
        sockets->isServerClosed = c.serverClosed;
        peer.dropClient();
        pumpUntil([&] { return !sockets->IsConnceted(); }, [&] { center->Update(); });
        center->Update();
        EXPECT_EQ(host->logins, c.logins) << "adult " << c.adult << " reconnect " << c.reconnect;
        EXPECT_EQ(host->loginScenes, c.loginScenes) << "adult " << c.adult << " reconnect " << c.reconnect;
        if (c.loginScenes) {
            EXPECT_FALSE(sockets->isServerClosed);
        }
    }
}

TEST_F(LobbyConnection, FrameLengthOutOfRangeClosesTheConnectionAndRunsThePolicy) {
    struct Case { std::int32_t length; };
    for (const Case c : {Case{5}, Case{-7}, Case{Constants::MAX_FRAME_LEN + 1}}) {
        capture.clear();
        host->loginScenes = 0;
        connectInLobby();
        sockets->bReconnect = false;
        const auto u = std::uint32_t(c.length);
        peer.send(Bytes{std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24), 0x42, 0x27});
        ASSERT_TRUE(pumpUntil([&] { return host->loginScenes == 1; }, [&] { center->Update(); })) << c.length;
        EXPECT_TRUE(capture.contains("frame length " + std::to_string(c.length) + " out of range")) << c.length;
        EXPECT_FALSE(sockets->IsConnceted());
        sockets->isLoginScene = true;
    }
}

TEST_F(LobbyConnection, SendWhileNotConnectedIsDroppedAndRunsThePolicy) {
    sockets->isLoginScene = true;
    sockets->SendMsg(eProtocal::loginRequest, 1);
    EXPECT_EQ(host->loginScenes, 0);  // the login scene reports nothing
    sockets->isLoginScene = false;
    sockets->SendMsg(eProtocal::getMail);
    EXPECT_EQ(host->loginScenes, 1);
    EXPECT_EQ(peer.accepted(), 0);
}

TEST_F(LobbyConnection, ConnectingTwiceLeavesOneConnection) {
    connectInLobby();
    sockets->Connect();
    ASSERT_TRUE(pumpUntil([&] { return peer.accepted() == 2; }, [] {}));
    sockets->SendMsg(eProtocal::getFriendList);
    ASSERT_TRUE(pumpUntil([&] { return peer.count(eProtocal::getFriendList) == 1; }, [] {}));
    center->Update();
    EXPECT_EQ(host->loginScenes + host->logins, 0);  // replacing the first is not a lost connection
    EXPECT_TRUE(sockets->IsConnceted());
}

TEST_F(LobbyConnection, UnreachableServers) {
    sockets->SetLobbyHost("no-such-host.invalid");
    sockets->Connect();
    EXPECT_TRUE(capture.contains("网络异常"));
    EXPECT_TRUE(sockets->isServerClosed);
    sockets->SendMsg(eProtocal::loginRequest, 0);  // dropped; in the login scene nothing else
    EXPECT_EQ(host->loginScenes + host->maintenanceBoxes, 0);

    // A refused connection is logged by the attempt and shows no box.
    sockets->isServerClosed = false;
    sockets->SetLobbyHost("127.0.0.1");
    platform::net::TcpListener closed;
    std::string error;
    ASSERT_TRUE(closed.listen(platform::net::Endpoint::loopback(0), 1, error));
    sockets->Port = closed.localEndpoint().port;
    closed.close();
    capture.clear();
    sockets->Connect();
    EXPECT_TRUE(capture.contains("Connection refused"));
    EXPECT_EQ(host->maintenanceBoxes, 0);
    EXPECT_FALSE(sockets->IsConnceted());
}

TEST_F(LobbyConnection, CloseIsSafeFromAnyStateAndTwice) {
    sockets->Close();
    connectInLobby();
    sockets->Close();
    sockets->Close();
    center->Update();
    EXPECT_EQ(host->loginScenes + host->logins, 0);
    EXPECT_FALSE(sockets->IsConnceted());
}

namespace {

// Runs `work` on a thread of its own and waits a generous bound for it. A deadlock ends the test
// program with a message instead of hanging it: the stuck threads can never be joined.
void finishesOrEndsTheRun(std::function<void()> work, const char* what) {
    auto done = std::async(std::launch::async, std::move(work));
    if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready) return done.get();
    std::fprintf(stderr, "%s did not finish: deadlock\n", what);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

// The receive thread pushes while a handler runs; the handler pushes too and replaces the connection,
// which joins that receive thread. Neither waits for the other.
TEST_F(LobbyConnection, HandlerThatReconnectsWhileTheReceiveThreadPushesDoesNotDeadlock) {
    connectInLobby();
    std::vector<eProtocal> order;
    bool reconnected = false;
    const auto record = [&](eProtocal id) {
        center->addObsever(id, Callback_NetMessage_Handle("record", [&order, id](const Bytes&) { order.push_back(id); }));
    };
    record(eProtocal::getMail);
    record(eProtocal::getFriendList);
    center->addObsever(eProtocal::chat, Callback_NetMessage_Handle("reconnect", [&](const Bytes&) {
        peer.send(DataToBytes(eProtocal::getMail));
        EXPECT_TRUE(pumpUntil([&] { return queue->Size() == 1; }, [] {}));  // pushed while we run
        queue->Push(eProtocal::getFriendList, {});
        sockets->Connect();
        reconnected = true;
    }));
    peer.send(DataToBytes(eProtocal::chat));
    finishesOrEndsTheRun([&] { pumpUntil([&] { return order.size() == 2; }, [&] { center->Update(); }); },
                         "a handler that reconnects");
    EXPECT_TRUE(reconnected);
    EXPECT_EQ(order, (std::vector<eProtocal>{eProtocal::getMail, eProtocal::getFriendList}));
    EXPECT_TRUE(pumpUntil([&] { return peer.accepted() == 2; }, [] {}));
    EXPECT_TRUE(sockets->IsConnceted());
    EXPECT_EQ(host->loginScenes + host->logins, 0);
}

// A lobby that accepts the connection and then reads nothing: the sends still return at once, the
// frames wait in the connection's queue, and once the lobby reads it gets every one, in order.
TEST(LobbySend, ALobbyThatStopsReadingDoesNotHoldUpTheSender) {
    using namespace std::chrono_literals;
    platform::LogCapture capture;
    platform::net::TcpListener listener;
    std::string error;
    ASSERT_TRUE(listener.listen(platform::net::Endpoint::loopback(0), 1, error)) << error;
    SocketManager::Options options;
    options.port = listener.localEndpoint().port;
    options.queue = std::make_shared<NetMessageQueue>();
    options.sendTimeout = 10min;  // the lobby below reads late, not never
    SocketManager sockets(options);
    sockets.Connect();
    std::optional<platform::net::TcpSocket> lobby = listener.accept(5s);
    ASSERT_TRUE(lobby);
    sockets.isLoginScene = false;

    // Frames, each taken by the sender thread, until one stays queued: the sockets' buffers are full
    // and the sender waits on the lobby. Then more: each call still comes back at once.
    constexpr std::size_t bodySize = 256 * 1024;
    int sent = 0;
    const auto send = [&] {
        Bytes body(bodySize, std::uint8_t(sent));
        std::memcpy(body.data(), &sent, sizeof sent);
        sockets.SendMsg(eProtocal::chat, std::span<const std::uint8_t>(body));
        ++sent;
    };
    do send();
    while (sent < 400 && pumpUntil([&] { return sockets.QueuedSends() == 0; }, [] {}, 100));  // 400: 100 MB
    ASSERT_LT(sent, 400) << "the lobby's socket took 100 MB without reading";
    for (int i = 0; i < 8; ++i) send();
    ASSERT_GT(sockets.QueuedSends(), 0u);

    DataBuffer store(2048);
    std::vector<std::uint8_t> chunk(65536);
    int got = 0;
    while (got < sent) {
        const platform::net::ReceiveResult r = lobby->receive(chunk, 10s);
        ASSERT_EQ(r.status, platform::net::ReceiveResult::Status::data) << got << " of " << sent;
        store.AddBuffer(std::span(chunk.data(), r.count));
        sSocketData frame;
        while (store.GetData(frame)) {
            int number = -1;
            ASSERT_EQ(frame._data.size(), bodySize);
            std::memcpy(&number, frame._data.data(), sizeof number);
            ASSERT_EQ(number, got);
            ++got;
        }
    }
    EXPECT_EQ(sockets.QueuedSends(), 0u);
    EXPECT_FALSE(capture.contains("send msg exception:"));
    EXPECT_TRUE(sockets.IsConnceted());
}

// The game's wiring: MessageCenter is a component run once per frame by the engine, and the
// keep-alive counts the engine's unscaled frame time.
using LobbyConnectionInEngine = GameTest;

TEST_F(LobbyConnectionInEngine, KeepAliveFollowsTheEngineClock) {
    using namespace platform;
    Scenes::registerScene("Lobby", [](Scene&) {});
    Scenes::loadSceneNow("Lobby");
    platform::LogCapture capture;
    LoopbackPeer peer;
    auto queue = std::make_shared<NetMessageQueue>();
    SocketManager::Options options;
    options.port = peer.port;
    options.queue = queue;
    SocketManager sockets(options);
    SceneObject::create("Net")->addComponent<MessageCenter>(queue, &sockets);
    sockets.Connect();
    ASSERT_TRUE(pumpUntil([&] { return peer.accepted() == 1; }, [] {}));
    sockets.isLoginScene = false;
    Time::setTimeScale(0.0f);  // real time, not game time
    for (int i = 0; i < 19; ++i) Engine::step(0.25f);
    EXPECT_EQ(peer.count(eProtocal::keepSocketAlive), 0);
    for (int i = 0; i < 25; ++i) Engine::step(0.25f);  // past 5 s, then past 10 s
    EXPECT_TRUE(pumpUntil([&] { return peer.count(eProtocal::keepSocketAlive) == 2; }, [] {}));
    game.reset();  // the component goes before the socket manager it reads
}

// The player's records send through the game's SocketManager once it exists.
TEST_F(LobbyConnectionInEngine, RecordsSendThroughTheGamesConnection) {
    platform::LogCapture capture;
    LoopbackPeer peer;
    SocketManager& sockets = SocketManager::Instance();
    sockets.SetLobbyHost("127.0.0.1");
    sockets.Port = peer.port;
    sockets.Connect();
    ASSERT_TRUE(pumpUntil([&] { return peer.accepted() == 1; }, [] {}));
    SendToLobby(int(eProtocal::getMail));
    SendToLobby(70000);  // not an id: logged, not sent
    EXPECT_TRUE(pumpUntil([&] { return peer.count(eProtocal::getMail) == 1; }, [] {}));
    EXPECT_TRUE(capture.contains("lobby request with id 70000 not sent"));
    sockets.Close();
}
