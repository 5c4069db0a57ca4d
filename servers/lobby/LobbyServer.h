#pragma once
// The local lobby server: one TCP connection per player, frames in and out, a handler table by message
// id, accounts and profiles in SQLite. It trusts no frame: the same length checks as the client, and
// every body is read with the checked codec. Unknown ids are logged and ignored.
#include "LobbyDatabase.h"

#include "platform/net/Socket.h"

#include <memory>

class LobbyServer {
public:
    explicit LobbyServer(std::unique_ptr<LobbyDatabase> database);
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
