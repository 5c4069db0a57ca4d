#pragma once
// The relay's simulated bad network, for tests: each datagram that passes is lost, duplicated, delayed
// (up to a bound) or held back so that later ones overtake it, by seeded chance. Only loopback peers
// are ever affected; a datagram to or from any other address passes untouched.
#include "framework/net/Frame.h"
#include "platform/net/Socket.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>

class NetSim {
public:
    using Clock = std::chrono::steady_clock;
    struct Options {
        double loss = 0.0;       // 0..1
        double duplicate = 0.0;  // 0..1
        double reorder = 0.0;    // 0..1
        int delayMs = 0;         // each copy waits a random 0..delayMs
        std::uint64_t seed = 1;
        [[nodiscard]] bool active() const noexcept { return loss > 0.0 || duplicate > 0.0 || reorder > 0.0 || delayMs > 0; }
        // The other direction of the same link: the same chances, drawn from the next seed.
        [[nodiscard]] Options reverse() const noexcept {
            Options o = *this;
            o.seed += 1;
            return o;
        }
    };
    struct Datagram {
        platform::net::Endpoint peer;
        Bytes bytes;
    };

    explicit NetSim(Options options);

    // False when the datagram is not simulated (simulation off, or not a loopback peer): the caller
    // delivers it at once. Otherwise it is kept (or lost) and comes out of Release when due.
    bool Push(const platform::net::Endpoint& peer, const Bytes& bytes, Clock::time_point now);
    void Release(Clock::time_point now, const std::function<void(const Datagram&)>& deliver);
    [[nodiscard]] std::optional<Clock::time_point> NextDue() const;

    [[nodiscard]] static bool IsLoopback(const platform::net::Endpoint& e) noexcept { return (e.address >> 24) == 127; }

private:
    double Chance();
    Options options;
    std::mt19937_64 random;
    std::multimap<Clock::time_point, Datagram> held;  // by due time; equal times keep their order
};
