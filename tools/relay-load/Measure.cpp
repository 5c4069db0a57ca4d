/*
 * Reads the clock, a process's CPU time and a port's UDP drop count from the system, picks
 * quantiles out of samples, and runs a small echo server. The CPU and drop figures are running
 * totals, so a caller takes two readings and subtracts. The echo gets its port on construction and
 * answers while Run is active on some thread.
 */
#include "Measure.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace relayload {

std::int64_t NowNs() noexcept {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::optional<double> ProcessCpuSeconds(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    // The command name may hold spaces: fields are counted after its closing parenthesis.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // Skips the parenthesis and the space, so the first field read is number 3. Fields 14 and 15
    // are user and system time in clock ticks: 250 + 50 ticks at 100 per second make 3 s.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

std::optional<std::uint64_t> SocketDrops(std::uint16_t port) {
    std::ifstream in("/proc/net/udp");
    std::string line;
    std::getline(in, line);  // the heading
    char wanted[8];
    // The table shows ports as four upper-case hex digits: 20000 becomes ":4E20". With no matching
    // socket the result stays nullopt, not 0.
    std::snprintf(wanted, sizeof wanted, ":%04X", unsigned(port));
    std::optional<std::uint64_t> drops;  // summed: a relay with several threads has a socket each on the port
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local;
        fields >> slot >> local;
        if (local.size() < 5 || local.compare(local.size() - 5, 5, wanted) != 0) continue;
        std::string last, field;
        while (fields >> field) last = field;  // drops is the last column
        drops = drops.value_or(0) + std::stoull(last);
    }
    return drops;
}

std::int64_t Quantile(std::vector<std::int64_t>& samples, double q) {
    if (samples.empty()) return 0;
    const std::size_t at = std::min(samples.size() - 1, std::size_t(q * double(samples.size())));
    std::nth_element(samples.begin(), samples.begin() + std::ptrdiff_t(at), samples.end());
    return samples[at];
}

// Binds to port 0 and asks the kernel which port it chose. On failure the port stays 0, which
// makes the workers create no echo probes.
Echo::Echo() {
    fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&at), size) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) != 0)
        return;
    port = ntohs(at.sin_port);
}

Echo::~Echo() {
    if (fd >= 0) close(fd);
}

void Echo::Run(std::stop_token stop) {
    unsigned char buffer[4096];
    while (!stop.stop_requested()) {
        pollfd p{fd, POLLIN, 0};
        // The 50 ms limit lets the loop notice a stop request when no traffic comes.
        if (poll(&p, 1, 50) <= 0) continue;
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (n > 0) (void)sendto(fd, buffer, std::size_t(n), 0, reinterpret_cast<sockaddr*>(&from), size);
    }
}

} // namespace relayload
