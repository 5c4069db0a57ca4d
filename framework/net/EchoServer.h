#pragma once
// The test echo server: accepts TCP connections and sends every received chunk straight back, so that
// the test client's messages return to its own handlers. One accepting thread and one thread per
// connection, each with its own 1024-byte buffer; all of them end with the server.
#include "platform/net/Socket.h"

#include <memory>
#include <string>

class EchoServer {
public:
    EchoServer();
    ~EchoServer();  // Stop()
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;

    // Binds and listens (backlog 10) and starts accepting. False with a log line when it cannot bind.
    bool Start(const platform::net::Endpoint& at);
    void Stop();  // safe twice and before Start
    [[nodiscard]] std::uint16_t Port() const;
    [[nodiscard]] int OpenConnections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
