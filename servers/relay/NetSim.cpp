#include "NetSim.h"

NetSim::NetSim(Options settings) : options(settings), random(settings.seed) {}

double NetSim::Chance() { return double(random() >> 11) * 0x1.0p-53; }

bool NetSim::Push(const platform::net::Endpoint& peer, const Bytes& bytes, Clock::time_point now) {
    if (!options.active() || !IsLoopback(peer)) return false;
    // Every draw is made for every datagram, so one seed gives one pattern whatever the probabilities.
    const bool lost = Chance() < options.loss;
    const bool twice = Chance() < options.duplicate;
    for (int copy = 0; copy < (twice ? 2 : 1); ++copy) {
        const bool late = Chance() < options.reorder;
        auto wait = std::chrono::microseconds(std::int64_t(Chance() * options.delayMs * 1000.0));
        // Held back past the delay bound, so that datagrams sent after it arrive first.
        if (late) wait += std::chrono::milliseconds(options.delayMs + 5) + std::chrono::microseconds(std::int64_t(Chance() * 20000.0));
        if (!lost) held.emplace(now + wait, Datagram{peer, bytes});
    }
    return true;
}

void NetSim::Release(Clock::time_point now, const std::function<void(const Datagram&)>& deliver) {
    while (!held.empty() && held.begin()->first <= now) {
        const Datagram d = std::move(held.begin()->second);
        held.erase(held.begin());
        deliver(d);
    }
}

std::optional<NetSim::Clock::time_point> NetSim::NextDue() const {
    if (held.empty()) return std::nullopt;
    return held.begin()->first;
}
