// echo-server: the network test echo server. Sends every received chunk back to its sender.
//   echo-server [--listen ADDRESS] [--port PORT]     (default 127.0.0.1:1234)
// Runs until interrupted (Ctrl-C or SIGTERM).
#include "framework/net/EchoServer.h"
#include "platform/core/Log.h"
#include "platform/core/StopSignals.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: echo-server [--listen ADDRESS] [--port PORT]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string address = "127.0.0.1";
    long port = 1234;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--listen" && i + 1 < argc) address = argv[++i];
        else if (arg == "--port" && i + 1 < argc) port = std::strtol(argv[++i], nullptr, 10);
        else return usage();
    }
    const auto at = port > 0 && port <= 65535 ? platform::net::Endpoint::parse(address, std::uint16_t(port)) : std::nullopt;
    if (!at) {
        std::fprintf(stderr, "echo-server: bad address %s:%ld\n", address.c_str(), port);
        return 2;
    }
    platform::stopOnInterrupt();
    EchoServer server;
    if (!server.Start(*at)) return 1;
    platform::log("echo server on " + platform::net::Endpoint{at->address, server.Port()}.toString());
    platform::waitForStopRequest();
    return 0;
}
