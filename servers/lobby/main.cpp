// lobby-server: the local lobby server. Options are in servers/README.md.
#include "LobbyServer.h"

#include "framework/core/CommandLine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/StopSignals.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// Each connection is a descriptor: take the hard limit the system allows.
void raiseDescriptorLimit() {
    // Only the soft limit moves, which needs no privilege. A failure is not fatal: the server goes
    // on with the limit it had.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

// Startup runs from the cheapest check to the listening socket, so a bad option ends the program
// before the database is opened. The exit code is 2 for a bad setting or address, 1 when the
// database or the server cannot start, and 0 after a requested stop.
int main(int argc, char** argv) {
    std::string address = "127.0.0.1";
    int port = 1234;
    platform::files::setApplicationName("lobby-server");
    std::filesystem::path db = platform::files::persistentDataPath() / "lobby.db";
    CLI::App app{"lobby-server: the local lobby server (servers/README.md)"};
    app.add_option("--listen", address, "the IPv4 address to listen on")->capture_default_str();
    app.add_option("--port", port, "the TCP port; 0 picks a free one")->capture_default_str()->check(PortRange(0));
    app.add_option("--db", db, "the SQLite database; made with its tables when missing")->capture_default_str();
    LobbyServerOptions options;
    // The command line parser fills plain numbers, which go back into options as milliseconds
    // after parsing. Starting from the fields' own values keeps the struct's defaults when an
    // option is absent, and shows them in the help.
    std::int64_t idleMs = options.idleTimeout.count(), frameMs = options.frameTimeout.count();
    app.add_option("--max-connections", options.maxConnections, "connections held at most; more are closed at once")
        ->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--idle-timeout-ms", idleMs, "a connection with no whole frame for this long is closed")
        ->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--frame-timeout-ms", frameMs, "a frame begun and not ended within this is closed")
        ->capture_default_str()->check(CLI::PositiveNumber);
    // The upper bound, 1 << 20, is 1048576 bytes.
    app.add_option("--max-request-bytes", options.maxRequestBytes, "a longer request frame closes its connection")
        ->capture_default_str()->check(CLI::Range(64, 1 << 20));
    app.add_option("--hash-workers", options.hashWorkers, "threads that check passwords")
        ->capture_default_str()->check(CLI::Range(1, 64));
    app.add_option("--logins-per-address", options.loginsWaitingPerAddress,
                   "logins of one source address waiting for their password check; more are refused")
        ->capture_default_str()->check(CLI::PositiveNumber);
    std::vector<std::string> settings;
    app.add_option("--set", settings, "a feature's setting as key=value (servers/README.md); may repeat");
    // A status here means the program is to end now with that code; an empty result means go on.
    if (const std::optional<int> status = ParseCommandLine(app, argc, argv)) return *status;
    for (const std::string& setting : settings) {
        // Splits at the first equals sign: "a=b=c" sets a to "b=c", "a=" sets a to an empty value,
        // and "=b" is refused. When a key repeats, the last value stays.
        const std::size_t equals = setting.find('=');
        if (equals == std::string::npos || equals == 0) {
            std::fprintf(stderr, "lobby-server: --set wants key=value, not %s\n", setting.c_str());
            return 2;
        }
        options.settings[setting.substr(0, equals)] = setting.substr(equals + 1);
    }
    options.idleTimeout = std::chrono::milliseconds(idleMs);
    options.frameTimeout = std::chrono::milliseconds(frameMs);
    // The cast to 16 bits relies on the check of --port having bounded the number.
    const auto at = platform::net::Endpoint::parse(address, std::uint16_t(port));
    if (!at) {
        std::fprintf(stderr, "lobby-server: bad address %s:%d\n", address.c_str(), port);
        return 2;
    }
    std::string error;
    std::unique_ptr<LobbyDatabase> database = LobbyDatabase::Open(db, error);
    if (!database) {
        std::fprintf(stderr, "lobby-server: cannot open %s: %s\n", db.string().c_str(), error.c_str());
        return 1;
    }
    platform::stopOnInterrupt();
    // Writing to a connection its peer has closed raises SIGPIPE, which by default ends the
    // process. Ignored, the write fails with an error instead, and only that connection is
    // concerned.
    std::signal(SIGPIPE, SIG_IGN);
    raiseDescriptorLimit();
    LobbyServer server(std::move(database), options);
    if (!server.Start(*at)) return 1;
    // The first line of standard output names the address, so that a test can start us on port 0.
    std::printf("lobby server on %s\n", platform::net::Endpoint{at->address, server.Port()}.toString().c_str());
    // Standard output to a pipe is buffered in full, so without the flush a reader would not see
    // the address while main waits below.
    std::fflush(stdout);
    platform::waitForStopRequest();
    server.Stop();
    return 0;
}
