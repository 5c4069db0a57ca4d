// echo-server: the network test echo server. Sends every received chunk back to its sender.
//   echo-server [--listen ADDRESS] [--port PORT]     (default 127.0.0.1:1234)
// Runs until interrupted (Ctrl-C or SIGTERM).
#include "framework/core/CommandLine.h"
#include "framework/net/EchoServer.h"
#include "platform/core/Log.h"
#include "platform/core/StopSignals.h"

#include <cstdint>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    std::string address = "127.0.0.1";
    int port = 1234;
    CLI::App app{"echo-server: the network test echo server; sends every received chunk back to its sender"};
    app.add_option("--listen", address, "the IPv4 address to listen on")->capture_default_str();
    app.add_option("--port", port, "the TCP port")->capture_default_str()->check(PortRange(1));
    if (const std::optional<int> status = ParseCommandLine(app, argc, argv)) return *status;
    const auto at = platform::net::Endpoint::parse(address, std::uint16_t(port));
    if (!at) {
        std::fprintf(stderr, "echo-server: bad address %s:%d\n", address.c_str(), port);
        return 2;
    }
    platform::stopOnInterrupt();
    EchoServer server;
    if (!server.Start(*at)) return 1;
    platform::log("echo server on " + platform::net::Endpoint{at->address, server.Port()}.toString());
    platform::waitForStopRequest();
    return 0;
}
