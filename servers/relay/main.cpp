// battle-relay: the local battle relay. Options and room rules are in servers/README.md.
#include "RelayServer.h"

#include "framework/core/CommandLine.h"
#include "framework/net/BattleMessages.h"
#include "platform/core/StopSignals.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

// Returns 0 after a requested stop, 1 when the server cannot start and 2 when the address does not
// parse; other bad options end with the command line's own status.
int main(int argc, char** argv) {
    std::string address = "127.0.0.1";
    int port = 0;
    RelayServer::Options options;
    options.relay.logTimes = true;
    CLI::App app{"battle-relay: the local battle relay (servers/README.md)"};
    app.add_option("--listen", address, "the IPv4 address to listen on")->capture_default_str();
    app.add_option("--port", port, "the UDP port; 0 picks a free one")->required()->check(PortRange(0));
    app.add_option("--players", options.relay.players, "human players a room waits for")
        ->capture_default_str()->check(CLI::Range(1, int(BattleMessages::maxPlayersCount)));
    // The upper bound is one below the maximum because a room has at least one human; the sum of
    // both options is checked after parsing.
    app.add_option("--computers", options.relay.computers, "computer players seated after the humans of every room")
        ->capture_default_str()->check(CLI::Range(0, int(BattleMessages::maxPlayersCount) - 1));
    app.add_option("--loss", options.net.loss, "simulated: chance that a datagram is lost")
        ->capture_default_str()->check(CLI::Range(0.0, 1.0));
    app.add_option("--duplicate", options.net.duplicate, "simulated: chance that it arrives twice")
        ->capture_default_str()->check(CLI::Range(0.0, 1.0));
    // A chosen copy waits its normal delay, plus delayMs + 5 ms, plus up to 20 ms more: with
    // --delay-ms 10 that is 15 to 45 ms instead of 0 to 10.
    app.add_option("--reorder", options.net.reorder, "simulated: chance that it is held back past the delay bound")
        ->capture_default_str()->check(CLI::Range(0.0, 1.0));
    app.add_option("--delay-ms", options.net.delayMs, "simulated: each datagram waits a random 0 to N ms")
        ->capture_default_str()->check(CLI::Range(0, 10000));
    // Each thread takes two seeds, one per direction: thread i receives with seed + 2i and sends
    // with the next, so seed 5 with two threads uses 5, 6, 7 and 8.
    app.add_option("--net-seed", options.net.seed, "seed of the simulation's generator")
        ->capture_default_str()->check(CLI::Range(std::uint64_t(0), std::uint64_t(0x7FFFFFFF)));
    // Parsed as a plain int that starts from the relay's own default, so the help shows the real
    // value; it is written back as a duration after the checks.
    int frameMs = int(options.relay.frameInterval.count());
    app.add_option("--frame-ms", frameMs, "milliseconds between input frames (tests and local play only)")
        ->capture_default_str()->check(CLI::Range(1, 1000));
    app.add_option("--threads", options.threads, "threads, each owning a share of the rooms")
        ->capture_default_str()->check(CLI::Range(1, 64));
    app.add_option("--max-rooms", options.relay.maxRooms, "rooms the relay holds at most")
        ->capture_default_str()->check(CLI::Range(std::size_t(1), std::size_t(1000000)));
    app.add_option("--max-filling-per-address", options.relay.maxFillingPerAddress,
                   "rooms still filling that one source address may have made")
        ->capture_default_str()->check(CLI::Range(1, 1000000));
    std::string secretFile;
    app.add_option("--channel-secret-file", secretFile,
                   "the lobby channel's shared secret (its first line); with it, rooms come only from the lobby")
        ->check(CLI::ExistingFile);
    app.add_option("--channel-port", options.channelPort, "the lobby channel's TCP port (default: the UDP port's number)")
        ->check(PortRange(1));
    if (const std::optional<int> status = ParseCommandLine(app, argc, argv)) return *status;
    if (!secretFile.empty()) {
        std::ifstream in(secretFile);
        std::getline(in, options.channelSecret);
        // RelayServer takes an empty secret to mean no channel, so without this check an empty
        // file would start a relay that does not wait for the lobby's announcements.
        if (options.channelSecret.size() < 16) {
            std::fprintf(stderr, "battle-relay: the channel secret in %s is shorter than 16 characters\n", secretFile.c_str());
            return commandLineErrorStatus;
        }
    }
    // Each option can be within its own range while the sum is too large: both at their upper
    // bounds make twice the maximum less one.
    if (options.relay.players + options.relay.computers > int(BattleMessages::maxPlayersCount)) {
        std::fprintf(stderr, "battle-relay: --players and --computers make more than %d players\n",
                     int(BattleMessages::maxPlayersCount));
        return commandLineErrorStatus;
    }
    options.relay.frameInterval = std::chrono::milliseconds(frameMs);
    const auto at = platform::net::Endpoint::parse(address, std::uint16_t(port));
    if (!at) {
        std::fprintf(stderr, "battle-relay: bad address %s\n", address.c_str());
        return 2;
    }
    platform::stopOnInterrupt();
    RelayServer server(options);
    std::string error;
    if (!server.Start(*at, error)) {
        std::fprintf(stderr, "battle-relay: cannot listen on %s: %s\n", at->toString().c_str(), error.c_str());
        return 1;
    }
    // The first line of standard output names the address, so that a test can start us on port 0.
    std::printf("battle relay on %s\n", platform::net::Endpoint{at->address, server.Port()}.toString().c_str());
    // Standard output to a pipe is normally block-buffered, so without the flush a waiting test
    // might not see the line while the relay runs.
    std::fflush(stdout);
    platform::waitForStopRequest();
    server.Stop();
    return 0;
}
