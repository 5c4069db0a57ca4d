#pragma once
// The local lobby server: TCP connections of players on one event loop, frames in and out, a handler
// table by message id, accounts and profiles in SQLite. It trusts no peer: the connections are
// capped, an idle or slow peer is closed, what a connection may hold in and out is bounded, request
// bodies are read strictly, and the password hashes run on a small worker pool. Unknown ids are
// logged and ignored.
#include "LobbyDatabase.h"

#include "platform/net/Socket.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>

struct LobbyServerOptions {
    std::size_t maxConnections = 20000;
    std::chrono::milliseconds idleTimeout{60000};   // no whole frame for this long: closed
    std::chrono::milliseconds frameTimeout{10000};  // a frame begun and not ended for this long: closed
    std::size_t maxRequestBytes = 64 * 1024;        // a longer frame closes the connection
    std::size_t maxUnsentBytes = 1024 * 1024;       // replies a peer leaves unread; more closes it
    int hashWorkers = 2;
    std::size_t loginsWaitingPerAddress = 16;
    std::size_t loginsWaiting = 1024;
    std::map<std::string, std::string> settings;  // the features' settings (--set key=value)
};

class LobbyServer {
public:
    explicit LobbyServer(std::unique_ptr<LobbyDatabase> database, LobbyServerOptions options = {});
    ~LobbyServer();  // Stop()
    LobbyServer(const LobbyServer&) = delete;
    LobbyServer& operator=(const LobbyServer&) = delete;

    bool Start(const platform::net::Endpoint& at);
    void Stop();
    [[nodiscard]] std::uint16_t Port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
