#pragma once
// The relay's rooms and players: the state BattleRelay.cpp (receiving) and BattleRelayRooms.cpp (room
// life, timers) share. Only those two files include it.
#include "BattleRelay.h"

#include "RelayDatagram.h"
#include "RelayLog.h"

#include <algorithm>
#include <map>
#include <queue>
#include <unordered_map>
#include <string>
#include <vector>

namespace relaystate {

using namespace BattleMessages;

// Checksums are compared while they can still arrive: 30 s of frames behind the newest.
inline constexpr std::int32_t checksumWindow = 600;
// Frames made in one Tick after a stall; the schedule restarts from now beyond that.
inline constexpr int maxCatchUpFrames = 20;
// After a rejoin the relay pushes the frames made so far, two full 1005 datagrams every millisecond:
// a minute of frames in a few milliseconds, yet never a burst the client's receive store cannot hold.
inline constexpr int pushDatagramsPerStep = 2;
inline constexpr auto pushStep = std::chrono::milliseconds(1);
inline constexpr auto pushAfterBlock = std::chrono::milliseconds(1000);  // 1013 to the first pushed 1005

inline std::string Text(const platform::net::Endpoint& e) { return e.toString(); }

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
    std::vector<channel::RoomResult::Outcome> outcomes;  // what its result said of each player
    bool gone = false;
    bool deaf = false;      // left with too many messages unacknowledged; back only through a rejoin
    bool verified = false;  // has acknowledged one of our reliable messages
    std::int32_t loadingPercent = -1;
    std::int32_t pushFrom = -1;  // after a rejoin: the next frame pushed to it; -1 when none
    BattleRelay::TimePoint pushAt;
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
    // A room the lobby announced: its seats in position order (0 or below: a computer player).
    bool announced = false;
    std::vector<std::int32_t> seats;
    bool mismatchReported = false;

    [[nodiscard]] int Humans(int unannounced) const {
        if (!announced) return unannounced;
        return int(std::count_if(seats.begin(), seats.end(), [](std::int32_t s) { return s > 0; }));
    }
    [[nodiscard]] int SeatOf(std::int32_t uid) const {
        for (std::size_t i = 0; i < seats.size(); ++i)
            if (seats[i] == uid) return int(i);
        return -1;
    }

    Player* Find(std::int32_t uid) {
        for (Player& p : players)
            if (p.uid == uid) return &p;
        return nullptr;
    }
    // Frames in one 1005: within the client's 2048 bytes and its bound on the count.
    std::size_t FramesPerDatagram() const {
        const std::size_t fit = (clientDatagramMax - Constants::HEAD_LEN - 4) / ResendFrameBytes(int(players.size()));
        return std::min(fit, std::size_t(maxResendFrames));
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

} // namespace relaystate

using namespace relaystate;
using namespace relaywire;

struct BattleRelay::Impl {
    Options options;
    SendFunction send;
    std::unordered_map<std::int32_t, Room> rooms;  // looked up per datagram, never walked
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
    void Push(Room& room, Player& p, TimePoint now);
    void SendFrames(const Room& room, Player& p, std::span<const std::int32_t> frames);
    void OnChecksum(Room& room, const PlayerSyn& m);
    bool Receive(Player& p, std::int32_t number);

    // ---- room life
    void StartLoading(Room& room, TimePoint now);
    void StartAnnounced(Room& room, TimePoint now);
    void MaybeStartGame(Room& room, TimePoint now);
    void MaybeEndResults(Room& room, TimePoint now);
    void EndRoom(Room& room, TimePoint now, const std::string& why);
    void LeaveFilling(Room& room);
    void MakeFrame(Room& room);
    void TickRoom(Room& room, TimePoint now);
};
