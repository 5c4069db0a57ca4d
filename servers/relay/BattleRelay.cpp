#include "BattleRelay.h"

#include "RelayDatagram.h"
#include "RelayLog.h"

#include "framework/net/InputMerge.h"

#include <algorithm>
#include <queue>
#include <string>
#include <vector>

using namespace BattleMessages;
using namespace relaywire;

namespace {

// Checksums are compared while they can still arrive: 30 s of frames behind the newest.
constexpr std::int32_t checksumWindow = 600;
// Frames made in one Tick after a stall; the schedule restarts from now beyond that.
constexpr int maxCatchUpFrames = 20;

std::string Text(const platform::net::Endpoint& e) { return e.toString(); }

} // namespace

// ---------------------------------------------------------------------------------------------------
// [State]

struct Pending {
    Bytes frame;
    BattleRelay::TimePoint resendAt;
    int resends = 0;
};

struct Player {
    std::int32_t uid = 0;
    platform::net::Endpoint endpoint;
    ConnectFields connect;
    std::int32_t sendNumber = 0;  // the number our next reliable message to this player gets
    std::int32_t recvNumber = 0;  // the number we expect next from this player
    bool resync = false;          // after a rejoin, the player's next reliable message sets recvNumber
    std::map<std::int32_t, Pending> pending;
    std::uint16_t input = 0;      // the inputs since the last frame, folded as the client folds them offline; 0 is none
    bool loaded = false;
    bool resultIn = false;
    bool gone = false;
    bool deaf = false;      // left with too many messages unacknowledged; back only through a rejoin
    bool verified = false;  // has acknowledged one of our reliable messages
    std::int32_t loadingPercent = -1;
    std::uint64_t bytesIn = 0, bytesOut = 0;  // what the endpoint sent us, what we sent it
    BattleRelay::TimePoint lastHeard;
};

enum class RoomState { filling, loading, running, over };

struct Room {
    std::int32_t key = 0;
    RoomState state = RoomState::filling;
    std::uint32_t creator = 0;  // the address whose connect made it
    BattleRelay::TimePoint createdAt;
    std::vector<Player> players;  // position order
    PlayerInfoBlock block;
    std::vector<std::uint16_t> history;  // frameCount × players codes
    std::int32_t frameCount = 0;
    BattleRelay::TimePoint nextFrameAt;
    BattleRelay::TimePoint overUntil;
    BattleRelay::TimePoint dueAt = BattleRelay::TimePoint::max();  // its entry in the due queue
    std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::int32_t>>> checksums;  // frame -> (uid, sum)

    Player* Find(std::int32_t uid) {
        for (Player& p : players)
            if (p.uid == uid) return &p;
        return nullptr;
    }
    std::vector<std::uint16_t> Codes(std::int32_t frame) const {
        const std::size_t n = players.size();
        const auto at = history.begin() + std::ptrdiff_t(std::size_t(frame) * n);
        return {at, at + std::ptrdiff_t(n)};
    }
};

// A room's next due instant. The queue may hold older entries of a room: an entry counts only while
// it matches the room's dueAt, so a tick touches only the rooms that are due.
struct Due {
    BattleRelay::TimePoint at;
    std::int32_t key;
    bool operator>(const Due& other) const noexcept { return at > other.at; }
};

struct BattleRelay::Impl {
    Options options;
    SendFunction send;
    std::map<std::int32_t, Room> rooms;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due;
    std::map<std::uint32_t, int> fillingBy;  // rooms still filling, by the address that made them
    Stats stats;
    RelayLog logger;
    TimePoint clock{};  // the time of the datagram or tick being handled

    Impl(const Options& o, SendFunction f) : options(o), send(std::move(f)), logger(o.logLinesPerSecond, o.logTimes) {}

    template <class Text> void Log(Text&& text) { logger.Write(clock, std::forward<Text>(text)); }
    template <class Text> void Drop(Text&& why) {
        ++stats.datagramsDropped;
        Log(std::forward<Text>(why));
    }
    // The room is due at `t` at the latest.
    void Schedule(Room& room, TimePoint t) {
        if (t >= room.dueAt) return;
        room.dueAt = t;
        due.push({t, room.key});
    }
    [[nodiscard]] TimePoint NextRoomDue(const Room& room) const;
    [[nodiscard]] bool Stale(const Due& entry) const {
        const auto found = rooms.find(entry.key);
        return found == rooms.end() || found->second.dueAt != entry.at;
    }

    // ---- sending
    void SendFrame(Player& p, const Bytes& frame) {
        ++stats.datagramsOut;
        p.bytesOut += frame.size();
        send(p.endpoint, frame);
    }
    // An endpoint that has acknowledged nothing gets no more than it sent: it may not be the sender.
    void SendPlain(Player& p, const Bytes& frame) {
        if (!p.verified && p.bytesOut + frame.size() > p.bytesIn) {
            ++stats.datagramsWithheld;
            return;
        }
        SendFrame(p, frame);
    }
    void Send(Player& p, eProtocal id, const Bytes& body) { SendPlain(p, DataToBytes(id, body)); }
    void SendReliable(Player& p, ServerReliable m, TimePoint now) {
        if (int(p.pending.size()) >= options.maxUnacknowledged) return Deafen(p);
        m.number = p.sendNumber++;
        const TimePoint resendAt = now + options.resendInterval;
        const Pending& stored = p.pending[m.number] =
            Pending{DataToBytes(eProtocal::battleRUDP, EncodeServerReliable(m)), resendAt};
        SendFrame(p, stored.frame);  // the first copy goes even unverified: the client acknowledges it
    }
    void Deafen(Player& p) {
        p.gone = p.deaf = true;
        p.pending.clear();
        Log([&] { return "uid " + std::to_string(p.uid) + " left (" + std::to_string(options.maxUnacknowledged) +
                         " messages unacknowledged)"; });
    }
    void SendToAll(Room& room, const ServerReliable& m, TimePoint now) {
        for (Player& p : room.players)
            if (!p.gone) SendReliable(p, m, now);
        Schedule(room, now + options.resendInterval);
    }

    // ---- receiving
    void Dispatch(const Endpoint& from, const Cut& frame, std::size_t size, TimePoint now);
    bool MayCreateRoom(const Endpoint& from, std::int32_t key);
    Player* Known(Room*& room, const ClientHeader& head, const Endpoint& from, std::size_t size, const char* what,
                  TimePoint now);
    void OnReliable(const Endpoint& from, std::span<const std::uint8_t> body, std::size_t size, TimePoint now);
    void OnConnect(const Endpoint& from, const ClientReliable& m, std::size_t size, TimePoint now);
    void OnAccepted(Room& room, Player& p, const ClientReliable& m, TimePoint now);
    void OnRejoin(const Endpoint& from, const ClientHeader& head, TimePoint now);
    void OnLostFrames(Room& room, Player& p, const LostFrameRequest& m);
    void OnChecksum(Room& room, const PlayerSyn& m);
    bool Receive(Player& p, std::int32_t number);

    // ---- room life
    void StartLoading(Room& room, TimePoint now);
    void MaybeStartGame(Room& room, TimePoint now);
    void MaybeEndResults(Room& room, TimePoint now);
    void EndRoom(Room& room, TimePoint now, const std::string& why);
    void LeaveFilling(Room& room);
    void MakeFrame(Room& room);
    void TickRoom(Room& room, TimePoint now);
};

BattleRelay::BattleRelay(Options options, SendFunction send) : impl(std::make_unique<Impl>(options, std::move(send))) {}

BattleRelay::~BattleRelay() = default;

std::size_t BattleRelay::RoomCount() const noexcept { return impl->rooms.size(); }
const BattleRelay::Stats& BattleRelay::GetStats() const noexcept { return impl->stats; }
BattleRelay::TimePoint BattleRelay::NextDue() const noexcept {
    return impl->due.empty() ? TimePoint::max() : impl->due.top().at;
}

// ---------------------------------------------------------------------------------------------------
// [Receive]

void BattleRelay::OnDatagram(const Endpoint& from, std::span<const std::uint8_t> datagram, TimePoint now) {
    ++impl->stats.datagramsIn;
    impl->clock = now;
    // The client's own checks: one frame per datagram, a length field of at least the header and at
    // most the datagram, a datagram no longer than the 2048-byte store; bytes after the frame ignored.
    const std::optional<Cut> frame = CutDatagram(datagram);
    if (!frame)
        return impl->Drop([&] {
            return "datagram of " + std::to_string(datagram.size()) + " bytes from " + Text(from) + " holds no whole frame, dropped";
        });
    impl->Dispatch(from, *frame, datagram.size(), now);
}

// Every message but a connect and a rejoin is taken only from a known player's endpoint, which is
// checked on the header alone; only then is the body decoded.
void BattleRelay::Impl::Dispatch(const Endpoint& from, const Cut& frame, std::size_t size, TimePoint now) {
    const std::span<const std::uint8_t> body = frame.body;
    const auto bad = [&] { Drop([&] { return "bad " + ProtocalText(frame.id) + " from " + Text(from) + " dropped"; }); };
    const std::optional<ClientHeader> head = PeekHeader(body);
    if (!head) return bad();
    // The body read with `decode` goes to `handle`, when it decodes and comes from the player.
    Room* room = nullptr;
    const auto known = [&](const char* what, auto decode, auto handle) {
        Player* p = Known(room, *head, from, size, what, now);
        if (!p) return;
        if (const auto m = decode(body)) return handle(*p, *m);
        bad();
    };
    switch (frame.id) {
    case eProtocal::battleRUDP: return OnReliable(from, body, size, now);
    case eProtocal::ack_battleRUDP:
        return known("ack", DecodeClientAck, [&](Player& p, const ClientAck& m) {
            if (p.pending.erase(m.number)) p.verified = true;
        });
    case eProtocal::battleInput:
        return known("input", DecodeBattleInput, [&](Player& p, const BattleInput& m) {
            if (room->state == RoomState::running) p.input = InputMerge::MergeCode(p.input, m.code);
        });
    case eProtocal::pvpKeepAlive: return known("keep-alive", DecodeClientHeader, [](Player&, const ClientHeader&) {});
    case eProtocal::lostFrameData:
        return known("lost-frame request", DecodeLostFrameRequest,
                     [&](Player& p, const LostFrameRequest& m) { OnLostFrames(*room, p, m); });
    case eProtocal::playerReturnGame: return OnRejoin(from, *head, now);
    case eProtocal::playerSyn:
        return known("checksum", DecodePlayerSyn, [&](Player&, const PlayerSyn& m) { OnChecksum(*room, m); });
    default:
        return Drop([&] { return "unexpected " + ProtocalText(frame.id) + " from " + Text(from) + " dropped"; });
    }
}

// The player of the room named in the header, when the datagram comes from that player's endpoint.
// A known player's datagram also counts as a sign of life; in an ended room it is answered with 1010.
Player* BattleRelay::Impl::Known(Room*& room, const ClientHeader& head, const Endpoint& from, std::size_t size,
                                 const char* what, TimePoint now) {
    const auto found = rooms.find(head.roomKey);
    Player* p = found == rooms.end() ? nullptr : found->second.Find(head.UID);
    if (!p || p->endpoint != from) {
        Drop([&] {
            return std::string(what) + " for room " + std::to_string(head.roomKey) + " uid " + std::to_string(head.UID) +
                   " from " + Text(from) + " dropped: not a player of that room";
        });
        return nullptr;
    }
    room = &found->second;
    p->gone = p->deaf;
    p->lastHeard = now;
    p->bytesIn += size;
    if (room->state == RoomState::over) Send(*p, eProtocal::roomOver, {});
    return p;
}

// The client's own rule for reliable messages: the expected number is accepted and acknowledged; a
// repeat of an accepted one is acknowledged with its own number and not handled again; an early one
// is neither, and its sender resends it.
bool BattleRelay::Impl::Receive(Player& p, std::int32_t number) {
    if (p.resync && number >= 0) {
        p.resync = false;
        p.recvNumber = number;
    }
    if (number == p.recvNumber) {
        p.recvNumber += 1;
        Send(p, eProtocal::ack_battleRUDP, EncodeServerAck(number));
        return true;
    }
    if (number >= 0 && number < p.recvNumber) Send(p, eProtocal::ack_battleRUDP, EncodeServerAck(number));
    return false;
}

void BattleRelay::Impl::OnReliable(const Endpoint& from, std::span<const std::uint8_t> body, std::size_t size,
                                   TimePoint now) {
    if (body.size() < 16) return Drop([&] { return "bad battleRUDP from " + Text(from) + " dropped"; });
    const ClientHeader head{ReadInt(body, 0), ReadInt(body, 4)};
    const bool isConnect = RUDP_Protocal(ReadInt(body, 12)) == RUDP_Protocal::battlePre_connectPVP_new;
    const auto found = rooms.find(head.roomKey);
    const bool isPlayer = found != rooms.end() && found->second.Find(head.UID);
    if (isConnect && !isPlayer) {
        if (!MayCreateRoom(from, head.roomKey)) return;
        if (const auto m = DecodeClientReliable(body)) return OnConnect(from, *m, size, now);
        return Drop([&] { return "bad battleRUDP from " + Text(from) + " dropped"; });
    }
    Room* room = nullptr;
    Player* p = Known(room, head, from, size, "reliable message", now);
    if (!p) return;
    const auto m = DecodeClientReliable(body);
    if (!m) return Drop([&] { return "bad battleRUDP from " + Text(from) + " dropped"; });
    if (!Receive(*p, m->number)) return;
    OnAccepted(*room, *p, *m, now);
}

// A connect for a room that is not there may make it, within the caps; one for a room that no longer
// fills is refused before its body is read.
bool BattleRelay::Impl::MayCreateRoom(const Endpoint& from, std::int32_t key) {
    const auto found = rooms.find(key);
    const auto refuse = [&](const char* why) {
        Drop([&] { return "connect to room " + std::to_string(key) + " from " + Text(from) + " dropped: " + why; });
        return false;
    };
    if (found != rooms.end()) return found->second.state == RoomState::filling || refuse("the room is not filling");
    if (rooms.size() >= options.maxRooms) return refuse("the relay holds its most rooms");
    const auto by = fillingBy.find(from.address);
    if (by != fillingBy.end() && by->second >= options.maxFillingPerAddress)
        return refuse("that address has its most rooms filling");
    return true;
}

void BattleRelay::Impl::OnConnect(const Endpoint& from, const ClientReliable& m, std::size_t size, TimePoint now) {
    const std::string who = "connect of uid " + std::to_string(m.head.UID) + " to room " + std::to_string(m.head.roomKey) +
                            " from " + Text(from);
    if (m.head.UID <= 0) return Drop(who + " dropped: a player's UID is above 0");
    if (m.number != 0) return Drop(who + " dropped: numbered " + std::to_string(m.number) + ", expected 0");
    auto found = rooms.find(m.head.roomKey);
    if (found == rooms.end()) {
        found = rooms.emplace(m.head.roomKey, Room{}).first;
        Room& made = found->second;
        made.key = m.head.roomKey;
        made.creator = from.address;
        made.createdAt = now;
        fillingBy[from.address] += 1;
        Log("room " + std::to_string(m.head.roomKey) + " created");
    }
    Room& room = found->second;
    if (room.state != RoomState::filling || int(room.players.size()) >= options.players)
        return Drop(who + " dropped: the room is not filling");
    for (const Player& other : room.players)
        if (other.endpoint == from) return Drop(who + " dropped: that endpoint is another player's");
    Player p;
    p.uid = m.head.UID;
    p.endpoint = from;
    p.connect = std::get<ConnectFields>(m.payload);
    p.lastHeard = now;
    p.bytesIn = size;
    room.players.push_back(std::move(p));
    Player& added = room.players.back();
    Log("uid " + std::to_string(added.uid) + " joined room " + std::to_string(room.key) + " at position " +
        std::to_string(room.players.size() - 1) + " from " + Text(from));
    (void)Receive(added, m.number);
    Schedule(room, NextRoomDue(room));
    if (int(room.players.size()) == options.players) StartLoading(room, now);
}

void BattleRelay::Impl::OnAccepted(Room& room, Player& p, const ClientReliable& m, TimePoint now) {
    if (room.state == RoomState::over) return;
    if (const auto* loading = std::get_if<LoadingReport>(&m.payload)) {
        // Passed on only while the room loads and only as it rises: a repeated report is no news.
        if (room.state != RoomState::loading || loading->percent <= p.loadingPercent) return;
        p.loadingPercent = loading->percent;
        ServerReliable relay{.subType = std::int32_t(RUDP_Protocal::battlePre_loading),
                             .payload = LoadingRelay{p.uid, loading->percent}};
        SendToAll(room, relay, now);
        if (loading->percent >= 100) p.loaded = true;
        MaybeStartGame(room, now);
    } else if (const auto* result = std::get_if<ResultFields>(&m.payload)) {
        if (room.state == RoomState::filling) return;
        p.resultIn = true;
        Log("result from uid " + std::to_string(p.uid) + " in room " + std::to_string(room.key) + ": " +
            std::to_string(result->entries.size()) + " entries, " + std::to_string(result->gameTime) + " s");
        MaybeEndResults(room, now);
    }
}

void BattleRelay::Impl::OnRejoin(const Endpoint& from, const ClientHeader& head, TimePoint now) {
    const auto refuse = [&](const char* why) {
        Drop([&] {
            return "rejoin of uid " + std::to_string(head.UID) + " to room " + std::to_string(head.roomKey) + " from " +
                   Text(from) + " dropped: " + why;
        });
    };
    const auto found = rooms.find(head.roomKey);
    Player* p = found == rooms.end() ? nullptr : found->second.Find(head.UID);
    if (!p) return refuse("not a player of that room");
    Room& room = found->second;
    if (room.state == RoomState::filling) return refuse("the room has not started");
    // The player may come back from another port, not from another host.
    if (from.address != p->endpoint.address) return refuse("the player is on another address");
    p->endpoint = from;
    p->gone = false;
    p->lastHeard = now;
    if (room.state == RoomState::over) return Send(*p, eProtocal::roomOver, {});
    // The block replaces the pre-battle messages still waiting; the player's own numbering may have
    // restarted, so its next reliable message sets what we expect.
    p->pending.clear();
    p->deaf = false;
    p->resync = true;
    p->loaded = true;  // a returning player sends no loading report
    p->input = 0;
    Log("uid " + std::to_string(p->uid) + " rejoined room " + std::to_string(room.key) + " from " + Text(from));
    Send(*p, eProtocal::returnGameInfo_new, EncodePlayerInfoBlock(room.block));
    MaybeStartGame(room, now);
}

void BattleRelay::Impl::OnLostFrames(Room& room, Player& p, const LostFrameRequest& m) {
    if (room.state != RoomState::running && room.state != RoomState::over) return;
    const int n = int(room.players.size());
    const std::size_t perDatagram = (clientDatagramMax - Constants::HEAD_LEN - 4) / ResendFrameBytes(n);
    std::vector<InputFrame> batch;
    const auto flush = [&] {
        if (!batch.empty()) Send(p, eProtocal::resendFrameData, EncodeResendFrameData(batch));
        batch.clear();
    };
    for (std::int32_t f : m.frames) {
        if (f >= room.frameCount) continue;  // not made yet
        batch.push_back({f, room.Codes(f)});
        if (batch.size() == perDatagram) flush();
    }
    flush();
}

void BattleRelay::Impl::OnChecksum(Room& room, const PlayerSyn& m) {
    if (m.frame >= room.frameCount || m.frame < room.frameCount - checksumWindow) {
        Drop("checksum of uid " + std::to_string(m.head.UID) + " for frame " + std::to_string(m.frame) + " in room " +
             std::to_string(room.key) + " dropped: no such recent frame");
        return;
    }
    auto& sums = room.checksums[m.frame];
    for (const auto& [uid, sum] : sums)
        if (uid == m.head.UID) return;  // a copy of one already compared
    if (!sums.empty() && sums.front().second != m.checksum) {
        ++stats.checksumMismatches;
        Log("checksum mismatch in room " + std::to_string(room.key) + " at frame " + std::to_string(m.frame) + ": uid " +
            std::to_string(sums.front().first) + " has " + std::to_string(sums.front().second) + ", uid " +
            std::to_string(m.head.UID) + " has " + std::to_string(m.checksum));
    }
    sums.emplace_back(m.head.UID, m.checksum);
}

// ---------------------------------------------------------------------------------------------------
// [Room life]

void BattleRelay::Impl::LeaveFilling(Room& room) {
    if (room.state != RoomState::filling) return;
    const auto by = fillingBy.find(room.creator);
    if (by != fillingBy.end() && --by->second <= 0) fillingBy.erase(by);
}

void BattleRelay::Impl::StartLoading(Room& room, TimePoint now) {
    LeaveFilling(room);
    room.state = RoomState::loading;
    room.block.NoAIPlayersCount = std::int32_t(room.players.size());
    room.block.PlayersCount = std::int32_t(room.players.size());
    room.block.entries.clear();
    for (std::size_t pos = 0; pos < room.players.size(); ++pos) {
        const Player& p = room.players[pos];
        room.block.entries.push_back({.UID = p.uid, .pos = std::int32_t(pos), .rank = 0,
                                      .PlayerName = p.connect.PlayerName, .HeroName = p.connect.HeroName,
                                      .info = p.connect.info});
    }
    Log("room " + std::to_string(room.key) + " full with " + std::to_string(room.players.size()) + " players, loading");
    SendToAll(room, {.subType = std::int32_t(RUDP_Protocal::battlePre_playerInfo_new), .payload = room.block}, now);
}

void BattleRelay::Impl::MaybeStartGame(Room& room, TimePoint now) {
    if (room.state != RoomState::loading) return;
    for (const Player& p : room.players)
        if (!p.loaded && !p.gone) return;
    room.state = RoomState::running;
    room.nextFrameAt = now;
    Schedule(room, now);
    Log("room " + std::to_string(room.key) + " game start");
    SendToAll(room, {.subType = std::int32_t(RUDP_Protocal::battlePre_gameStart), .payload = GameStart{}}, now);
}

void BattleRelay::Impl::MaybeEndResults(Room& room, TimePoint now) {
    bool anyResult = false;
    for (const Player& p : room.players) {
        if (!p.resultIn && !p.gone) return;
        anyResult = anyResult || p.resultIn;
    }
    if (anyResult) EndRoom(room, now, "results in");
}

void BattleRelay::Impl::EndRoom(Room& room, TimePoint now, const std::string& why) {
    LeaveFilling(room);
    room.state = RoomState::over;
    room.overUntil = now + options.overLinger;
    Schedule(room, room.overUntil);
    Log("room " + std::to_string(room.key) + " over (" + why + ") after " + std::to_string(room.frameCount) + " frames");
    for (Player& p : room.players) {
        p.pending.clear();
        if (!p.gone) Send(p, eProtocal::roomOver, {});
    }
}

// frame 0 goes alone (twice in one 1004), frame 1 with frame 0 (1011), every later frame with the two
// before it (1012): a lost datagram is covered by the next two.
void BattleRelay::Impl::MakeFrame(Room& room) {
    const std::int32_t f = room.frameCount;
    for (Player& p : room.players) {
        room.history.push_back(p.input);
        p.input = 0;
    }
    room.frameCount += 1;
    ++stats.framesSent;
    Bytes body;
    eProtocal id;
    if (f == 0) {
        const InputFrame zero{0, room.Codes(0)};
        body = EncodeFrameData(zero, zero);
        id = eProtocal::frameData;
    } else {
        const std::int32_t first = std::max(0, f - 2);
        std::vector<std::vector<std::uint16_t>> run;
        for (std::int32_t i = first; i <= f; ++i) run.push_back(room.Codes(i));
        body = EncodeFrameRun(first, run);
        id = run.size() == 2 ? eProtocal::frameData2 : eProtocal::frameData3;
    }
    const Bytes frame = DataToBytes(id, body);  // one frame for every player
    for (Player& p : room.players)
        if (!p.gone) SendPlain(p, frame);
}

void BattleRelay::Impl::TickRoom(Room& room, TimePoint now) {
    for (Player& p : room.players) {
        if (!p.gone && now - p.lastHeard > options.idleTimeout) {
            p.gone = true;
            Log("uid " + std::to_string(p.uid) + " left room " + std::to_string(room.key) + " (silent)");
        }
        if (p.gone) continue;
        std::vector<Bytes> resend;  // copied first: a send may be answered before it returns
        for (auto& [number, pending] : p.pending) {
            if (pending.resendAt > now) continue;
            // An endpoint that never acknowledged may not be the sender: a few resends, then none.
            if (!p.verified && pending.resends >= options.unverifiedResends) {
                pending.resendAt = TimePoint::max();
                continue;
            }
            ++pending.resends;
            resend.push_back(pending.frame);
            pending.resendAt = now + options.resendInterval;
        }
        for (const Bytes& frame : resend) SendFrame(p, frame);
    }
    if (room.state == RoomState::over) return;
    if (room.state != RoomState::running && now - room.createdAt >= options.startTimeout)
        return EndRoom(room, now, "not started in time");
    if (std::all_of(room.players.begin(), room.players.end(), [](const Player& p) { return p.gone; }))
        return EndRoom(room, now, "all players left");
    MaybeStartGame(room, now);
    MaybeEndResults(room, now);
    if (room.state != RoomState::running) return;
    for (int made = 0; room.nextFrameAt <= now; ++made) {
        if (room.frameCount >= options.maxFrames) return EndRoom(room, now, "frame limit");
        if (made == maxCatchUpFrames) {
            room.nextFrameAt = now;  // too far behind: restart the schedule
            break;
        }
        MakeFrame(room);
        room.nextFrameAt += options.frameInterval;
    }
    const auto oldest = room.checksums.lower_bound(room.frameCount - checksumWindow);
    room.checksums.erase(room.checksums.begin(), oldest);
}

// The earliest of: the next frame, a resend, a player falling silent, the end of an ended room.
BattleRelay::TimePoint BattleRelay::Impl::NextRoomDue(const Room& room) const {
    if (room.state == RoomState::over) return room.overUntil;
    TimePoint at = room.state == RoomState::running ? room.nextFrameAt : room.createdAt + options.startTimeout;
    for (const Player& p : room.players) {
        if (p.gone) continue;
        at = std::min(at, p.lastHeard + options.idleTimeout + Clock::duration(1));
        for (const auto& [number, pending] : p.pending) at = std::min(at, pending.resendAt);
    }
    return at;
}

void BattleRelay::Tick(TimePoint now) {
    impl->clock = now;
    auto& due = impl->due;
    while (!due.empty() && due.top().at <= now) {
        const Due entry = due.top();
        due.pop();
        if (impl->Stale(entry)) continue;
        const auto found = impl->rooms.find(entry.key);
        Room& room = found->second;
        if (room.state == RoomState::over && now >= room.overUntil) {
            impl->Log("room " + std::to_string(room.key) + " closed");
            impl->rooms.erase(found);
            continue;
        }
        impl->TickRoom(room, now);
        room.dueAt = TimePoint::max();  // entries pushed while it ran are superseded
        impl->Schedule(room, impl->NextRoomDue(room));
    }
    while (!due.empty() && impl->Stale(due.top())) due.pop();
}
