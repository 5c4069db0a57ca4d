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

int main(int argc, char** argv) {
    std::string address = "127.0.0.1";
    int port = 1234;
    platform::files::setApplicationName("lobby-server");
    std::filesystem::path db = platform::files::persistentDataPath() / "lobby.db";
    CLI::App app{"lobby-server: the local lobby server (servers/README.md)"};
    app.add_option("--listen", address, "the IPv4 address to listen on")->capture_default_str();
    app.add_option("--port", port, "the TCP port; 0 picks a free one")->capture_default_str()->check(PortRange(0));
    app.add_option("--db", db, "the SQLite database; made with its tables when missing")->capture_default_str();
    if (const std::optional<int> status = ParseCommandLine(app, argc, argv)) return *status;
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
    std::signal(SIGPIPE, SIG_IGN);
    LobbyServer server(std::move(database));
    if (!server.Start(*at)) return 1;
    // The first line of standard output names the address, so that a test can start us on port 0.
    std::printf("lobby server on %s\n", platform::net::Endpoint{at->address, server.Port()}.toString().c_str());
    std::fflush(stdout);
    platform::waitForStopRequest();
    server.Stop();
    return 0;
}
