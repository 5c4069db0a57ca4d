#pragma once
// The local channel between the lobby server and the battle relay, over TCP on loopback: frames of
// the game's own format (int32 length, uint16 id, body of int32 fields). The relay listens; the lobby
// connects and proves it knows the shared secret: the relay sends a fresh random challenge, the lobby
// answers SHA-256(tag, challenge, secret), and the relay compares in constant time. Only then are
// rooms announced (lobby to relay) and results reported (relay to lobby). Both ends read every body
// strictly: a field cut short or a count out of range throws ChannelError and closes the channel.
#include "framework/net/Frame.h"
#include "platform/crypto/Crypto.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace channel {

enum class Id : std::uint16_t {
    challenge = 1,     // relay: 32 random bytes
    proof = 2,         // lobby: 32 bytes
    announce = 3,      // lobby: room key, seat count, one id per seat (0 or below: a computer player)
    accepted = 4,      // relay: room key
    refused = 5,       // relay: room key
    result = 6,        // relay: room key, reports (see RoomResult)
    mismatch = 7,      // relay: room key, frame
    welcome = 8,       // relay: the proof was right (no body)
};

inline constexpr std::size_t challengeBytes = 32;
inline constexpr int maxSeats = 16;
inline constexpr std::size_t maxFrameBytes = 64 * 1024;

class ChannelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The answer to a challenge: only a holder of the secret can make it, and it is new every time.
inline Bytes Proof(std::span<const std::uint8_t> challenge, std::string_view secret) {
    Bytes input;
    const std::string_view tag = "lobby-relay channel v1";
    input.insert(input.end(), tag.begin(), tag.end());
    input.insert(input.end(), challenge.begin(), challenge.end());
    input.insert(input.end(), secret.begin(), secret.end());
    return platform::crypto::sha256(input);
}

class Writer {
public:
    Writer& Int(std::int32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
        return *this;
    }
    Writer& Raw(std::span<const std::uint8_t> b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    [[nodiscard]] Bytes Frame(Id id) const { return DataToBytes(eProtocal(std::uint16_t(id)), bytes); }

private:
    Bytes bytes;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> body) : data(body) {}
    std::int32_t Int() {
        if (data.size() - at < 4) throw ChannelError("a channel message ends inside a number");
        std::uint32_t u = 0;
        for (std::size_t i = 0; i < 4; ++i) u |= std::uint32_t(data[at + i]) << (8 * i);
        at += 4;
        return std::int32_t(u);
    }
    // A count of at least 0 and at most `max`.
    int Count(int max) {
        const std::int32_t n = Int();
        if (n < 0 || n > max) throw ChannelError("a channel count of " + std::to_string(n) + " out of range");
        return n;
    }
    std::span<const std::uint8_t> Raw(std::size_t n) {
        if (data.size() - at < n) throw ChannelError("a channel message cut short");
        const auto out = data.subspan(at, n);
        at += n;
        return out;
    }
    void End() const {
        if (at != data.size()) throw ChannelError("bytes after the end of a channel message");
    }

private:
    std::span<const std::uint8_t> data;
    std::size_t at = 0;
};

// A room the lobby has decided: seats in position order; an id of 0 or below is a computer player.
struct Announcement {
    std::int32_t key = 0;
    std::vector<std::int32_t> seats;
};

inline Bytes Encode(const Announcement& a) {
    Writer w;
    w.Int(a.key).Int(std::int32_t(a.seats.size()));
    for (std::int32_t s : a.seats) w.Int(s);
    return w.Frame(Id::announce);
}
inline Announcement DecodeAnnouncement(std::span<const std::uint8_t> body) {
    Reader r(body);
    Announcement a;
    a.key = r.Int();
    const int n = r.Count(maxSeats);
    if (n < 1) throw ChannelError("a room without seats");
    for (int i = 0; i < n; ++i) a.seats.push_back(r.Int());
    r.End();
    return a;
}

// What the players of an ended room reported: for each reporting player, the outcome it gave each
// player (1 win, 0 loss, 2 draw).
struct RoomResult {
    struct Outcome {
        std::int32_t uid = 0;
        std::int32_t outcome = 0;
        // The player's figures as the report gives them, for the career statistics.
        std::int32_t kill = 0, assi = 0, combo = 0, dps = 0, post = 0, guard = 0;
    };
    struct Report {
        std::int32_t reporter = 0;
        std::vector<Outcome> outcomes;
    };
    std::int32_t key = 0;
    std::vector<Report> reports;
};

inline Bytes Encode(const RoomResult& result) {
    Writer w;
    w.Int(result.key).Int(std::int32_t(result.reports.size()));
    for (const auto& report : result.reports) {
        w.Int(report.reporter).Int(std::int32_t(report.outcomes.size()));
        for (const auto& o : report.outcomes)
            w.Int(o.uid).Int(o.outcome).Int(o.kill).Int(o.assi).Int(o.combo).Int(o.dps).Int(o.post).Int(o.guard);
    }
    return w.Frame(Id::result);
}
inline RoomResult DecodeRoomResult(std::span<const std::uint8_t> body) {
    Reader r(body);
    RoomResult result;
    result.key = r.Int();
    const int reports = r.Count(maxSeats);
    for (int i = 0; i < reports; ++i) {
        RoomResult::Report report;
        report.reporter = r.Int();
        const int n = r.Count(maxSeats);
        for (int k = 0; k < n; ++k) {
            RoomResult::Outcome o;
            o.uid = r.Int();
            o.outcome = r.Int();
            for (std::int32_t* v : {&o.kill, &o.assi, &o.combo, &o.dps, &o.post, &o.guard}) *v = r.Int();
            report.outcomes.push_back(o);
        }
        result.reports.push_back(std::move(report));
    }
    r.End();
    return result;
}

} // namespace channel
