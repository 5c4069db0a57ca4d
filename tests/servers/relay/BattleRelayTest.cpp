// The relay's rooms in-process on a test clock: a whole match of two scripted clients, the frame
// stream, lost-frame answers, checksum comparison, rejoin, whom it trusts, and the simulated bad
// network delivering every reliable message once and in order.
#include "RelayHarness.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

using namespace std::chrono_literals;
using namespace BattleMessages;
using platform::net::Endpoint;

using relaytest::Harness;
using relaytest::roomKey;

TEST(BattleRelay, PlaysAWholeMatchFromConnectToRoomOver) {
    platform::LogCapture log;
    Harness h;
    auto [a, b] = h.StartTwo();

    // Player info once, in connect order, then both loading reports, then the game start.
    EXPECT_EQ(SubTypes(*a), (std::vector<std::int32_t>{6, 1, 1, 2}));
    EXPECT_EQ(SubTypes(*b), SubTypes(*a));
    ASSERT_TRUE(a->block && b->block);
    EXPECT_EQ(*a->block, *b->block);
    EXPECT_EQ(a->block->PlayersCount, 2);
    EXPECT_EQ(a->block->NoAIPlayersCount, 2);
    EXPECT_EQ(a->block->entries[0].UID, 1001);
    EXPECT_EQ(a->block->entries[0].pos, 0);
    EXPECT_EQ(a->block->entries[0].PlayerName, "甲");
    EXPECT_EQ(a->block->entries[0].HeroName, 3);
    EXPECT_EQ(a->block->entries[0].info.hero_skin[3], "1_2");
    EXPECT_EQ(a->block->entries[1].UID, 1002);
    EXPECT_EQ(a->block->entries[1].pos, 1);
    EXPECT_EQ(std::get<LoadingRelay>(a->accepted[1].payload), (LoadingRelay{1001, 100}));
    EXPECT_EQ(std::get<LoadingRelay>(a->accepted[2].payload), (LoadingRelay{1002, 100}));
    EXPECT_TRUE(a->gameStarted && b->gameStarted);
    EXPECT_TRUE(a->pending.empty() && b->pending.empty());  // every client message acknowledged

    // Inputs: every code a player sent since the previous frame, folded as the client folds them
    // offline, 0 for a player who sent none. A press of A at 90 degrees and a stick move to 180 in
    // the same frame: the press stays, with the new direction (the stick move alone would be 18000).
    h.Run(15ms);
    const std::int32_t before = a->Contiguous();
    a->Input(9002);
    a->Input(18000);
    h.Run(50ms);
    const std::int32_t withInput = a->Contiguous() - 1;
    h.Run(1000ms);
    ASSERT_GT(withInput, 0);
    EXPECT_GE(withInput, before);
    EXPECT_EQ(a->frames.at(withInput), (std::vector<std::uint16_t>{18002, 0}));
    EXPECT_EQ(a->frames.at(withInput + 1), (std::vector<std::uint16_t>{0, 0}));

    // About 20 frames per second, numbered from 0 without gaps, the same for both players; each frame
    // message brings the next frame (with the two before it).
    const std::int32_t count = a->Contiguous();
    EXPECT_GE(count, 20);
    EXPECT_LE(count, 30);
    EXPECT_EQ(std::int32_t(a->frames.size()), count);
    EXPECT_EQ(a->frames, b->frames);
    for (std::size_t i = 0; i < a->newestPerMessage.size(); ++i) ASSERT_EQ(a->newestPerMessage[i], std::int32_t(i));

    a->Syn(1, 77);
    b->Syn(1, 77);
    a->Result(h.now);
    h.Run(100ms);
    EXPECT_EQ(a->roomOvers, 0);  // the exchange waits for every player
    b->Result(h.now);
    h.Run(100ms);
    EXPECT_GE(a->roomOvers, 1);
    EXPECT_GE(b->roomOvers, 1);
    EXPECT_TRUE(a->pending.empty() && b->pending.empty());
    EXPECT_FALSE(log.contains("checksum mismatch"));
    h.Run(3500ms);
    EXPECT_EQ(h.relay.RoomCount(), 0u);
}

TEST(BattleRelay, AnswersLostFrameRequestsFromItsHistory) {
    platform::LogCapture log;
    Harness h({.players = 10, .idleTimeout = 60000ms});
    std::vector<RelayTestClient*> all;
    for (int i = 0; i < 10; ++i) {
        all.push_back(&h.Add(2000 + i, std::uint16_t(41000 + i)));
        all.back()->Connect("p" + std::to_string(i), i, h.now);
    }
    h.Run(50ms);
    for (RelayTestClient* c : all) c->Loaded(h.now);
    h.Run(100ms);
    h.Silence(*all[1]);  // takes no frames and asks for none
    for (int i = 0; i < 10; ++i) {
        all[0]->Input(std::uint16_t(100 + i));
        h.Run(50ms, false);
    }
    h.Run(11000ms - 500ms, false);  // more than 200 frames
    h.Wake(*all[1]);
    RelayTestClient& late = *all[1];
    ASSERT_GE(all[0]->Contiguous(), 210);

    // Some recorded frames, one not made yet and a repeat: the made ones come back, cut into
    // datagrams that the client's 2048-byte store takes.
    std::vector<std::int32_t> ask;
    for (std::int32_t f = 0; f < 199; ++f) ask.push_back(f);
    ask.push_back(100000);
    late.AskLost(ask);
    EXPECT_GT(late.resendMessages, 1);
    EXPECT_LE(late.largestDatagram, 2048u);
    EXPECT_EQ(late.Contiguous(), 199);
    for (std::int32_t f = 0; f < 199; ++f) EXPECT_EQ(late.frames.at(f), all[0]->frames.at(f)) << "frame " << f;
    EXPECT_FALSE(late.frames.contains(100000));
}

TEST(BattleRelay, LogsAChecksumMismatchNamingRoomFrameAndPlayers) {
    platform::LogCapture log;
    Harness h;
    auto [a, b] = h.StartTwo();
    h.Run(2000ms);
    a->Syn(31, 500);
    b->Syn(31, 500);
    EXPECT_FALSE(log.contains("checksum mismatch"));
    a->Syn(1, 10);
    b->Syn(1, 11);
    b->Syn(1, 11);  // a copy is compared once
    EXPECT_EQ(h.relay.GetStats().checksumMismatches, 1u);
    EXPECT_TRUE(log.contains("checksum mismatch in room 4321 at frame 1: uid 1001 has 10, uid 1002 has 11"));
    a->Syn(100000, 1);  // a frame that was not made
    EXPECT_TRUE(log.contains("frame 100000 in room 4321 dropped"));
}

TEST(BattleRelay, RejoinPushesTheFramesMadeSoFarPacedAndIgnoresReplayedChecksums) {
    platform::LogCapture log;
    Harness h({.idleTimeout = 2000ms});
    auto [a, b] = h.StartTwo();
    h.Silence(*b);
    h.Run(60s);  // a minute behind: 1,200 frames
    const std::int32_t made = a->Contiguous();
    ASSERT_GE(made, 1190);

    h.Wake(*b);
    h.Move(*b, Endpoint::loopback(40102));
    b->Restart();
    const std::size_t before = h.sent.size();
    b->Rejoin();
    // At the rejoin: the block; a second later (the client is then in its loading scene) two full
    // 1005 datagrams, the rest a millisecond apart.
    const auto idsSince = [&](std::size_t from) {
        std::vector<eProtocal> ids;
        for (std::size_t i = from; i < h.sent.size(); ++i)
            if (h.sent[i].first == Endpoint::loopback(40102)) ids.push_back(eProtocal(h.sent[i].second[4] | h.sent[i].second[5] << 8));
        return ids;
    };
    EXPECT_EQ(idsSince(before), (std::vector{eProtocal::returnGameInfo_new}));
    h.Run(980ms, false);
    EXPECT_EQ(b->Contiguous(), 0) << "frames pushed before the client could take them";
    // No lost-frame request is sent (the clients do not tick), yet every frame arrives.
    h.Run(80ms, false);  // the test clock steps 10 ms: one push step each
    EXPECT_GE(b->Contiguous(), made);
    EXPECT_LE(b->largestDatagram, 2048u);
    for (std::int32_t f = 0; f < made; ++f) ASSERT_EQ(b->frames[f], a->frames[f]) << "frame " << f;

    // Replaying, b sends checksums of frames far behind: ignored without a line each.
    const std::uint64_t dropped = h.relay.GetStats().datagramsDropped;
    log.clear();
    for (std::int32_t f = 1; f < 400; f += 30) b->Syn(f, 12345);
    EXPECT_EQ(h.relay.GetStats().datagramsDropped, dropped);
    EXPECT_TRUE(log.lines().empty());
}

TEST(BattleRelay, RejoinGetsThePlayerInfoBlockAndTheFrameStream) {
    platform::LogCapture log;
    Harness h({.idleTimeout = 2000ms});
    auto [a, b] = h.StartTwo();
    const PlayerInfoBlock original = *b->block;
    h.Silence(*b);
    h.Run(3000ms);  // b is gone; the frames go on for a, with 0 for b
    EXPECT_TRUE(log.contains("uid 1002 left room 4321"));
    EXPECT_EQ(a->frames.rbegin()->second[1], 0);

    // b comes back from another port as a new process: numbering from 0.
    h.Wake(*b);
    h.Move(*b, Endpoint::loopback(40102));
    b->Restart();
    b->Rejoin();
    ASSERT_EQ(b->rejoinBlocks.size(), 1u);
    EXPECT_EQ(b->rejoinBlocks[0], original);
    h.Run(1500ms);
    EXPECT_EQ(b->Contiguous(), a->Contiguous()) << "the earlier frames came through lost-frame requests";
    EXPECT_EQ(b->frames, a->frames);

    // The old endpoint is no longer the player's, and another host cannot take the place.
    const std::uint64_t dropped = h.relay.GetStats().datagramsDropped;
    h.FromClient(Endpoint::loopback(40002), DataToBytes(eProtocal::battleInput, EncodeBattleInput({{roomKey, 1002}, 9})));
    h.FromClient(*Endpoint::parse("10.1.2.3", 40002), DataToBytes(eProtocal::playerReturnGame, EncodeClientHeader({roomKey, 1002})));
    EXPECT_EQ(h.relay.GetStats().datagramsDropped, dropped + 2);
    EXPECT_TRUE(log.contains("the player is on another address"));

    // The restarted numbering is taken: b's result (its number 0) ends the exchange.
    a->Result(h.now);
    b->Result(h.now);
    h.Run(200ms);
    EXPECT_TRUE(b->pending.empty());
    EXPECT_GE(a->roomOvers, 1);
    EXPECT_GE(b->roomOvers, 1);
}

TEST(BattleRelay, TakesDatagramsOnlyFromTheRoomsPlayers) {
    platform::LogCapture log;
    Harness h;
    auto [a, b] = h.StartTwo();
    const auto dropped = [&] { return h.relay.GetStats().datagramsDropped; };
    struct Case {
        const char* what;
        Endpoint from;
        Bytes datagram;
    };
    const Endpoint stranger = Endpoint::loopback(40999);
    const Bytes input = DataToBytes(eProtocal::battleInput, EncodeBattleInput({{roomKey, 1001}, 9}));
    ClientReliable connect{{roomKey, 1003}, 0, 5, ConnectFields{.PlayerName = "late"}};
    ClientReliable early{{roomKey + 1, 1004}, 3, 5, ConnectFields{.PlayerName = "early"}};
    Bytes longer = input;
    longer.resize(2049);
    Bytes cut = input;
    cut.resize(cut.size() - 1);
    const Case cases[] = {
        {"another player's uid from a stranger", stranger, input},
        {"a connect to a room that has started", stranger, DataToBytes(eProtocal::battleRUDP, EncodeClientReliable(connect))},
        {"a first connect not numbered 0", stranger, DataToBytes(eProtocal::battleRUDP, EncodeClientReliable(early))},
        {"an unknown room", Endpoint::loopback(40001), DataToBytes(eProtocal::pvpKeepAlive, EncodeClientHeader({99, 1001}))},
        {"a frame cut short", Endpoint::loopback(40001), cut},
        {"a datagram longer than the client's store", Endpoint::loopback(40001), longer},
        {"a body shorter than its fields", Endpoint::loopback(40001), DataToBytes(eProtocal::playerSyn, Bytes(9, 0))},
        {"a server-only message", Endpoint::loopback(40001), DataToBytes(eProtocal::frameData, Bytes(8, 0))},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = dropped();
        h.FromClient(c.from, c.datagram);
        EXPECT_EQ(dropped(), before + 1) << c.what;
    }
    EXPECT_EQ(h.relay.RoomCount(), 1u) << "no room made by the early connect";
    h.Run(100ms);
    EXPECT_EQ(a->frames.rbegin()->second[0], 0) << "the stranger's input was not taken";
}

TEST(BattleRelay, AcknowledgesByTheClientsRule) {
    platform::LogCapture log;
    Harness h({.players = 1});
    RelayTestClient& a = h.Add(1001, 40001);
    const auto reliable = [&](std::int32_t number, std::int32_t percent) {
        return DataToBytes(eProtocal::battleRUDP,
                           EncodeClientReliable({{roomKey, 1001}, number, 1, LoadingReport{percent}}));
    };
    a.Connect("solo", 0, h.now);
    ASSERT_EQ(SubTypes(a), (std::vector<std::int32_t>{6}));
    h.FromClient(h.endpoints[a.uid], reliable(2, 100));  // early: neither taken nor acknowledged
    EXPECT_EQ(SubTypes(a), (std::vector<std::int32_t>{6}));
    h.FromClient(h.endpoints[a.uid], reliable(1, 50));   // in order: relayed
    h.FromClient(h.endpoints[a.uid], reliable(1, 50));   // a repeat: acknowledged, not relayed again
    h.FromClient(h.endpoints[a.uid], reliable(0, 0));    // an old connect number: acknowledged only
    EXPECT_EQ(SubTypes(a), (std::vector<std::int32_t>{6, 1}));
    EXPECT_EQ(std::get<LoadingRelay>(a.accepted[1].payload).percent, 50);
    EXPECT_FALSE(a.gameStarted);
    h.FromClient(h.endpoints[a.uid], reliable(2, 100));  // now in order
    EXPECT_EQ(SubTypes(a), (std::vector<std::int32_t>{6, 1, 1, 2}));
}

TEST(BattleRelay, BadNetworkStillDeliversEveryReliableMessageOnceAndInOrder) {
    platform::LogCapture log;
    Harness h({}, {.loss = 0.3, .duplicate = 0.2, .reorder = 0.2, .delayMs = 40, .seed = 7});
    RelayTestClient& a = h.Add(1001, 40001);
    RelayTestClient& b = h.Add(1002, 40002);
    a.Connect("a", 1, h.now);
    b.Connect("b", 2, h.now);
    h.Run(3000ms);
    ASSERT_TRUE(a.block && b.block);
    EXPECT_EQ(*a.block, *b.block);
    a.Loaded(h.now);
    h.Run(2500ms);
    b.Loaded(h.now);
    h.Run(3000ms);
    // The relay took each report once and passed it on once; the clients took them in order.
    EXPECT_EQ(SubTypes(a), (std::vector<std::int32_t>{6, 1, 1, 2}));
    EXPECT_EQ(SubTypes(b), SubTypes(a));
    for (const RelayTestClient* c : {&a, &b}) {
        EXPECT_EQ(std::get<LoadingRelay>(c->accepted[1].payload).UID, 1001);
        EXPECT_EQ(std::get<LoadingRelay>(c->accepted[2].payload).UID, 1002);
    }
    for (int i = 0; i < 20; ++i) {
        a.Input(std::uint16_t(i + 1));
        h.Run(50ms);
    }
    h.Run(2000ms);
    // Every frame made reached both, by the stream or by lost-frame requests.
    EXPECT_GE(a.Contiguous(), 80);
    EXPECT_LE(std::abs(a.Contiguous() - b.Contiguous()), 3);
    const std::int32_t common = std::min(a.Contiguous(), b.Contiguous());
    for (std::int32_t f = 0; f < common; ++f) EXPECT_EQ(a.frames.at(f), b.frames.at(f)) << "frame " << f;
    a.Result(h.now);
    b.Result(h.now);
    h.Run(4000ms);
    EXPECT_TRUE(a.pending.empty() && b.pending.empty());
    EXPECT_GE(a.roomOvers, 1);
    EXPECT_GE(b.roomOvers, 1);
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("result from uid"); }),
              2);
}

TEST(BattleRelay, EndsARoomWhenAllPlayersLeave) {
    platform::LogCapture log;
    Harness h({.idleTimeout = 1000ms, .overLinger = 500ms});
    auto [a, b] = h.StartTwo();
    h.Silence(*a);
    h.Silence(*b);
    h.Run(2000ms);
    EXPECT_TRUE(log.contains("room 4321 over (all players left)"));
    EXPECT_EQ(h.relay.RoomCount(), 0u);
}

TEST(NetSim, SimulatesOnlyLoopbackPeersAndRepeatsItsPattern) {
    const auto now = NetSim::Clock::now();
    const Bytes one{1};
    NetSim off({});
    EXPECT_FALSE(off.Push(Endpoint::loopback(1), one, now));
    NetSim lossy({.loss = 1.0});
    EXPECT_FALSE(lossy.Push(*Endpoint::parse("192.168.0.2", 1), one, now)) << "a non-loopback peer is never touched";
    EXPECT_TRUE(lossy.Push(Endpoint::loopback(1), one, now));
    EXPECT_FALSE(lossy.NextDue()) << "lost";

    const auto pattern = [&](std::uint64_t seed) {
        NetSim sim({.loss = 0.3, .duplicate = 0.3, .reorder = 0.3, .delayMs = 20, .seed = seed});
        for (std::uint8_t i = 0; i < 50; ++i) (void)sim.Push(Endpoint::loopback(1), Bytes{i}, now);
        std::vector<std::uint8_t> order;
        sim.Release(now + 1s, [&](const NetSim::Datagram& d) { order.push_back(d.bytes[0]); });
        return order;
    };
    const std::vector<std::uint8_t> first = pattern(3);
    EXPECT_EQ(first, pattern(3));
    EXPECT_NE(first, pattern(4));
    EXPECT_FALSE(std::is_sorted(first.begin(), first.end())) << "some were overtaken";
    EXPECT_LT(first.size(), 50u * 13 / 10) << "some were lost";
}

// Computer players seated by the relay, as the lobby fills a match: after the humans, each with its
// own id of 0 or below and no more on the wire; the frames carry the humans' codes only.
TEST(BattleRelay, SeatsComputerPlayersAfterTheHumansWithoutCodes) {
    platform::LogCapture log;
    Harness h({.players = 2, .computers = 8});
    auto [a, b] = h.StartTwo();
    ASSERT_TRUE(a->block && b->block);
    EXPECT_EQ(*a->block, *b->block);
    EXPECT_EQ(a->block->NoAIPlayersCount, 2);
    EXPECT_EQ(a->block->PlayersCount, 10);
    ASSERT_EQ(a->block->entries.size(), 10u);
    std::set<std::int32_t> ids;
    for (std::int32_t pos = 0; pos < 10; ++pos) {
        const PlayerEntry& e = a->block->entries[static_cast<std::size_t>(pos)];
        EXPECT_EQ(e.pos, pos);
        ids.insert(e.UID);
        if (pos < 2) continue;
        EXPECT_LE(e.UID, 0);
        EXPECT_EQ(e.PlayerName, "");
    }
    EXPECT_EQ(ids.size(), 10u) << "every entry its own id";
    h.Run(200ms);
    ASSERT_GT(a->Contiguous(), 0);
    EXPECT_EQ(a->frames.at(0).size(), 2u);
}
