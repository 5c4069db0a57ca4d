// The battle relay as a process on loopback: two scripted clients play connect, player info,
// loading, game start, frames, checksums and results to room over, once on a clean network and once
// under the relay's simulated bad network. Waits are bounded; nothing asserts a duration.
#include "servers/relay/RelayTestClient.h"
#include "support/ServerProcess.h"

#include "platform/net/Socket.h"

#include <gtest/gtest.h>

#include <array>

using namespace std::chrono_literals;
using platform::net::Endpoint;
using platform::net::ReceiveResult;

namespace {

// The relay binary on a free port, ended (by its own pid) with the test.
struct RelayProcess : ServerProcess {
    explicit RelayProcess(std::vector<std::string> extra)
        : ServerProcess("battle-relay", std::move(extra), "battle relay on ") {}
};

// A scripted client on its own UDP socket.
struct UdpPlayer {
    UdpPlayer(std::uint16_t relayPort, std::int32_t uid)
        : relay(Endpoint::loopback(relayPort)), client(777, uid, [this](const Bytes& frame) {
              std::string error;
              socket.sendTo(relay, frame, error);
          }) {
        std::string error;
        bound = socket.bind(Endpoint::loopback(0), error);
    }
    void Pump(RelayTestClient::Clock::time_point now) {
        std::array<std::uint8_t, 4096> datagram{};
        for (ReceiveResult r = socket.receiveFrom(datagram, 0ms); r.status == ReceiveResult::Status::data;
             r = socket.receiveFrom(datagram, 0ms))
            if (r.from == relay) client.Receive(std::span(datagram.data(), r.count));
        client.Tick(now);
    }
    Endpoint relay;
    platform::net::UdpSocket socket;
    bool bound = false;
    RelayTestClient client;
};

// Pumps both players until `done` holds or the bound passes; true when it held.
template <class F> bool PumpUntil(UdpPlayer& a, UdpPlayer& b, F done, std::chrono::milliseconds bound = 5000ms) {
    const auto end = RelayTestClient::Clock::now() + bound;
    while (RelayTestClient::Clock::now() < end) {
        const auto now = RelayTestClient::Clock::now();
        a.Pump(now);
        b.Pump(now);
        if (done()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

void PlayAMatch(const std::vector<std::string>& options) {
    RelayProcess relay(options);
    ASSERT_GT(relay.port, 0) << "the relay did not start";
    UdpPlayer a(relay.port, 5001), b(relay.port, 5002);
    ASSERT_TRUE(a.bound && b.bound);
    auto now = RelayTestClient::Clock::now();
    a.client.Connect("a", 1, now);
    ASSERT_TRUE(PumpUntil(a, b, [&] { return a.client.pending.empty(); })) << "first connect acknowledged";
    b.client.Connect("b", 2, RelayTestClient::Clock::now());
    ASSERT_TRUE(PumpUntil(a, b, [&] { return a.client.block && b.client.block; })) << "player info";
    EXPECT_EQ(*a.client.block, *b.client.block);
    EXPECT_EQ(a.client.block->entries[0].UID, 5001);
    a.client.Loaded(RelayTestClient::Clock::now());
    ASSERT_TRUE(PumpUntil(a, b, [&] { return a.client.accepted.size() >= 2 && b.client.accepted.size() >= 2; }));
    b.client.Loaded(RelayTestClient::Clock::now());
    ASSERT_TRUE(PumpUntil(a, b, [&] { return a.client.gameStarted && b.client.gameStarted; })) << "game start";

    // 40 frames, each player pressing now and then, with checksums that agree.
    ASSERT_TRUE(PumpUntil(a, b, [&] {
        a.client.Input(std::uint16_t(a.client.frames.size() % 7 + 1));
        return a.client.Contiguous() >= 40 && b.client.Contiguous() >= 40;
    }));
    for (std::int32_t f = 0; f < 40; ++f) EXPECT_EQ(a.client.frames.at(f), b.client.frames.at(f)) << "frame " << f;
    EXPECT_EQ(a.client.frames.at(0)[1], 0) << "b sent no input";
    a.client.Syn(31, 1234);
    b.client.Syn(31, 1234);
    a.client.Result(RelayTestClient::Clock::now());
    b.client.Result(RelayTestClient::Clock::now());
    ASSERT_TRUE(PumpUntil(a, b, [&] { return a.client.roomOvers > 0 && b.client.roomOvers > 0; })) << "room over";
    EXPECT_TRUE(PumpUntil(a, b, [&] { return a.client.pending.empty() && b.client.pending.empty(); }));

    // Each reliable message of the relay reached each player once and in order.
    EXPECT_EQ(SubTypes(a.client), (std::vector<std::int32_t>{6, 1, 1, 2}));
    EXPECT_EQ(SubTypes(b.client), SubTypes(a.client));
    for (const RelayTestClient* c : {&a.client, &b.client}) {
        EXPECT_EQ(std::get<BattleMessages::LoadingRelay>(c->accepted[1].payload).UID, 5001);
        EXPECT_EQ(std::get<BattleMessages::LoadingRelay>(c->accepted[2].payload).UID, 5002);
    }
}

} // namespace

TEST(BattleRelayProcess, PlaysAMatchOnLoopback) { PlayAMatch({}); }

TEST(BattleRelayProcess, PlaysAMatchThroughItsSimulatedBadNetwork) {
    PlayAMatch({"--loss", "0.1", "--duplicate", "0.05", "--reorder", "0.1", "--delay-ms", "50", "--net-seed", "3"});
}

// With several threads a room belongs to one of them; the players' datagrams reach whichever socket
// the kernel picks and are handed to the owner.
TEST(BattleRelayProcess, PlaysAMatchWithSeveralThreads) {
    PlayAMatch({"--threads", "4"});
    PlayAMatch({"--threads", "4", "--loss", "0.1", "--duplicate", "0.05", "--reorder", "0.1", "--delay-ms", "50",
                "--net-seed", "3"});
}

TEST(BattleRelayProcess, RefusesBadOptions) {
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--loss", "1.5"}, {"--players", "0"}, {"--delay-ms", "x"}, {"--threads", "0"}}) {
        RelayProcess relay(bad);
        EXPECT_EQ(relay.port, 0) << bad[0] << " " << bad[1];
    }
}
