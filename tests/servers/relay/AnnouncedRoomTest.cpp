// Rooms the lobby announces over its channel: only their named players join, computer players sit at
// the seats the lobby gave, the results and a checksum mismatch are reported once; and the channel
// itself takes announcements only from a peer that proves the shared secret.
#include "RelayHarness.h"

#include "LobbyChannel.h"

#include "platform/net/Socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace relaytest;

namespace {

// Filled by the callbacks that Announced installs. Each test declares it before its Harness, so it
// is destroyed after the relay that writes into it.
struct Reports {
    std::vector<channel::RoomResult> results;
    std::vector<std::pair<std::int32_t, std::int32_t>> mismatches;
};

// The lambdas keep a reference to the argument, not a copy, so the caller's Reports must live as
// long as the relay holding these options.
BattleRelay::Options Announced(Reports& reports) {
    BattleRelay::Options o;
    o.announcedOnly = true;
    o.onResult = [&reports](const channel::RoomResult& r) { reports.results.push_back(r); };
    o.onMismatch = [&reports](std::int32_t key, std::int32_t frame) { reports.mismatches.emplace_back(key, frame); };
    return o;
}

} // namespace

TEST(AnnouncedRoom, OnlyItsPlayersJoinAndComputersSitWhereTheLobbySaid) {
    Reports reports;
    Harness h(Announced(reports));
    RelayTestClient& stranger = h.Add(666, 40666);
    stranger.Connect("x", 1, h.now);
    h.Run(50ms);
    EXPECT_EQ(h.relay.RoomCount(), 0u) << "no room without an announcement";

    // A seat's position in the list is the player's position in the room, and 0 stands for a
    // computer.
    std::string why;
    // Four seats: 1001 on the left with a computer, 1002 and a computer on the right.
    ASSERT_TRUE(h.relay.Announce({.key = roomKey, .seats = {1001, 0, 1002, 0}}, h.now, why)) << why;
    // The seats differ from the first announcement, so it is the key alone that makes the relay
    // refuse.
    EXPECT_FALSE(h.relay.Announce({.key = roomKey, .seats = {7, 8}}, h.now, why)) << "the key is taken";
    // The first has no human player at all, the second names the same player twice.
    for (const channel::Announcement& bad : {channel::Announcement{.key = 9, .seats = {0, 0}},
                                              channel::Announcement{.key = 10, .seats = {5, 5}}}) {
        // The refusal before this one may have left its text here, so each case has to start empty
        // to show that it gives a reason of its own.
        why.clear();
        EXPECT_FALSE(h.relay.Announce(bad, h.now, why));
        EXPECT_FALSE(why.empty());
    }
    // The room now exists, but 666 is not among its seats, so this second try must not bring a
    // block either.
    stranger.Restart();
    stranger.Connect("x", 1, h.now);
    RelayTestClient& b = h.Add(1002, 40002);
    RelayTestClient& a = h.Add(1001, 40001);
    b.Connect("b", 2, h.now);  // connects first, sits where the lobby put it
    h.Run(50ms);
    a.Connect("a", 1, h.now);
    h.Run(100ms);
    ASSERT_TRUE(a.block && b.block);
    EXPECT_FALSE(stranger.block);
    EXPECT_EQ(a.block->PlayersCount, 4);
    EXPECT_EQ(a.block->NoAIPlayersCount, 2);
    std::map<std::int32_t, std::int32_t> posOf;
    for (const auto& e : a.block->entries) posOf[e.UID] = e.pos;
    // Computers get negative ids counted down in seat order: the 0 in seat 1 becomes -1 and the 0
    // in seat 3 becomes -2, while the humans keep seats 0 and 2 whatever order they connected in.
    EXPECT_EQ(posOf, (std::map<std::int32_t, std::int32_t>{{1001, 0}, {-1, 1}, {1002, 2}, {-2, 3}}));

    a.Loaded(h.now);
    b.Loaded(h.now);
    h.Run(300ms);
    ASSERT_TRUE(a.gameStarted && b.gameStarted);
    // Only a presses anything, so a frame that carries the input must read non-zero, then zero.
    a.Input(5);
    h.Run(100ms);
    // Codes follow the seats: a's input is the first code.
    bool seen = false;
    // Two codes, not four: computers have none. All frames are searched because the one that takes
    // the input depends on timing.
    for (const auto& [f, codes] : b.frames) seen = seen || (codes.size() == 2 && codes[0] != 0 && codes[1] == 0);
    EXPECT_TRUE(seen);

    // Frames 2 and 3 both disagree (10 against 11, then 10 against 12), yet only frame 2 may be
    // reported. The runs above come first because the relay drops checksums of frames it has not
    // made yet.
    a.Syn(2, 10);
    b.Syn(2, 11);
    a.Syn(3, 10);
    b.Syn(3, 12);
    h.Run(20ms);
    ASSERT_EQ(reports.mismatches.size(), 1u) << "once per room";
    EXPECT_EQ(reports.mismatches[0], std::make_pair(roomKey, 2));

    a.Result(h.now);
    b.Result(h.now);
    h.Run(100ms);
    ASSERT_EQ(reports.results.size(), 1u);
    EXPECT_EQ(reports.results[0].key, roomKey);
    ASSERT_EQ(reports.results[0].reports.size(), 2u);
    // Each client reports only its own outcome, so the two reports arrive side by side under their
    // reporters and are not merged.
    for (const auto& r : reports.results[0].reports) {
        ASSERT_EQ(r.outcomes.size(), 1u);
        EXPECT_EQ(r.outcomes[0].uid, r.reporter);
        EXPECT_EQ(r.outcomes[0].outcome, 1);
    }
}

TEST(AnnouncedRoom, ARoomNobodyJoinsEndsWithAnEmptyReport) {
    Reports reports;
    Harness h(Announced(reports));
    std::string why;
    ASSERT_TRUE(h.relay.Announce({.key = roomKey, .seats = {1001, 1002}}, h.now, why));
    // Test clock time, not real waiting. The lobby still gets a result carrying no reports, so it
    // learns that the room has ended.
    h.Run(61s, false);
    ASSERT_EQ(reports.results.size(), 1u);
    EXPECT_TRUE(reports.results[0].reports.empty());
}

TEST(AnnouncedRoom, ChannelCodecRefusesCutAndOutOfRangeBodies) {
    // The values 3 to 8 all differ, so two swapped fields would show. The second outcome gives
    // only uid and outcome and leaves the rest at their defaults.
    const channel::RoomResult result{.key = 5, .reports = {{.reporter = 1, .outcomes = {{1, 1, 3, 4, 5, 6, 7, 8}, {2, 0}}}}};
    const Bytes frame = channel::Encode(result);
    // The decoder takes the body without the frame header. This is a view into frame, which must
    // stay alive and unchanged.
    const std::span<const std::uint8_t> body(frame.begin() + Constants::HEAD_LEN, frame.end());
    const channel::RoomResult back = channel::DecodeRoomResult(body);
    EXPECT_EQ(back.reports.at(0).outcomes.at(1).uid, 2);
    const channel::RoomResult::Outcome& own = back.reports.at(0).outcomes.at(0);
    EXPECT_EQ((std::vector<int>{own.kill, own.assi, own.combo, own.dps, own.post, own.guard}),
              (std::vector<int>{3, 4, 5, 6, 7, 8}));
    // Every proper prefix is tried, from no bytes to one byte short, so no field may be read past
    // the end.
    for (std::size_t cut = 0; cut < body.size(); ++cut)
        EXPECT_THROW((void)channel::DecodeRoomResult(body.first(cut)), channel::ChannelError) << cut;
    // After the key comes the seat count, then the seats: here 17, -1 and 0 as counts, and a count
    // of 1 followed by two seats, which leaves bytes over.
    for (const Bytes& bad : {channel::Writer().Int(1).Int(17).Frame(channel::Id::announce),
                             channel::Writer().Int(1).Int(-1).Frame(channel::Id::announce),
                             channel::Writer().Int(1).Int(0).Frame(channel::Id::announce),
                             channel::Writer().Int(1).Int(1).Int(5).Int(6).Frame(channel::Id::announce)})
        EXPECT_THROW((void)channel::DecodeAnnouncement(std::span(bad).subspan(Constants::HEAD_LEN)), channel::ChannelError);
}

namespace {

// A peer of the channel: reads the challenge and answers it with the proof of `secret`.
struct ChannelPeer {
    // A gtest ASSERT cannot be used in a constructor, so the outcome is kept in connected for the
    // test to check.
    explicit ChannelPeer(std::uint16_t port) {
        std::string error;
        connected = socket.connect(platform::net::Endpoint::loopback(port), 1000ms, error) ==
                    platform::net::TcpSocket::ConnectStatus::connected;
    }
    // Returns the next whole frame, or nothing at the deadline or once the connection has ended;
    // closed tells these apart. TCP may split or join frames, so bytes beyond the returned frame
    // stay in store for the next call. Receiving in 10 ms slices lets the deadline be checked.
    std::optional<sSocketData> Next(std::chrono::milliseconds wait) {
        sSocketData f;
        std::array<std::uint8_t, 1024> chunk{};
        const auto end = std::chrono::steady_clock::now() + wait;
        while (!store.GetData(f)) {
            if (closed || std::chrono::steady_clock::now() > end) return std::nullopt;
            const auto r = socket.receive(chunk, 10ms);
            if (r.status == platform::net::ReceiveResult::Status::data) store.AddBuffer(std::span(chunk.data(), r.count));
            else if (r.status != platform::net::ReceiveResult::Status::timeout) closed = true;
        }
        return f;
    }
    // Must be the first read on a connection, since it takes the next frame as the challenge. A
    // failed ASSERT leaves only this method; the calling test goes on.
    void Prove(const std::string& secret) {
        const auto challenge = Next(2000ms);
        ASSERT_TRUE(challenge);
        ASSERT_EQ(challenge->_data.size(), channel::challengeBytes);
        Send(channel::Writer().Raw(channel::Proof(challenge->_data, secret)).Frame(channel::Id::proof));
    }
    // Errors are ignored because the server may already have closed the connection; the tests
    // judge by what comes back.
    void Send(const Bytes& b) {
        std::string error;
        socket.sendAll(b, error);
    }
    platform::net::TcpSocket socket;
    DataBuffer store{1024};
    bool connected = false, closed = false;
};

} // namespace

TEST(LobbyChannel, TakesAnnouncementsOnlyFromAPeerThatProvesTheSecret) {
    // The callback can run on another thread while the test polls, hence the lock. Both variables
    // are declared before the server, so they outlive it.
    std::mutex lock;
    std::vector<channel::Announcement> got;
    LobbyChannel server("the-right-secret-of-the-test", [&](const channel::Announcement& a) {
        const std::lock_guard guard(lock);
        got.push_back(a);
    });
    std::string error;
    // Port 0 lets the system pick a free port, which the peers then read from Port().
    ASSERT_TRUE(server.Start(platform::net::Endpoint::loopback(0), error)) << error;
    const auto count = [&] {
        const std::lock_guard guard(lock);
        return got.size();
    };
    {
        ChannelPeer wrong(server.Port());
        ASSERT_TRUE(wrong.connected);
        wrong.Prove("not-the-secret-at-all-no");
        // Sent right behind the wrong proof, without waiting for an answer, so it would be taken
        // if the proof were not checked first.
        wrong.Send(channel::Encode(channel::Announcement{.key = 1, .seats = {5, 6}}));
        EXPECT_FALSE(wrong.Next(1000ms));
        EXPECT_TRUE(wrong.closed) << "a wrong proof closes the connection";
    }
    {
        ChannelPeer silent(server.Port());  // one that sends an announcement without any proof
        // Takes the challenge off the stream, so that the next read shows only what the
        // announcement brings.
        silent.Next(1000ms);
        silent.Send(channel::Encode(channel::Announcement{.key = 2, .seats = {5, 6}}));
        EXPECT_FALSE(silent.Next(500ms));
    }
    EXPECT_EQ(count(), 0u);
    ChannelPeer right(server.Port());
    right.Prove("the-right-secret-of-the-test");
    const auto welcome = right.Next(2000ms);
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->_protocallType, eProtocal(std::uint16_t(channel::Id::welcome)));
    // It ends after the key, with no seat count.
    right.Send(channel::Writer().Int(1).Frame(channel::Id::announce));  // a bad one is logged, the channel stays
    right.Send(channel::Encode(channel::Announcement{.key = 3, .seats = {5, 0}}));
    // Polls for at most 200 times 10 ms, two seconds, and stops as soon as the announcement
    // arrives.
    for (int i = 0; i < 200 && count() == 0; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(got[0].key, 3);
    EXPECT_EQ(got[0].seats, (std::vector<std::int32_t>{5, 0}));
    server.Send(channel::Writer().Int(3).Frame(channel::Id::accepted));
    const auto answer = right.Next(2000ms);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->_protocallType, eProtocal(std::uint16_t(channel::Id::accepted)));
}
