// The lobby server and the battle relay as processes on loopback, joined by their authenticated
// channel: players log in, search, get match-found with the relay's address, play a short battle
// through the relay with scripted inputs, and receive game over with the progress the lobby computed
// and stored; a computer opponent fills a lone player's match after the wait; differing checksums
// bring sync error; a lobby with the wrong secret gets no room from the relay.
#include "servers/relay/RelayTestClient.h"
#include "support/LobbyClient.h"

#include "framework/rules/GameMode.h"
#include "platform/net/Socket.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

using namespace std::chrono_literals;
using namespace lobbytest;
using platform::net::Endpoint;
using platform::net::ReceiveResult;

namespace {

using Clock = RelayTestClient::Clock;

// A scripted battle client on its own UDP socket, for the room the lobby named.
struct UdpPlayer {
    UdpPlayer(std::uint16_t relayPort, std::int32_t key, std::int32_t uid)
        : relay(Endpoint::loopback(relayPort)), client(key, uid, [this](const Bytes& frame) { Send(frame); }) {
        std::string error;
        bound = socket.bind(Endpoint::loopback(0), error);
    }
    void Send(const Bytes& frame) {
        std::string error;
        socket.sendTo(relay, frame, error);
    }
    void Pump() {
        std::array<std::uint8_t, 4096> datagram{};
        for (ReceiveResult r = socket.receiveFrom(datagram, 0ms); r.status == ReceiveResult::Status::data;
             r = socket.receiveFrom(datagram, 0ms))
            if (r.from == relay) client.Receive(std::span(datagram.data(), r.count));
        client.Tick(Clock::now());
    }
    // The battle's result as the client sends it: the outcome it gives each player, 5 kills to its
    // own player and 9 to each other.
    void Result(const std::vector<std::pair<std::int32_t, std::int32_t>>& outcomes) {
        BattleMessages::ResultFields r{.scoreSum = 10, .gameTime = 3, .NoAIPlayersCount = std::int32_t(outcomes.size())};
        for (const auto& [uid, outcome] : outcomes)
            r.entries.push_back({.UID = uid, .outcome = outcome, .kill = uid == client.uid ? 5 : 9});
        const BattleMessages::ClientReliable m{{client.roomKey, client.uid}, client.sendNumber,
                                               std::int32_t(RUDP_Protocal::battleEnd_gameResult), r};
        const Bytes frame = DataToBytes(eProtocal::battleRUDP, BattleMessages::EncodeClientReliable(m));
        client.pending[client.sendNumber++] = frame;
        Send(frame);
    }
    Endpoint relay;
    platform::net::UdpSocket socket;
    bool bound = false;
    RelayTestClient client;
};

// A logged-in player: its lobby connection and, once matched, its battle client.
struct Player {
    Player(std::uint16_t lobbyPort, const std::string& account) : lobby(lobbyPort) {
        lobby.login(account, "pw-" + account);
        if (const auto reply = lobby.next(5000ms)) uid = ByteStreamBuff(reply->_data).Read_Int();
    }
    RawClient lobby;
    std::int32_t uid = 0;
    std::unique_ptr<UdpPlayer> udp;
    std::vector<sSocketData> frames;  // lobby frames received, in order
};

const sSocketData* Got(const Player& p, eProtocal id) {
    for (const sSocketData& f : p.frames)
        if (f._protocallType == id) return &f;
    return nullptr;
}

class LobbyMatch : public ::testing::Test {
protected:
    TempFolder folder{"lobby-match"};
    std::filesystem::path secret = folder.path / "channel-secret";
    std::filesystem::path wrongSecret = folder.path / "other-secret";
    std::vector<std::unique_ptr<Player>> players;

    void SetUp() override {
        std::ofstream(secret) << "test-channel-secret-0123456789\n";
        std::ofstream(wrongSecret) << "some-other-secret-9876543210\n";
    }
    // The channel takes the TCP port of the UDP port's number, which another program may hold: a
    // few tries.
    std::unique_ptr<ServerProcess> StartRelay() {
        std::unique_ptr<ServerProcess> relay;
        for (int attempt = 0; attempt < 3 && (!relay || relay->port == 0); ++attempt)
            relay = std::make_unique<ServerProcess>(
                "battle-relay", std::vector<std::string>{"--channel-secret-file", secret.string(), "--frame-ms", "20"},
                "battle relay on ");
        return relay;
    }
    std::unique_ptr<LobbyProcess> StartLobby(std::uint16_t relayPort, int waitMs, const std::filesystem::path& key) {
        return std::make_unique<LobbyProcess>(
            folder.path / "lobby.db",
            std::vector<std::string>{"--set", "relay.port=" + std::to_string(relayPort), "--set",
                                     "relay.secret-file=" + key.string(), "--set",
                                     "match.computer-wait-ms=" + std::to_string(waitMs)});
    }
    Player& Join(std::uint16_t lobbyPort, const std::string& account) {
        players.push_back(std::make_unique<Player>(lobbyPort, account));
        return *players.back();
    }
    // Pumps every player's lobby connection and battle client until `done` holds or the bound passes.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = 10000ms) {
        const auto end = Clock::now() + bound;
        while (Clock::now() < end) {
            for (auto& p : players) {
                if (auto f = p->lobby.next(1ms)) p->frames.push_back(std::move(*f));
                if (p->udp) p->udp->Pump();
            }
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    // Waits for match-found, checks the relay's address and connects the battle client.
    void Matched(Player& p, std::uint16_t relayPort) {
        ASSERT_TRUE(PumpUntil([&] { return Got(p, eProtocal::findGameSucceed) != nullptr; })) << "match found for " << p.uid;
        ByteStreamBuff body(Got(p, eProtocal::findGameSucceed)->_data);
        const std::int32_t key = body.Read_Int();
        EXPECT_EQ(body.Read_UTF8String(), "127.0.0.1");
        EXPECT_EQ(body.Read_Int(), relayPort);
        p.udp = std::make_unique<UdpPlayer>(relayPort, key, p.uid);
        ASSERT_TRUE(p.udp->bound);
        p.udp->client.Connect("p" + std::to_string(p.uid), 3, Clock::now());
    }
    void Search(Player& p, GameMode mode) {
        ByteStreamBuff body;
        body.Write_Int(std::int32_t(mode));
        p.lobby.send(DataToBytes(eProtocal::findGame, body.ToArray()));
        ASSERT_TRUE(PumpUntil([&] { return Got(p, eProtocal::findGameWaiting) != nullptr; })) << "waiting";
        EXPECT_EQ(ints(Got(p, eProtocal::findGameWaiting)->_data, 1)[0], std::int32_t(mode));
    }
    // Everyone with a battle client loads and plays 30 frames of inputs.
    void Play() {
        std::vector<Player*> in;
        for (auto& p : players)
            if (p->udp) in.push_back(p.get());
        ASSERT_TRUE(PumpUntil([&] {
            for (Player* p : in)
                if (!p->udp->client.block) return false;
            return true;
        })) << "player info";
        for (Player* p : in) p->udp->client.Loaded(Clock::now());
        ASSERT_TRUE(PumpUntil([&] {
            bool all = true;
            for (Player* p : in) {
                p->udp->client.Input(std::uint16_t(p->udp->client.frames.size() % 5 + 1));
                all = all && p->udp->client.Contiguous() >= 30;
            }
            return all;
        })) << "frames";
    }
};

const std::vector<std::int32_t>& GameOver(const Player& p, std::vector<std::int32_t>& out) {
    out = ints(Got(p, eProtocal::gameOver)->_data, 6);
    return out;
}

} // namespace

TEST_F(LobbyMatch, TwoPlayersFindASoloMatchPlayItThroughTheRelayAndGetTheirProgress) {
    const auto relay = StartRelay();
    ASSERT_GT(relay->port, 0);
    const auto lobby = StartLobby(relay->port, 60000, secret);
    ASSERT_GT(lobby->port, 0);
    Player& a = Join(lobby->port, "13811110001");
    Player& b = Join(lobby->port, "13811110002");
    ASSERT_GT(a.uid, 0);
    ASSERT_GT(b.uid, 0);
    Search(a, GameMode::Solo);
    Search(b, GameMode::Solo);
    Matched(a, relay->port);
    Matched(b, relay->port);
    ASSERT_EQ(a.udp->client.roomKey, b.udp->client.roomKey);
    Play();
    const auto& block = *a.udp->client.block;
    EXPECT_EQ(block.PlayersCount, 2);
    EXPECT_EQ(block.NoAIPlayersCount, 2);
    // The search that came first sits on the left (position 0).
    for (const auto& e : block.entries) EXPECT_EQ(e.pos, e.UID == a.uid ? 0 : 1);

    a.udp->client.Syn(20, 777);
    b.udp->client.Syn(20, 777);
    a.udp->Result({{a.uid, 1}, {b.uid, 0}});
    b.udp->Result({{a.uid, 1}, {b.uid, 0}});
    ASSERT_TRUE(PumpUntil([&] { return Got(a, eProtocal::gameOver) && Got(b, eProtocal::gameOver); })) << "game over";
    std::vector<std::int32_t> values;
    // rank, passlv, passExp, lv, exp, coin: a victory and a defeat from an empty profile.
    EXPECT_EQ(GameOver(a, values), (std::vector<std::int32_t>{20, 0, 200, 1, 60, 100}));
    EXPECT_EQ(GameOver(b, values), (std::vector<std::int32_t>{0, 0, 80, 1, 25, 30}));
    EXPECT_FALSE(Got(a, eProtocal::gameSynError));
    EXPECT_TRUE(a.udp->client.roomOvers > 0);

    // The career statistics count the battle, with each player's figures from its own report:
    // rank, win, lose, draw, kill.
    for (const auto& [uid, expected] : {std::pair{a.uid, std::vector<std::int32_t>{20, 1, 0, 0, 5}},
                                        std::pair{b.uid, std::vector<std::int32_t>{0, 0, 1, 0, 5}}}) {
        ByteStreamBuff ask;
        ask.Write_Int(uid);
        a.lobby.send(DataToBytes(eProtocal::refreshPlayerInfo, ask.ToArray()));
        ASSERT_TRUE(PumpUntil([&] { return Got(a, eProtocal::refreshPlayerInfo) != nullptr; }));
        ByteStreamBuff info(Got(a, eProtocal::refreshPlayerInfo)->_data);
        std::vector<std::int32_t> got;
        for (int i = 0; i < 5; ++i) got.push_back(info.Read_Int());
        EXPECT_EQ(got, expected) << uid;
        a.frames.clear();
    }

    // Stored: a new login reads them back (coin, rank, passlv, passExp of the profile).
    RawClient again(lobby->port);
    again.login("13811110001", "pw-13811110001");
    const auto reply = again.next(5000ms);
    ASSERT_TRUE(reply);
    const auto profile = ints(reply->_data, 17);
    EXPECT_EQ(profile[2], 100);
    EXPECT_EQ(profile[3], 20);
    EXPECT_EQ(profile[7], 0);
    EXPECT_EQ(profile[8], 200);
}

TEST_F(LobbyMatch, ALonePlayerGetsAComputerOpponentAfterTheWait) {
    const auto relay = StartRelay();
    const auto lobby = StartLobby(relay->port, 300, secret);
    Player& a = Join(lobby->port, "13811110003");
    ASSERT_GT(a.uid, 0);
    Search(a, GameMode::Solo);
    Matched(a, relay->port);
    Play();
    const auto& block = *a.udp->client.block;
    EXPECT_EQ(block.PlayersCount, 2);
    EXPECT_EQ(block.NoAIPlayersCount, 1);
    ASSERT_EQ(block.entries.size(), 2u);
    for (const auto& e : block.entries) {
        if (e.UID == a.uid) EXPECT_EQ(e.pos, 0);
        else EXPECT_TRUE(e.UID < 0 && e.pos == 1) << e.UID << " at " << e.pos;
    }
    a.udp->Result({{a.uid, 1}});
    ASSERT_TRUE(PumpUntil([&] { return Got(a, eProtocal::gameOver) != nullptr; })) << "game over";
    std::vector<std::int32_t> values;
    EXPECT_EQ(GameOver(a, values), (std::vector<std::int32_t>{20, 0, 200, 1, 60, 100}));
}

TEST_F(LobbyMatch, DifferingChecksumsBringSyncErrorAndNoGameOver) {
    const auto relay = StartRelay();
    const auto lobby = StartLobby(relay->port, 60000, secret);
    Player& a = Join(lobby->port, "13811110004");
    Player& b = Join(lobby->port, "13811110005");
    Search(a, GameMode::Solo);
    Search(b, GameMode::Solo);
    Matched(a, relay->port);
    Matched(b, relay->port);
    Play();
    a.udp->client.Syn(20, 777);
    b.udp->client.Syn(20, 778);
    ASSERT_TRUE(PumpUntil([&] { return Got(a, eProtocal::gameSynError) && Got(b, eProtocal::gameSynError); }))
        << "sync error";
    a.udp->Result({{a.uid, 1}, {b.uid, 0}});
    b.udp->Result({{a.uid, 1}, {b.uid, 0}});
    ASSERT_TRUE(PumpUntil([&] { return a.udp->client.roomOvers > 0 && b.udp->client.roomOvers > 0; }));
    PumpUntil([] { return false; }, 500ms);
    EXPECT_FALSE(Got(a, eProtocal::gameOver));
    EXPECT_FALSE(Got(b, eProtocal::gameOver));
}

TEST_F(LobbyMatch, ALobbyWithTheWrongSecretGetsNoRoom) {
    const auto relay = StartRelay();
    const auto lobby = StartLobby(relay->port, 200, wrongSecret);
    Player& a = Join(lobby->port, "13811110006");
    Search(a, GameMode::Solo);
    EXPECT_FALSE(PumpUntil([&] { return Got(a, eProtocal::findGameSucceed) != nullptr; }, 1500ms));
    // The search is still there and can be cancelled.
    a.lobby.send(DataToBytes(eProtocal::cancelFindGame));
    EXPECT_TRUE(PumpUntil([&] { return Got(a, eProtocal::cancelFindGameSuccessful) != nullptr; }));
}

namespace {

void SendInts(Player& p, eProtocal id, std::initializer_list<std::int32_t> values) {
    ByteStreamBuff body;
    for (std::int32_t v : values) body.Write_Int(v);
    p.lobby.send(DataToBytes(id, body.ToArray()));
}

// The ids and states of a team info or room info body's members (their names, skins and colours
// read past); with `heroes`, their heroes by id.
std::vector<std::pair<std::int32_t, std::int32_t>> Members(ByteStreamBuff& body, int count, bool room,
                                                           std::map<std::int32_t, std::int32_t>* heroes = nullptr) {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (int i = 0; i < count; ++i) {
        const std::int32_t uid = body.Read_Int();
        std::int32_t state = 0;
        if (!room || uid > 0) {
            (void)body.Read_UTF8String();
            const std::int32_t hero = body.Read_Int();
            if (heroes) (*heroes)[uid] = hero;
            for (int k = 0; k < 2; ++k) (void)body.Read_Int();
            state = body.Read_Int();
        }
        out.emplace_back(uid, state);
    }
    EXPECT_EQ(body.Remaining(), 0u);
    return out;
}

} // namespace

TEST_F(LobbyMatch, ATeamSearchesTogetherOnOneSideAndMalformedRequestsAreRefused) {
    const auto relay = StartRelay();
    const auto lobby = StartLobby(relay->port, 300, secret);
    Player& a = Join(lobby->port, "13811110007");
    Player& b = Join(lobby->port, "13811110008");
    Player& c = Join(lobby->port, "13811110009");
    // A cut body and an unknown mode get no answer and leave the connection usable.
    a.lobby.send(DataToBytes(eProtocal::findGame, Bytes{8, 0}));
    SendInts(a, eProtocal::findGame, {99});
    SendInts(b, eProtocal::selectHero, {3, 0, 0});  // the team info shows the hero each member chose
    SendInts(a, eProtocal::inviteFriend, {b.uid});
    ASSERT_TRUE(PumpUntil([&] { return Got(b, eProtocal::inviteFriend) != nullptr; }));
    EXPECT_EQ(ints(Got(b, eProtocal::inviteFriend)->_data, 1)[0], a.uid);
    EXPECT_FALSE(Got(a, eProtocal::findGameWaiting));
    SendInts(b, eProtocal::inviteFriendConfirm, {a.uid});
    ASSERT_TRUE(PumpUntil([&] { return Got(a, eProtocal::teamInfo) && Got(b, eProtocal::teamInfo); }));
    ByteStreamBuff info(Got(b, eProtocal::teamInfo)->_data);
    EXPECT_EQ(info.Read_Int(), a.uid);
    const int count = info.Read_Int();
    std::map<std::int32_t, std::int32_t> heroes;
    EXPECT_EQ(Members(info, count, false, &heroes),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{a.uid, 1}, {b.uid, 1}}));
    EXPECT_EQ(heroes, (std::map<std::int32_t, std::int32_t>{{a.uid, 0}, {b.uid, 3}}));

    SendInts(b, eProtocal::teammateIsReady_new, {12});
    ASSERT_TRUE(PumpUntil([&] { return Got(a, eProtocal::teammateIsReady_new) != nullptr; }));
    EXPECT_EQ(ints(Got(a, eProtocal::teammateIsReady_new)->_data, 2), (std::vector<std::int32_t>{b.uid, 12}));
    SendInts(b, eProtocal::findGame, {std::int32_t(GameMode::Duo)});  // a member does not search
    Search(a, GameMode::Duo);
    ASSERT_TRUE(PumpUntil([&] { return Got(b, eProtocal::findGameWaiting) != nullptr; })) << "the member waits too";
    Search(c, GameMode::Duo);
    Matched(a, relay->port);
    Matched(b, relay->port);
    Matched(c, relay->port);
    ASSERT_TRUE(PumpUntil([&] { return a.udp->client.block && b.udp->client.block && c.udp->client.block; }));
    std::map<std::int32_t, std::int32_t> posOf;
    for (const auto& e : c.udp->client.block->entries) posOf[e.UID] = e.pos;
    // The team on the left, the lone player and a computer player on the right.
    EXPECT_EQ(posOf.at(a.uid), 0);
    EXPECT_EQ(posOf.at(b.uid), 1);
    EXPECT_EQ(posOf.at(c.uid), 2);
    EXPECT_EQ(posOf.at(-1), 3);
}

TEST_F(LobbyMatch, ACustomRoomFillsAndItsMasterStartsTheMatch) {
    const auto relay = StartRelay();
    const auto lobby = StartLobby(relay->port, 60000, secret);
    Player& a = Join(lobby->port, "13811110010");
    Player& b = Join(lobby->port, "13811110011");
    SendInts(a, eProtocal::createRoom, {std::int32_t(GameMode::Solo)});
    ASSERT_TRUE(PumpUntil([&] { return Got(a, eProtocal::roomInfo) != nullptr; }));
    const std::int32_t number = ByteStreamBuff(Got(a, eProtocal::roomInfo)->_data).Read_Int();
    EXPECT_GE(number, 100000);
    a.frames.clear();
    SendInts(b, eProtocal::enterRoom, {number});
    ASSERT_TRUE(PumpUntil([&] { return Got(a, eProtocal::roomInfo) && Got(b, eProtocal::roomInfo); }));
    ByteStreamBuff info(Got(b, eProtocal::roomInfo)->_data);
    EXPECT_EQ(info.Read_Int(), number);
    EXPECT_EQ(info.Read_Int(), std::int32_t(GameMode::Solo));
    EXPECT_EQ(info.Read_Int(), a.uid);
    const int seats = info.Read_Int();
    EXPECT_EQ(Members(info, seats, true), (std::vector<std::pair<std::int32_t, std::int32_t>>{{a.uid, 1}, {b.uid, 1}}));

    SendInts(a, eProtocal::startMyGame, {});  // b is not ready: nothing starts
    SendInts(b, eProtocal::teammateIsReady_new, {0});
    ASSERT_TRUE(PumpUntil([&] { return Got(a, eProtocal::teammateIsReady_new) != nullptr; }));
    EXPECT_FALSE(Got(a, eProtocal::findGameSucceed));
    a.lobby.send(DataToBytes(eProtocal::startMyGame));
    Matched(a, relay->port);
    Matched(b, relay->port);
    EXPECT_EQ(a.udp->client.roomKey, b.udp->client.roomKey);
}
