// battle-relay: the local battle relay. Options and room rules are in servers/README.md.
#include "RelayServer.h"

#include "framework/net/BattleMessages.h"
#include "platform/core/StopSignals.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: battle-relay [--listen ADDRESS] [--port PORT] [--players N]\n"
                 "                    [--loss P] [--duplicate P] [--reorder P] [--delay-ms N] [--net-seed S]\n");
    return 2;
}

std::optional<long> Whole(const char* text, long low, long high) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high) return std::nullopt;
    return v;
}

std::optional<double> Chance(const char* text) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v >= 0.0 && v <= 1.0)) return std::nullopt;
    return v;
}

} // namespace

int main(int argc, char** argv) {
    std::string address = "127.0.0.1";
    long port = 0;
    bool portGiven = false;
    RelayServer::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        std::optional<long> whole;
        std::optional<double> chance;
        if (arg == "--listen") {
            address = value;
        } else if (arg == "--port" && (whole = Whole(value, 0, 65535))) {
            port = *whole;
            portGiven = true;
        } else if (arg == "--players" && (whole = Whole(value, 1, BattleMessages::maxPlayersCount))) {
            options.relay.players = int(*whole);
        } else if (arg == "--loss" && (chance = Chance(value))) {
            options.net.loss = *chance;
        } else if (arg == "--duplicate" && (chance = Chance(value))) {
            options.net.duplicate = *chance;
        } else if (arg == "--reorder" && (chance = Chance(value))) {
            options.net.reorder = *chance;
        } else if (arg == "--delay-ms" && (whole = Whole(value, 0, 10000))) {
            options.net.delayMs = int(*whole);
        } else if (arg == "--net-seed" && (whole = Whole(value, 0, 0x7FFFFFFFL))) {
            options.net.seed = std::uint64_t(*whole);
        } else {
            std::fprintf(stderr, "battle-relay: bad option %s %s\n", arg.c_str(), value);
            return usage();
        }
    }
    if (!portGiven) return usage();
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
    std::fflush(stdout);
    platform::waitForStopRequest();
    server.Stop();
    return 0;
}
