#pragma once
// The battle relay's rooms, without sockets: datagrams in (OnDatagram), the timers (Tick), datagrams
// out through the send function. One thread drives it; time is given by the caller, so tests and
// benchmarks run it on their own clock. Room rules and options are in servers/README.md.
//
// Trust: every datagram is cut with the client's own frame checks and its body decoded defensively; a
// datagram for a room is taken only from the endpoint of a known player of that room carrying that
// player's UID, except a connect (sub-type 5) while the room is filling and a rejoin (1007). The
// sender is checked on the header before the body is decoded. Abuse is bounded by the Options below:
// unacknowledged messages per player, what an endpoint that never acknowledged may receive, rooms in
// all and per address, the start time-out, and the log's lines per second.
#include "ChannelWire.h"

#include "framework/net/BattleMessages.h"
#include "platform/net/Socket.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>

class BattleRelay {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    using Endpoint = platform::net::Endpoint;

    struct Options {
        int players = 2;  // human players a room waits for before it starts
        int computers = 0;  // computer players seated after the humans of every room, as the lobby fills a match
        std::chrono::milliseconds frameInterval{50};    // 20 input frames per second
        std::chrono::milliseconds resendInterval{500};  // reliable messages until acknowledged
        std::chrono::milliseconds idleTimeout{10000};   // a player silent this long has left
        std::chrono::milliseconds overLinger{3000};     // an ended room answers its players with 1010 this long
        std::int32_t maxFrames = 20 * 60 * 60 * 2;      // two hours of frames; the room ends there
        // Abuse bounds.
        int maxUnacknowledged = 64;   // reliable messages one player may leave unacknowledged; beyond, it has left
        int unverifiedResends = 3;    // resends of a message to an endpoint that has acknowledged nothing yet
        std::size_t maxRooms = 4096;  // rooms in all
        int maxFillingPerAddress = 64;  // rooms still filling that connects from one address made
        std::chrono::milliseconds startTimeout{60000};  // a room not started this long after it was made ends
        int logLinesPerSecond = 100;  // beyond, lines are counted and the count written a second later
        bool logTimes = false;        // each log line starts with the UTC time
        // With the lobby's channel: rooms are made only by Announce, and their ends and checksum
        // mismatches are reported here (on the thread that drives the relay).
        bool announcedOnly = false;
        std::function<void(const channel::RoomResult&)> onResult{};
        std::function<void(std::int32_t key, std::int32_t frame)> onMismatch{};
    };
    struct Stats {
        std::uint64_t datagramsIn = 0;
        std::uint64_t datagramsDropped = 0;  // refused: broken frame, bad body, unknown sender
        std::uint64_t datagramsOut = 0;
        std::uint64_t datagramsWithheld = 0;  // not sent: the endpoint acknowledged nothing and sent us less
        std::uint64_t framesSent = 0;        // input frames made (once per room, not per player)
        std::uint64_t checksumMismatches = 0;
    };
    using SendFunction = std::function<void(const Endpoint& to, const Bytes& frame)>;

    BattleRelay(Options options, SendFunction send);
    ~BattleRelay();
    BattleRelay(const BattleRelay&) = delete;
    BattleRelay& operator=(const BattleRelay&) = delete;

    void OnDatagram(const Endpoint& from, std::span<const std::uint8_t> datagram, TimePoint now);
    // A room the lobby decided: its seats in position order (ids of 0 or below are computer players).
    // Only the named players may join it. False with `why` when the key is taken or the room invalid.
    bool Announce(const channel::Announcement& room, TimePoint now, std::string& why);
    // Frames, resends, departures and ended rooms that are due by `now`. Cheap when nothing is due.
    void Tick(TimePoint now);
    // When Tick next has work to do.
    [[nodiscard]] TimePoint NextDue() const noexcept;

    [[nodiscard]] std::size_t RoomCount() const noexcept;
    [[nodiscard]] const Stats& GetStats() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
