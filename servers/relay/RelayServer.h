#pragma once
// The battle relay on a UDP socket: one thread receives, runs the rooms' timers and sends, with the
// simulated bad network (when asked for) on both its receives and its sends.
#include "BattleRelay.h"
#include "NetSim.h"

#include <memory>
#include <string>

class RelayServer {
public:
    struct Options {
        BattleRelay::Options relay;
        NetSim::Options net;
    };

    explicit RelayServer(Options options);
    ~RelayServer();  // Stop()
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    bool Start(const platform::net::Endpoint& at, std::string& error);
    void Stop();
    [[nodiscard]] std::uint16_t Port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
