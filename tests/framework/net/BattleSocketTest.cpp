// The battle-server socket on loopback: who may send to it, one frame per datagram, the resend store,
// the acknowledgement rule, and a whole reliable exchange through a peer that drops, duplicates and
// reorders datagrams.
#include "LoopbackPeer.h"

#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <random>

using platform::net::Endpoint;
using platform::net::UdpSocket;
using namespace std::chrono_literals;

namespace {

// A UDP socket on 127.0.0.1 standing in for the battle server.
struct UdpPeer {
    UdpSocket socket;
    UdpPeer() {
        std::string error;
        // Port 0 lets the system choose a free port, so tests do not collide; port() reads the
        // chosen one back.
        socket.bind(Endpoint::loopback(0), error);
    }
    [[nodiscard]] std::uint16_t port() const { return socket.localEndpoint().port; }
    void sendTo(std::uint16_t port, const Bytes& bytes) {
        std::string error;
        socket.sendTo(Endpoint::loopback(port), bytes, error);
    }
    // Every datagram that arrives within `wait`, as cut frames.
    std::vector<sSocketData> drain(std::chrono::milliseconds wait = 30ms) {
        // The wait starts anew for each receive, so the loop ends once a full wait passes without
        // a datagram, not at a fixed time after the call.
        std::vector<sSocketData> frames;
        std::array<std::uint8_t, 4096> buffer{};
        DataBuffer store(2048);
        for (;;) {
            const auto r = socket.receiveFrom(buffer, wait);
            if (r.status != platform::net::ReceiveResult::Status::data) return frames;
            store.AddUDPBuffer(std::span(buffer.data(), r.count));
            sSocketData f;
            // Asked once per datagram, so a datagram adds at most one entry and one without a
            // whole frame adds none.
            if (store.GetData(f)) frames.push_back(f);
        }
    }
};

// Reads are sequential, so room key and player id must be consumed first. It fits only what the
// client sends; the server's own bodies start with the number.
std::int32_t sequenceOf(const sSocketData& f) {
    ByteStreamBuff body(f._data);
    (void)body.Read_Int();  // room key
    (void)body.Read_Int();  // player id
    return body.Read_Int();
}

class BattleSocket : public ::testing::Test {
protected:
    BattleSocket() {
        SocketManager::Options options;
        options.udpBindAddress = "127.0.0.1";
        // Socket and message center share this queue: what the socket receives reaches the
        // observers when center->Update() runs.
        options.queue = queue;
        // Reads the member at each call, so a test sets the length of the next frame by assigning
        // frameSeconds and needs no real waiting.
        options.frameTime = [this] { return frameSeconds; };
        sockets = std::make_unique<SocketManager>(options);
        center = std::make_unique<MessageCenter>(queue, sockets.get());
        sockets->SetUdpIPEndPoint("127.0.0.1", server.port());
    }
    void sendReliable(std::int32_t payload) {
        ByteStreamBuff body;
        body.Write_Int(77);  // room key
        body.Write_Int(5);   // player id
        // The number has to be read before the send, because SendUDPMsgSafe moves send_udp_number
        // on; two calls give messages 0 and 1 and leave it at 2.
        body.Write_Int(sockets->send_udp_number);
        body.Write_Int(5);   // sub-type
        body.Write_Int(payload);
        sockets->SendUDPMsgSafe(eProtocal::battleRUDP, body);
        body.Close();
    }
    // Runs exactly one frame of the given length and returns the message numbers that reached the
    // server. Earlier traffic must be drained beforehand, or it would be counted as resent.
    std::vector<std::int32_t> resentIn(float seconds) {
        frameSeconds = seconds;
        center->Update();
        std::vector<std::int32_t> numbers;
        for (const sSocketData& f : server.drain()) numbers.push_back(sequenceOf(f));
        return numbers;
    }

    platform::LogCapture capture;
    std::shared_ptr<NetMessageQueue> queue = std::make_shared<NetMessageQueue>();
    float frameSeconds = 0.0f;
    UdpPeer server;
    std::unique_ptr<SocketManager> sockets;
    // Holds a plain pointer to the socket manager, so it is declared after it and therefore
    // destroyed before it.
    std::unique_ptr<MessageCenter> center;
};

} // namespace

TEST_F(BattleSocket, UnacknowledgedMessagesAreResentEveryHalfSecondOldestFirst) {
    sendReliable(100);
    sendReliable(101);
    EXPECT_EQ(sockets->send_udp_number, 2);
    ASSERT_EQ(sockets->dic_int_MSG.size(), 2u);
    // Also empties the server's socket, so the checks below see resends only.
    EXPECT_EQ(server.drain().size(), 2u);  // the first sends
    EXPECT_TRUE(resentIn(0.3f).empty());
    // Frame times add up: 0.3 is below half a second, 0.3 + 0.3 is past it. After that tick 0.1 is
    // again too little, and 0.4 more brings the next one.
    EXPECT_EQ(resentIn(0.3f), (std::vector<std::int32_t>{0, 1}));
    EXPECT_TRUE(resentIn(0.1f).empty());
    EXPECT_EQ(resentIn(0.4f), (std::vector<std::int32_t>{0, 1}));
    sockets->RemoveOneUDPMsg(0);  // the server acknowledged 0
    EXPECT_EQ(resentIn(0.5f), (std::vector<std::int32_t>{1}));
    // Forgets message 1, still unacknowledged, and starts numbering at 0 again; two full intervals
    // without traffic show that the store is empty.
    sockets->InitRUDP();
    EXPECT_TRUE(resentIn(0.5f).empty());
    EXPECT_TRUE(resentIn(0.5f).empty());
    EXPECT_EQ(sockets->send_udp_number, 0);
}

TEST_F(BattleSocket, AcknowledgementRuleForTheServersReliableMessages) {
    // An empty ack means that no acknowledgement goes out. A repeat is acknowledged again because
    // the first acknowledgement may have been lost and the server would go on resending. An early
    // message gets none, as the server would then drop it before it was accepted.
    struct Step { std::int32_t number; bool accepted; std::optional<std::int32_t> ack; };
    const Step steps[] = {
        {0, true, 0}, {0, false, 0},              // in order, then a repeat: acked with its own number
        {2, false, std::nullopt},                 // early: neither accepted nor acked
        {1, true, 1}, {2, true, 2}, {1, false, 1}, {-1, false, std::nullopt},
    };
    // The steps build on each other through the expected number kept in the socket manager: 2 is
    // refused while 1 is missing and accepted once 1 has come.
    for (const Step& s : steps) {
        const auto receipt = sockets->ReceiveRUDP(s.number);
        EXPECT_EQ(receipt.accepted, s.accepted) << s.number;
        EXPECT_EQ(receipt.ackNumber, s.ack) << s.number;
    }
    // The next number expected, after 0, 1 and 2 were accepted.
    EXPECT_EQ(sockets->recv_udp_number, 3);
}

TEST_F(BattleSocket, DatagramsOnlyFromTheBattleServerAndOneFramePerDatagram) {
    std::vector<Bytes> got;
    center->addObsever(eProtocal::frameData, Callback_NetMessage_Handle("t", [&](const Bytes& b) { got.push_back(b); }));
    const std::uint16_t client = *sockets->UdpLocalPort();
    UdpPeer stranger;  // same address, another port
    stranger.sendTo(client, DataToBytes(eProtocal::frameData, Bytes{9}));
    Bytes two = DataToBytes(eProtocal::frameData, Bytes{1});
    const Bytes second = DataToBytes(eProtocal::frameData, Bytes{2});
    // Two complete frames in one datagram: the first is delivered, the second dropped.
    two.insert(two.end(), second.begin(), second.end());
    server.sendTo(client, two);
    // An empty datagram must not stop reception, which the frame sent after it proves.
    server.sendTo(client, Bytes{});
    server.sendTo(client, DataToBytes(eProtocal::frameData, Bytes{3}));
    pumpUntil([&] { return got.size() >= 2; }, [&] { center->Update(); });
    // The wait above ends at two messages; this pause and one more update give a wrongly accepted
    // frame, 9 or 2, time to show up.
    std::this_thread::sleep_for(20ms);
    center->Update();
    EXPECT_EQ(got, (std::vector<Bytes>{{1}, {3}}));
    EXPECT_TRUE(capture.contains("not the battle server"));
}

TEST_F(BattleSocket, SecondEndpointKeepsTheSocketAndSendsToTheNewServer) {
    const auto port = sockets->UdpLocalPort();
    UdpPeer next;
    sockets->SetUdpIPEndPoint("127.0.0.1", next.port());
    EXPECT_EQ(sockets->UdpLocalPort(), port);
    ByteStreamBuff body;
    body.Write_Int(1);
    sockets->SendUDPMsg(eProtocal::pvpKeepAlive, body);
    EXPECT_EQ(next.drain().size(), 1u);
    // Nothing should arrive here, so a short wait keeps the test quick.
    EXPECT_TRUE(server.drain(10ms).empty());
    sockets->SetUdpIPEndPoint("not an address", 1);
    EXPECT_TRUE(capture.contains("udp error invalid battle server address"));
    // A refused address leaves the previous one in place.
    EXPECT_EQ(sockets->PvpSeverIP, "127.0.0.1");
}

// ---------------------------------------------------------------------------------------------------
// A whole exchange through a lossy battle server.

namespace {

constexpr std::int32_t messageCount = 40;

// The battle server's side of the reliable layer, with a channel that drops, duplicates and reorders
// in both directions (fixed seed: the same run every time).
class LossyBattleServer {
public:
    explicit LossyBattleServer(std::uint16_t clientPort) : client(clientPort) {
        // Only stores the messages: their first transmission is the worker's first resend round.
        // This runs before the thread starts, so it needs no lock.
        for (std::int32_t n = 0; n < messageCount; ++n) {
            ByteStreamBuff body;
            // Unlike the client's bodies, the server's carry no room key or player id before the
            // number. The payload is 1000 + n, so client and server payloads cannot be mixed up.
            body.Write_Int(n);
            body.Write_Int(9);  // sub-type
            body.Write_Int(1000 + n);
            unacked[n] = DataToBytes(eProtocal::battleRUDP, body.ToArray());
        }
        worker = std::jthread([this](std::stop_token stop) { run(stop); });
    }
    [[nodiscard]] std::uint16_t port() const { return peer.port(); }
    // Needs both directions finished: the client has acknowledged each of the server's messages,
    // and the server has taken all forty of the client's.
    [[nodiscard]] bool done() {
        std::scoped_lock lock(mutex);
        return unacked.empty() && std::int32_t(accepted.size()) == messageCount;
    }
    [[nodiscard]] std::vector<std::int32_t> acceptedPayloads() {
        // The list is copied under the lock, since the worker may still be running when the test
        // asks.
        std::scoped_lock lock(mutex);
        return accepted;
    }

private:
    void run(std::stop_token stop) {
        std::array<std::uint8_t, 4096> buffer{};
        auto lastResend = std::chrono::steady_clock::now();
        while (!stop.stop_requested()) {
            const auto r = peer.socket.receiveFrom(buffer, 2ms);
            // Loss on the way in: about three in ten datagrams vanish here, and a fifth of the
            // rest are handled twice to imitate duplicates.
            if (r.status == platform::net::ReceiveResult::Status::data && !chance(0.3)) {
                const Bytes datagram(buffer.begin(), buffer.begin() + std::ptrdiff_t(r.count));
                handle(datagram);
                if (chance(0.2)) handle(datagram);
            }
            if (std::chrono::steady_clock::now() - lastResend > 10ms) {
                lastResend = std::chrono::steady_clock::now();
                std::scoped_lock lock(mutex);
                // Sends everything still unacknowledged, in number order, and holds the mutex
                // meanwhile because the test thread reads the same map through done().
                for (const auto& [n, frame] : unacked) send(frame);
            }
        }
    }
    void handle(const Bytes& datagram) {
        DataBuffer store(2048);
        store.AddUDPBuffer(datagram);
        sSocketData f;
        if (!store.GetData(f)) return;
        ByteStreamBuff body(f._data);
        std::scoped_lock lock(mutex);
        if (f._protocallType == eProtocal::ack_battleRUDP) {
            (void)body.Read_Int();
            (void)body.Read_Int();
            // Erasing a number that is already gone does nothing, so repeated acknowledgements
            // have no effect.
            unacked.erase(body.Read_Int());
        } else if (f._protocallType == eProtocal::battleRUDP) {
            (void)body.Read_Int();
            (void)body.Read_Int();
            const std::int32_t n = body.Read_Int();
            if (n > expected) return;  // early: neither accepted nor acknowledged
            // With expected at 3, message 5 has been ignored above, 3 is accepted and
            // acknowledged, and 1 is just acknowledged again.
            if (n == expected) {
                ++expected;
                (void)body.Read_Int();
                accepted.push_back(body.Read_Int());
            }
            ByteStreamBuff ack;
            ack.Write_Int(n);
            send(DataToBytes(eProtocal::ack_battleRUDP, ack.ToArray()));
        }
    }
    // Out through the lossy channel: dropped, doubled, or held back behind the next datagram.
    void send(const Bytes& frame) {
        // Callers already hold the mutex, so it must not be locked in here: std::mutex cannot be
        // taken twice by one thread.
        if (chance(0.3)) return;
        const int copies = chance(0.2) ? 2 : 1;
        for (int i = 0; i < copies; ++i) {
            // One frame at most is held back. It leaves right after the next frame sent, which
            // swaps the two; if no other follows it stays here, as good as lost until the resend.
            if (!held && chance(0.3)) {
                held = frame;
                continue;
            }
            peer.sendTo(client, frame);
            if (held) {
                peer.sendTo(client, *held);
                held.reset();
            }
        }
    }
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; }

    std::uint16_t client;
    UdpPeer peer;
    // Used by the worker thread alone, like `held`, so neither needs the mutex.
    std::mt19937 rng{20240611u};
    std::optional<Bytes> held;
    std::mutex mutex;
    std::map<std::int32_t, Bytes> unacked;
    std::vector<std::int32_t> accepted;
    std::int32_t expected = 0;
    // Declared last so that it is destroyed first: the jthread asks run() to stop and joins it
    // while the socket, mutex and maps still exist.
    std::jthread worker;
};

} // namespace

TEST(ReliableUdp, LossyPeerStillGetsEveryMessageOnceAndInOrderBothWays) {
    platform::LogCapture capture;
    auto queue = std::make_shared<NetMessageQueue>();
    SocketManager::Options options;
    options.udpBindAddress = "127.0.0.1";
    options.queue = queue;
    options.frameTime = [] { return 0.5f; };  // every rendered frame is a resend tick
    SocketManager sockets(options);
    MessageCenter center(queue, &sockets);
    sockets.SetUdpIPEndPoint("127.0.0.1", 9);  // makes the socket; the real server comes next
    // Each side needs the other's port, so the client socket has to exist before the server is
    // built, and is then pointed at it.
    LossyBattleServer server(*sockets.UdpLocalPort());
    sockets.SetUdpIPEndPoint("127.0.0.1", server.port());
    sockets.InitRUDP();

    std::vector<std::int32_t> clientAccepted;
    // The server's acknowledgement holds nothing but the number. Removing the message ends its
    // resending.
    center.addObsever(eProtocal::ack_battleRUDP, Callback_NetMessage_Handle("ack", [&](const Bytes& data) {
        ByteStreamBuff body(data);
        sockets.RemoveOneUDPMsg(body.Read_Int());
    }));
    center.addObsever(eProtocal::battleRUDP, Callback_NetMessage_Handle("rudp", [&](const Bytes& data) {
        ByteStreamBuff body(data);
        const auto receipt = sockets.ReceiveRUDP(body.Read_Int());
        if (receipt.ackNumber) {
            ByteStreamBuff ack;
            // The server skips two integers before it reads the number, so room key and player id
            // must lead.
            ack.Write_Int(77);
            ack.Write_Int(5);
            ack.Write_Int(*receipt.ackNumber);
            // Goes out without being stored for resending: if it is lost, the server repeats its
            // message and ReceiveRUDP asks for the acknowledgement again.
            sockets.SendUDPMsg(eProtocal::ack_battleRUDP, ack);
        }
        if (receipt.accepted) {
            (void)body.Read_Int();
            clientAccepted.push_back(body.Read_Int());
        }
    }));
    // All forty leave before the first update, so gaps and early arrivals are left to the resends
    // to repair.
    for (std::int32_t n = 0; n < messageCount; ++n) {
        ByteStreamBuff body;
        body.Write_Int(77);
        body.Write_Int(5);
        body.Write_Int(sockets.send_udp_number);
        body.Write_Int(5);
        body.Write_Int(2000 + n);
        sockets.SendUDPMsgSafe(eProtocal::battleRUDP, body);
    }
    // An empty resend store is part of the condition because the server can have accepted a
    // message whose acknowledgement was lost on the way back.
    const bool finished = pumpUntil(
        [&] { return server.done() && sockets.dic_int_MSG.empty() && std::int32_t(clientAccepted.size()) == messageCount; },
        [&] { center.Update(); }, 2000);
    ASSERT_TRUE(finished);

    std::vector<std::int32_t> want(messageCount);
    for (std::int32_t n = 0; n < messageCount; ++n) want[std::size_t(n)] = 1000 + n;
    // Comparing the whole list catches a lost, repeated or misplaced message at once.
    EXPECT_EQ(clientAccepted, want);
    for (std::int32_t n = 0; n < messageCount; ++n) want[std::size_t(n)] = 2000 + n;
    EXPECT_EQ(server.acceptedPayloads(), want);
    EXPECT_EQ(sockets.recv_udp_number, messageCount);
}
