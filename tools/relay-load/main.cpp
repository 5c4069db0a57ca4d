// relay-load: a load generator for the battle relay on 127.0.0.1 (README.md beside it). It stops by
// itself: start time-out, then warm-up, then the measuring window.
#include "LoadPlayers.h"
#include "Measure.h"

#include "framework/core/CommandLine.h"

#include <cstdio>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>

using namespace relayload;

namespace {

struct RunOptions {
    LoadOptions load;
    int relayPid = 0;
    int threads = 8;
    double duration = 10.0;
    double warmup = 2.0;
    double startTimeout = 60.0;
};

double Ms(std::int64_t ns) { return double(ns) / 1e6; }

// Prints one line of key=value pairs. Quantile reorders the vectors in place, hence the non-const
// Results; each call selects anew, so the order in which the arguments are evaluated does not
// matter.
void Report(const RunOptions& o, Results& r, int running, int over, std::optional<double> cpu,
            std::optional<std::uint64_t> drops, std::uint64_t relayProbes) {
    const double p99Relay = Ms(Quantile(r.relayRtt, 0.99)), p99Echo = Ms(Quantile(r.echoRtt, 0.99));
    // 0 when no datagrams were expected, which avoids a division by zero.
    const double received = r.frameDatagramsExpected ? double(r.frameDatagrams) / double(r.frameDatagramsExpected) : 0.0;
    // relay_cpu is CPU seconds per second measured: 3.5 s over a 10 s window prints 0.35, and a
    // relay busy on two cores would show about 2.
    std::printf("rooms=%d running=%d over=%d relay_cpu=%s socket_drops_per_s=%s frame_datagrams=%.4f frames_missed=%llu "
                "lateness_p50_ms=%.3f lateness_p99_ms=%.3f lateness_max_ms=%.3f "
                "rtt_p50_ms=%.3f rtt_p99_ms=%.3f echo_rtt_p50_ms=%.3f echo_rtt_p99_ms=%.3f rtt_p99_over_echo_ms=%.3f "
                "probes=%llu probes_lost=%llu echo_probes_lost=%llu send_errors=%llu\n",
                o.load.rooms, running, over, cpu ? std::to_string(*cpu / o.duration).c_str() : "n/a",
                drops ? std::to_string(double(*drops) / o.duration).c_str() : "n/a", received,
                (unsigned long long)r.framesMissed, Ms(Quantile(r.lateness, 0.5)), Ms(Quantile(r.lateness, 0.99)),
                Ms(Quantile(r.lateness, 1.0)), Ms(Quantile(r.relayRtt, 0.5)), p99Relay, Ms(Quantile(r.echoRtt, 0.5)),
                p99Echo, p99Relay - p99Echo, (unsigned long long)relayProbes, (unsigned long long)r.probesLost,
                (unsigned long long)r.echoProbesLost, (unsigned long long)r.sendErrors);
}

} // namespace

int main(int argc, char** argv) {
    RunOptions o;
    int port = 0;
    CLI::App app{"relay-load: drives a battle relay on 127.0.0.1 with rooms of players and measures it"};
    app.add_option("--port", port, "the relay's UDP port on 127.0.0.1")->required()->check(PortRange(1));
    app.add_option("--rooms", o.load.rooms, "rooms")->capture_default_str()->check(CLI::Range(1, 2000));
    app.add_option("--players", o.load.players, "players per room (the relay's --players)")->capture_default_str()->check(CLI::Range(1, 16));
    app.add_option("--relay-pid", o.relayPid, "the relay's process, for its CPU time")->capture_default_str();
    app.add_option("--threads", o.threads, "worker threads")->capture_default_str()->check(CLI::Range(1, 64));
    app.add_option("--duration", o.duration, "seconds measured")->capture_default_str()->check(CLI::Range(1.0, 120.0));
    app.add_option("--warmup", o.warmup, "seconds between every room running and the window")->capture_default_str()->check(CLI::Range(0.0, 60.0));
    app.add_option("--start-timeout", o.startTimeout, "seconds the rooms may take to start")->capture_default_str()->check(CLI::Range(1.0, 300.0));
    app.add_option("--start-rate", o.load.startRate, "rooms connected per second")->capture_default_str()->check(CLI::Range(1.0, 100000.0));
    app.add_option("--probes", o.load.probes, "round-trip probes (and as many of the bare echo)")->capture_default_str()->check(CLI::Range(0, 100));
    app.add_option("--first-room", o.load.firstRoomKey, "the first room key")->capture_default_str()->check(CLI::Range(1, 1 << 30));
    app.add_option("--seed", o.load.seed, "seed of the players' phases and codes")->capture_default_str();
    std::string source = "127.0.0.1";
    app.add_option("--source", source, "the players' source address, in 127.0.0.0/8")->capture_default_str();
    if (const std::optional<int> status = ParseCommandLine(app, argc, argv)) return *status;
    in_addr sourceAddress{};
    if (inet_pton(AF_INET, source.c_str(), &sourceAddress) != 1 || (ntohl(sourceAddress.s_addr) >> 24) != 127) {
        std::fprintf(stderr, "relay-load: --source %s is not a loopback address (127.0.0.0/8)\n", source.c_str());
        return 2;
    }
    o.load.sourceAddress = ntohl(sourceAddress.s_addr);
    o.load.relayPort = std::uint16_t(port);

    // Made before the workers because their echo probes connect to its port.
    Echo echo;
    o.load.echoPort = echo.Port();
    Clocks clocks;
    std::vector<std::unique_ptr<Worker>> workers;
    // Worker t takes rooms t, t + threads and so on: 100 rooms on 8 threads give workers 0 to 3 13
    // rooms each and the others 12. Worker 0 alone carries the echo probes.
    for (int t = 0; t < o.threads; ++t) {
        workers.push_back(std::make_unique<Worker>(o.load, clocks, t, o.threads, t == 0 ? o.load.probes : 0));
        // With the defaults this takes 1000 player sockets, 10 echo sockets and 8 epoll
        // descriptors.
        if (!workers.back()->Ready()) {
            std::fprintf(stderr, "relay-load: cannot open the sockets (descriptor limit?)\n");
            return 1;
        }
    }
    const std::int64_t begin = NowNs();
    // A provisional end that covers the longest start phase, so the workers also stop if the
    // window is never set. It is replaced once the window is known.
    clocks.stopAt = begin + std::int64_t((o.startTimeout + o.warmup + o.duration) * 1e9);
    std::jthread echoThread([&echo](std::stop_token stop) { echo.Run(stop); });
    std::vector<std::jthread> threads;
    // Each thread keeps a reference to an element of `workers`, so that vector must not grow from
    // here on. Being declared later, `threads` is destroyed, and so joined, before the workers.
    for (auto& w : workers) threads.emplace_back([&w] { w->Run(); });

    const std::int64_t startBy = begin + std::int64_t(o.startTimeout * 1e9);
    // When the time runs out the measurement goes ahead with the rooms that did start; the report
    // shows their number beside the number asked for.
    while (clocks.roomsRunning.load() < o.load.rooms && NowNs() < startBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int running = clocks.roomsRunning.load();
    std::fprintf(stderr, "relay-load: %d of %d rooms running after %.1f s\n", running, o.load.rooms, double(NowNs() - begin) / 1e9);
    std::this_thread::sleep_for(std::chrono::duration<double>(o.warmup));
    const std::int64_t windowStart = NowNs();
    // The first readings are taken just before the window opens, so start-up and warm-up are left
    // out. A pid of 0 means no CPU figure.
    const auto cpu0 = o.relayPid ? ProcessCpuSeconds(o.relayPid) : std::nullopt;
    const auto drops0 = SocketDrops(o.load.relayPort);
    // Until this store both window limits are INT64_MAX, so the workers have kept no samples from
    // start-up or warm-up.
    clocks.windowStart = windowStart;
    clocks.windowEnd = windowStart + std::int64_t(o.duration * 1e9);
    clocks.stopAt = clocks.windowEnd + 200000000;  // answers to the window's last sends still count
    std::this_thread::sleep_for(std::chrono::duration<double>(o.duration));
    // Read before the join, so the workers' extra 200 ms after the window does not add to the
    // relay's figures.
    const auto cpu1 = o.relayPid ? ProcessCpuSeconds(o.relayPid) : std::nullopt;
    const auto drops1 = SocketDrops(o.load.relayPort);
    // The results are plain fields written by the worker threads, and lateness is filled in at the
    // end of Run, so they may be read only after this join.
    for (auto& t : threads) t.join();
    // The echo outlives the workers so that their last probes are still answered.
    echoThread.request_stop();

    Results all;
    for (const auto& w : workers) all.Merge(w->GetResults());
    // Answered plus lost; a probe still open when its worker stopped is in neither.
    const std::uint64_t probes = all.relayRtt.size() + all.probesLost;
    std::optional<double> cpu;
    // Both readings are needed for a difference; if either is missing the report prints n/a. The
    // same goes for the drops.
    if (cpu0 && cpu1) cpu = *cpu1 - *cpu0;
    std::optional<std::uint64_t> drops;
    if (drops0 && drops1) drops = *drops1 - *drops0;
    Report(o, all, running, clocks.roomsOver.load(), cpu, drops, probes);
    return 0;
}
