#pragma once
// The battle relay on UDP: one thread (or `threads`, each with its own socket on the same port)
// receives, runs the rooms' timers and sends, with the simulated bad network (when asked for) on both
// its receives and its sends. A room belongs to one thread; a datagram that reaches another thread's
// socket is handed to the owner through a lock-free ring, so a player's datagrams always reach its
// room, a rejoin from a new port included.
#include "BattleRelay.h"
#include "NetSim.h"

#include <memory>
#include <string>

class RelayServer {
public:
    struct Options {
        BattleRelay::Options relay;
        NetSim::Options net;
        int threads = 1;  // each owns the rooms whose key hashes to it, with its own socket on the port
        // The lobby's channel (ChannelWire.h), on TCP at the relay's address: on when a secret is
        // given; then rooms come only from the lobby. Port 0 is the number of the UDP port.
        std::string channelSecret{};
        std::uint16_t channelPort{0};
    };

    explicit RelayServer(Options options);
    ~RelayServer();  // Stop()
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    bool Start(const platform::net::Endpoint& at, std::string& error);
    void Stop();
    [[nodiscard]] std::uint16_t Port() const;
    [[nodiscard]] std::uint16_t ChannelPort() const;  // 0 without a channel

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
