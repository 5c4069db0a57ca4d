#pragma once
// The players of relay-load: one UDP socket each, connected to the relay on 127.0.0.1, driven by a
// few worker threads. Each worker owns whole rooms, so a room's lateness is measured in one place.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace relayload {

struct LoadOptions {
    std::uint16_t relayPort = 0;
    std::uint16_t echoPort = 0;   // the bare echo the probes are compared with; 0 for none
    int rooms = 100;
    int players = 10;             // per room
    std::int32_t firstRoomKey = 100000;
    int probes = 10;              // players that time round trips, and as many echo probes
    double startRate = 200.0;     // rooms connected per second
    std::uint64_t seed = 1;
    // The players' source address (host order), in 127.0.0.0/8: loopback gives each address its own
    // ephemeral ports, so processes on different addresses are not bound by one address's port range.
    std::uint32_t sourceAddress = 0x7F000001;
};

// Set by the main thread, read by the workers: samples are kept only inside [windowStart, windowEnd).
struct Clocks {
    std::atomic<std::int64_t> windowStart{INT64_MAX};
    std::atomic<std::int64_t> windowEnd{INT64_MAX};
    std::atomic<std::int64_t> stopAt{INT64_MAX};
    std::atomic<int> roomsRunning{0};  // rooms whose every player has the game start
    std::atomic<int> roomsOver{0};     // rooms where some player got room over (1010)
};

struct Results {
    std::vector<std::int64_t> lateness;   // ns, per frame datagram
    std::vector<std::int64_t> relayRtt;   // ns
    std::vector<std::int64_t> echoRtt;    // ns
    std::uint64_t frameDatagrams = 0;     // received in the window
    std::uint64_t frameDatagramsExpected = 0;
    std::uint64_t framesMissed = 0;       // frame numbers no datagram carried
    std::uint64_t probesLost = 0, echoProbesLost = 0;
    std::uint64_t sendErrors = 0;
    void Merge(const Results& other);
};

class Worker {
public:
    // Rooms `first`, `first + step`, ... below options.rooms; `echoProbes` probes of the echo.
    Worker(const LoadOptions& options, Clocks& clocks, int first, int step, int echoProbes);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    [[nodiscard]] bool Ready() const noexcept;  // every socket made
    void Run();                                 // until clocks.stopAt
    [[nodiscard]] const Results& GetResults() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace relayload
