// lobby-server: the local lobby server. Options are in servers/README.md.
#include "LobbyServer.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/StopSignals.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: lobby-server [--listen ADDRESS] [--port PORT] [--db FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string address = "127.0.0.1";
    long port = 1234;
    platform::files::setApplicationName("lobby-server");
    std::filesystem::path db = platform::files::persistentDataPath() / "lobby.db";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--listen" && hasValue) address = argv[++i];
        else if (arg == "--port" && hasValue) port = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--db" && hasValue) db = argv[++i];
        else return usage();
    }
    const auto at = port >= 0 && port <= 65535 ? platform::net::Endpoint::parse(address, std::uint16_t(port)) : std::nullopt;
    if (!at) {
        std::fprintf(stderr, "lobby-server: bad address %s:%ld\n", address.c_str(), port);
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
