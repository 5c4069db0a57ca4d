// The battle relay: the cost of handling one datagram, the capacity of one core in rooms of 10
// players sending 20 inputs per second, and a round trip through the relay on loopback.
#include "BattleRelay.h"
#include "RelayServer.h"

#include "framework/net/BattleMessages.h"
#include "platform/core/Log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <thread>

using namespace std::chrono_literals;
using namespace BattleMessages;
using platform::net::Endpoint;

namespace {

constexpr int roomPlayers = 10;

Bytes Ack(std::int32_t room, std::int32_t uid, std::int32_t number) {
    return DataToBytes(eProtocal::ack_battleRUDP, EncodeClientAck({{room, uid}, number}));
}
Bytes Connect(std::int32_t room, std::int32_t uid) {
    return DataToBytes(eProtocal::battleRUDP,
                       EncodeClientReliable({{room, uid}, 0, 5, ConnectFields{.PlayerName = "p", .HeroName = 1, .info = {}}}));
}
Bytes Loaded(std::int32_t room, std::int32_t uid) {
    return DataToBytes(eProtocal::battleRUDP, EncodeClientReliable({{room, uid}, 1, 1, LoadingReport{100}}));
}
// The acknowledgement of the player-info block, the first reliable message to every player.
Bytes AckBlock(std::int32_t room, std::int32_t uid) { return Ack(room, uid, 0); }
// Acknowledgements of everything before the game runs: the block, ten loading relays, the game start.
void AckAll(BattleRelay& relay, int room, BattleRelay::TimePoint now);
Endpoint PlayerEndpoint(int room, int i) { return {0x7F000001u + std::uint32_t(room), std::uint16_t(20000 + i)}; }

void AckAll(BattleRelay& relay, int room, BattleRelay::TimePoint now) {
    for (int i = 0; i < roomPlayers; ++i)
        for (std::int32_t n = 1; n <= roomPlayers + 1; ++n) relay.OnDatagram(PlayerEndpoint(room, i), Ack(room, 1000 + i, n), now);
}

// `rooms` rooms of 10 players, connected, loaded and running, on the relay's own clock.
void StartRooms(BattleRelay& relay, int rooms, BattleRelay::TimePoint now) {
    for (int r = 0; r < rooms; ++r) {
        for (int i = 0; i < roomPlayers; ++i) relay.OnDatagram(PlayerEndpoint(r, i), Connect(r, 1000 + i), now);
        for (int i = 0; i < roomPlayers; ++i) relay.OnDatagram(PlayerEndpoint(r, i), AckBlock(r, 1000 + i), now);
        for (int i = 0; i < roomPlayers; ++i) relay.OnDatagram(PlayerEndpoint(r, i), Loaded(r, 1000 + i), now);
        AckAll(relay, r, now);
    }
    relay.Tick(now);
}

void BM_RelayInputDatagram(benchmark::State& state) {
    platform::LogCapture quiet;
    BattleRelay relay({.players = roomPlayers, .idleTimeout = 3600s}, [](const Endpoint&, const Bytes&) {});
    const auto now = BattleRelay::Clock::now();
    StartRooms(relay, 1, now);
    const Bytes input = DataToBytes(eProtocal::battleInput, EncodeBattleInput({{0, 1003}, 36100}));
    for (auto _ : state) relay.OnDatagram(PlayerEndpoint(0, 3), input, now);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RelayInputDatagram);

// One simulated second of `rooms` rooms: every player sends 20 inputs and a keep-alive, every room
// makes 20 frames for its 10 players. Real time per simulated second gives the rooms one core holds.
// Staggered (the second argument 1): rooms start and players send at random phases within the 50 ms
// frame, as real clients do; aligned (0): everything at one instant, for comparison. Tick runs after
// every datagram, as the socket loop does.
void BM_RelayCapacity(benchmark::State& state) {
    platform::LogCapture quiet;
    const int rooms = int(state.range(0));
    const bool staggered = state.range(1) != 0;
    std::uint64_t sent = 0;
    BattleRelay relay({.players = roomPlayers, .idleTimeout = 3600s}, [&sent](const Endpoint&, const Bytes&) { ++sent; });
    std::mt19937 random(7);
    const auto phase = [&] { return staggered ? int(random() % 50) : 0; };  // ms within the frame
    auto now = BattleRelay::Clock::now();
    // Rooms start in the order of their phases, each at its own instant.
    std::vector<std::pair<int, int>> starts;  // (phase, room)
    for (int r = 0; r < rooms; ++r) starts.emplace_back(phase(), r);
    std::sort(starts.begin(), starts.end());
    for (const auto& [at, r] : starts) {
        const auto t = now + std::chrono::milliseconds(at);
        for (int i = 0; i < roomPlayers; ++i) relay.OnDatagram(PlayerEndpoint(r, i), Connect(r, 1000 + i), t);
        for (int i = 0; i < roomPlayers; ++i) relay.OnDatagram(PlayerEndpoint(r, i), AckBlock(r, 1000 + i), t);
        for (int i = 0; i < roomPlayers; ++i) relay.OnDatagram(PlayerEndpoint(r, i), Loaded(r, 1000 + i), t);
        AckAll(relay, r, t);
        relay.Tick(t);
    }
    now += 50ms;
    struct Sender {
        int phase;
        Endpoint from;
        Bytes input, alive;
    };
    std::vector<std::vector<Sender>> byPhase(50);  // senders by their millisecond within the frame
    for (int r = 0; r < rooms; ++r)
        for (int i = 0; i < roomPlayers; ++i) {
            const int at = phase();
            byPhase[std::size_t(at)].push_back(
                {at, PlayerEndpoint(r, i), DataToBytes(eProtocal::battleInput, EncodeBattleInput({{r, 1000 + i}, std::uint16_t(i + 1)})),
                 DataToBytes(eProtocal::pvpKeepAlive, EncodeClientHeader({r, 1000 + i}))});
        }
    for (auto _ : state) {
        for (int ms = 0; ms < 1000; ++ms) {
            now += 1ms;
            relay.Tick(now);
            for (const Sender& s : byPhase[std::size_t(ms % 50)]) {
                relay.OnDatagram(s.from, s.input, now);
                relay.Tick(now);
                if (ms < 50) relay.OnDatagram(s.from, s.alive, now);
            }
        }
    }
    state.counters["rooms"] = rooms;
    state.counters["datagrams_out_per_s"] = benchmark::Counter(double(sent), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * rooms * roomPlayers * 21);
}
BENCHMARK(BM_RelayCapacity)
    ->ArgNames({"rooms", "staggered"})
    ->Args({100, 0})->Args({100, 1})->Args({1000, 0})->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

// A reliable message that the relay has taken already, sent again: the relay answers it with its
// acknowledgement. Round trip on loopback through the relay's socket loop, against a bare echo.
void BM_RelayLoopbackRoundTrip(benchmark::State& state) {
    platform::LogCapture quiet;
    RelayServer server({.relay = {.players = 2, .idleTimeout = 3600s}, .net = {}});
    std::string error;
    if (!server.Start(Endpoint::loopback(0), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform::net::UdpSocket socket;
    (void)socket.bind(Endpoint::loopback(0), error);
    const Endpoint relay = Endpoint::loopback(server.Port());
    std::array<std::uint8_t, 4096> in{};
    (void)socket.sendTo(relay, Connect(9, 1000), error);
    (void)socket.receiveFrom(in, 1000ms);  // its acknowledgement
    const Bytes repeat = Connect(9, 1000);
    for (auto _ : state) {
        (void)socket.sendTo(relay, repeat, error);
        const auto r = socket.receiveFrom(in, 1000ms);
        if (r.status != platform::net::ReceiveResult::Status::data) state.SkipWithError("no acknowledgement");
    }
}
BENCHMARK(BM_RelayLoopbackRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LoopbackEchoRoundTrip(benchmark::State& state) {
    platform::net::UdpSocket echo, socket;
    std::string error;
    (void)echo.bind(Endpoint::loopback(0), error);
    (void)socket.bind(Endpoint::loopback(0), error);
    std::jthread echoer([&echo](std::stop_token stop) {
        std::array<std::uint8_t, 4096> buf{};
        while (!stop.stop_requested()) {
            const auto r = echo.receiveFrom(buf, 50ms);
            std::string e;
            if (r.status == platform::net::ReceiveResult::Status::data) (void)echo.sendTo(r.from, std::span(buf.data(), r.count), e);
        }
    });
    const Bytes datagram = Connect(9, 1000);
    std::array<std::uint8_t, 4096> in{};
    for (auto _ : state) {
        (void)socket.sendTo(echo.localEndpoint(), datagram, error);
        (void)socket.receiveFrom(in, 1000ms);
    }
}
BENCHMARK(BM_LoopbackEchoRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
