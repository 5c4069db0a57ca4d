#pragma once
// A ping to an IPv4 address: one ICMP echo request sent at construction; isDone() looks for the reply
// without blocking, so the battle display can ask once per frame. Uses the unprivileged ICMP datagram
// socket, or a raw one
// where only that is allowed; where neither is, the ping is done at once with time() -1.
#include <chrono>
#include <cstdint>
#include <string>

namespace platform::net {

class Ping {
public:
    explicit Ping(const std::string& ip, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
    ~Ping();
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    [[nodiscard]] bool isDone();
    [[nodiscard]] int time() const noexcept { return roundTripMs; }  // milliseconds; -1: no answer

private:
    int fd = -1;
    bool raw = false;
    bool done = false;
    int roundTripMs = -1;
    std::uint16_t sequence = 0;
    std::chrono::steady_clock::time_point sent;
    std::chrono::milliseconds timeout;
};

} // namespace platform::net
