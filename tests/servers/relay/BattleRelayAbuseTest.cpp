// The relay under abuse, in-process on a test clock: a player that floods loading reports and never
// acknowledges, endpoints that acknowledge nothing, room floods, the start time-out, the log's rate
// limit and time stamps, and a flood from strangers that allocates nothing.
#include "RelayHarness.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <regex>

using namespace std::chrono_literals;
using namespace BattleMessages;
using platform::net::Endpoint;
using relaytest::Harness;
using relaytest::roomKey;

// Every allocation of this test program is counted, so that a test can show a path makes none.
namespace {
std::atomic<std::uint64_t> allocations{0};
}
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return ::operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Datagrams as a client that does not follow the rules would send them.
Bytes ConnectFrom(std::int32_t room, std::int32_t uid) {
    return DataToBytes(eProtocal::battleRUDP,
                       EncodeClientReliable({{room, uid}, 0, 5, ConnectFields{.PlayerName = "x", .HeroName = 2}}));
}
Bytes LoadingFrom(std::int32_t room, std::int32_t uid, std::int32_t number, std::int32_t percent) {
    return DataToBytes(eProtocal::battleRUDP, EncodeClientReliable({{room, uid}, number, 1, LoadingReport{percent}}));
}
Bytes KeepAliveFrom(std::int32_t room, std::int32_t uid) {
    return DataToBytes(eProtocal::pvpKeepAlive, EncodeClientHeader({room, uid}));
}

std::size_t BytesTo(const Harness& h, const Endpoint& to, bool reliableToo) {
    std::size_t total = 0;
    for (const auto& [e, frame] : h.sent) {
        const bool reliable = frame.size() >= 6 && (frame[4] | frame[5] << 8) == int(eProtocal::battleRUDP);
        if (e == to && (reliableToo || !reliable)) total += frame.size();
    }
    return total;
}
int CopiesTo(const Harness& h, const Endpoint& to, eProtocal id) {
    int n = 0;
    for (const auto& [e, frame] : h.sent)
        if (e == to && frame.size() >= 6 && (frame[4] | frame[5] << 8) == int(id)) ++n;
    return n;
}

} // namespace

TEST(BattleRelayAbuse, APlayerFloodingLoadingReportsWithoutAcknowledgingLeavesAndTheRoomGoesOn) {
    platform::LogCapture log;
    Harness h({.players = 2});
    RelayTestClient& a = h.Add(1001, 40001);
    const Endpoint flooder = Endpoint::loopback(40002);
    a.Connect("a", 3, h.now);
    h.FromClient(flooder, ConnectFrom(roomKey, 1002));
    h.Run(100ms);
    // Ten thousand reports, numbered in order, never an acknowledgement: only rising percents are
    // news, and the flooder's unacknowledged messages are capped.
    for (std::int32_t n = 1; n <= 10000; ++n) h.FromClient(flooder, LoadingFrom(roomKey, 1002, n, n % 100));
    h.Run(2s);
    EXPECT_TRUE(log.contains("uid 1002 left (64 messages unacknowledged)"));
    EXPECT_LE(a.accepted.size(), 1u + 100u);  // the block and at most one relay per percent
    EXPECT_LT(h.relay.GetStats().datagramsOut, 10000u + 400u);  // an acknowledgement per report, little else

    // The flooder counts as gone: the honest player's report starts the game and frames flow.
    a.Loaded(h.now);
    h.Run(1s);
    EXPECT_TRUE(a.gameStarted);
    EXPECT_GE(a.Contiguous(), 15);
}

TEST(BattleRelayAbuse, AnEndpointThatNeverAcknowledgesGetsFewCopiesAndNoMoreThanItSent) {
    platform::LogCapture log;
    Harness h({.players = 2, .idleTimeout = 3600s});
    const Endpoint x = Endpoint::loopback(40011), y = Endpoint::loopback(40012);
    std::size_t sentByX = 0;
    const auto fromX = [&](const Bytes& frame) {
        sentByX += frame.size();
        h.FromClient(x, frame);
    };
    fromX(ConnectFrom(roomKey, 1));
    h.FromClient(y, ConnectFrom(roomKey, 2));
    h.Run(13s);
    // The block goes once and is resent three times, then no more.
    EXPECT_EQ(CopiesTo(h, x, eProtocal::battleRUDP), 1 + 3);

    // Loaded without acknowledging: the room starts, but frames to x stay within what x sent.
    fromX(LoadingFrom(roomKey, 1, 1, 100));
    h.FromClient(y, LoadingFrom(roomKey, 2, 1, 100));
    for (int second = 0; second < 36; ++second) {
        fromX(KeepAliveFrom(roomKey, 1));
        h.Run(1s);
    }
    EXPECT_GT(h.relay.GetStats().framesSent, 600u);
    EXPECT_LE(BytesTo(h, x, false), sentByX);
    EXPECT_GT(h.relay.GetStats().datagramsWithheld, 600u);
}

TEST(BattleRelayAbuse, RoomsAreCappedInAllAndPerAddressAndEndWhenNotStartedInTime) {
    struct Case {
        const char* what;
        std::size_t maxRooms;
        int perAddress;
        std::uint32_t secondAddress;  // of the third room's connect
        bool thirdMade;
    };
    const Case cases[] = {
        {"within both caps", 10, 10, 0x7F000001u, true},
        {"over the cap in all", 2, 10, 0x7F000002u, false},
        {"over the per-address cap", 10, 2, 0x7F000001u, false},
        {"per-address cap, another address", 10, 2, 0x7F000002u, true},
    };
    for (const Case& c : cases) {
        platform::LogCapture log;
        Harness h({.players = 2, .maxRooms = c.maxRooms, .maxFillingPerAddress = c.perAddress, .startTimeout = 5s});
        h.FromClient({0x7F000001u, 40001}, ConnectFrom(1, 1));
        h.FromClient({0x7F000001u, 40002}, ConnectFrom(2, 1));
        h.FromClient({c.secondAddress, 40003}, ConnectFrom(3, 1));
        EXPECT_EQ(h.relay.RoomCount(), c.thirdMade ? 3u : 2u) << c.what;

        // Kept alive but never started: every room ends at the time-out and is forgotten after.
        for (int second = 0; second < 9; ++second) {
            h.FromClient({0x7F000001u, 40001}, KeepAliveFrom(1, 1));
            h.Run(1s);
        }
        EXPECT_TRUE(log.contains("room 1 over (not started in time)")) << c.what;
        EXPECT_EQ(h.relay.RoomCount(), 0u) << c.what;
    }
}

TEST(BattleRelayAbuse, ARoomThatStartedFreesItsAddressForAnother) {
    platform::LogCapture log;
    Harness h({.players = 1, .maxFillingPerAddress = 1});
    h.FromClient(Endpoint::loopback(40001), ConnectFrom(1, 1));  // full at once: loading, no longer filling
    h.FromClient(Endpoint::loopback(40002), ConnectFrom(2, 1));
    EXPECT_EQ(h.relay.RoomCount(), 2u);
}

TEST(BattleRelayAbuse, TheLogIsRateLimitedAndTimeStamped) {
    platform::LogCapture log;
    Harness h({.logLinesPerSecond = 10, .logTimes = true});
    for (int i = 0; i < 1000; ++i) h.FromClient(Endpoint::loopback(40001), KeepAliveFrom(77, 5));
    EXPECT_EQ(log.lines().size(), 10u);
    h.Run(1100ms);
    h.FromClient(Endpoint::loopback(40001), KeepAliveFrom(77, 5));
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_NE(lines[10].find("990 log lines suppressed"), std::string::npos) << lines[10];
    const std::regex stamped(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z .+)");
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, stamped)) << line;
}

TEST(BattleRelayAbuse, AFloodFromStrangersAllocatesNothing) {
    platform::LogCapture log;
    Harness h({.players = 2});
    auto [a, b] = h.StartTwo();
    h.Run(1s);
    const Endpoint stranger = Endpoint::loopback(40999);
    const std::vector<Bytes> flood = {
        KeepAliveFrom(roomKey, a->uid),  // a real player's UID from another endpoint
        KeepAliveFrom(555, 1),
        DataToBytes(eProtocal::battleInput, EncodeBattleInput({{roomKey, b->uid}, 36001})),
        DataToBytes(eProtocal::ack_battleRUDP, EncodeClientAck({{roomKey, a->uid}, 0})),
        DataToBytes(eProtocal::playerSyn, EncodePlayerSyn({{roomKey, a->uid}, 1, 2})),
        DataToBytes(eProtocal::lostFrameData, EncodeLostFrameRequest({{roomKey, a->uid}, {0, 1, 2, 3}})),
        DataToBytes(eProtocal::playerReturnGame, EncodeClientHeader({556, 1})),
        LoadingFrom(roomKey, a->uid, 9, 100),
        ConnectFrom(roomKey, 3),  // the room no longer fills
        Bytes{1, 2, 3},
        Bytes(3000, 7),
        DataToBytes(eProtocal::frameData, Bytes(4, 0)),
    };
    // The first hundred lines of this second are written; the rest is only counted.
    for (int i = 0; i < 200; ++i) h.relay.OnDatagram(stranger, flood[std::size_t(i) % flood.size()], h.now);
    const std::uint64_t before = allocations.load();
    for (int i = 0; i < 12000; ++i) h.relay.OnDatagram(stranger, flood[std::size_t(i) % flood.size()], h.now);
    EXPECT_EQ(allocations.load() - before, 0u);
    EXPECT_GE(h.relay.GetStats().datagramsDropped, 12000u);
}
