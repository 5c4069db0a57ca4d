#pragma once
// What relay-load reads from the system, and the bare echo it compares round trips with.
#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

namespace relayload {

// CLOCK_REALTIME in nanoseconds: the clock of the kernel's receive time stamps (SO_TIMESTAMPNS).
[[nodiscard]] std::int64_t NowNs() noexcept;

// User + system time of a process, in seconds; nullopt when it cannot be read.
[[nodiscard]] std::optional<double> ProcessCpuSeconds(int pid);
// Datagrams dropped so far by the UDP sockets bound to `port` (one per relay thread).
[[nodiscard]] std::optional<std::uint64_t> SocketDrops(std::uint16_t port);

// The q-quantile (0..1) of the samples, which it sorts; 0 for none.
[[nodiscard]] std::int64_t Quantile(std::vector<std::int64_t>& samples, double q);

// A bare UDP echo on a free loopback port, in the shape of a one-thread server loop: poll, receive
// one datagram, send it back. Runs until the stop token is set.
class Echo {
public:
    Echo();
    ~Echo();
    Echo(const Echo&) = delete;
    Echo& operator=(const Echo&) = delete;
    [[nodiscard]] std::uint16_t Port() const noexcept { return port; }
    void Run(std::stop_token stop);

private:
    int fd = -1;
    std::uint16_t port = 0;
};

} // namespace relayload
