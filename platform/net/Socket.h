#pragma once
// IPv4 sockets: endpoints, name lookup, TCP streams and listeners, UDP datagram sockets.
//
// Every socket owns its descriptor and closes it once, in its destructor or in close(). Waiting
// operations take a time-out, so a receive thread can look at its stop request between waits; a
// shutdown() from another thread wakes a waiting receive at once. close() must only be called once no
// other thread uses the socket (join the receive thread first).
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::net {

struct Endpoint {
    std::uint32_t address = 0;  // IPv4, host byte order
    std::uint16_t port = 0;

    // Dotted-quad text only; no name lookup.
    [[nodiscard]] static std::optional<Endpoint> parse(std::string_view ip, std::uint16_t port);
    [[nodiscard]] static Endpoint loopback(std::uint16_t port) noexcept { return {0x7F000001u, port}; }
    [[nodiscard]] std::string addressText() const;
    [[nodiscard]] std::string toString() const;  // "a.b.c.d:port"
    bool operator==(const Endpoint&) const = default;
};

// Blocking lookup of a host name; the first IPv4 address of the answer, as text. A dotted-quad text is
// returned as it is. nullopt on any failure.
[[nodiscard]] std::optional<std::string> resolveIPv4(const std::string& host);

using Millis = std::chrono::milliseconds;

struct ReceiveResult {
    enum class Status { data, timeout, closed, error };
    Status status = Status::error;
    std::size_t count = 0;    // bytes received (Status::data)
    Endpoint from;            // sender (UDP)
    std::string error;        // Status::error
};

namespace detail {

// The one descriptor a socket owns: closed once (destructor or close()), moved, never copied.
class SocketHandle {
public:
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;

    void close() noexcept;
    [[nodiscard]] bool isOpen() const noexcept { return fd >= 0; }

protected:
    SocketHandle() noexcept = default;
    explicit SocketHandle(int handle) noexcept : fd(handle) {}
    ~SocketHandle();
    SocketHandle(SocketHandle&& other) noexcept;
    SocketHandle& operator=(SocketHandle&& other) noexcept;

    int fd = -1;
};

} // namespace detail

class TcpSocket : public detail::SocketHandle {
public:
    TcpSocket() noexcept = default;

    // noSocket: the socket could not be made at all; failed: the attempt was refused or went wrong.
    enum class ConnectStatus { connected, timedOut, failed, noSocket };
    // Makes the socket and connects, waiting at most `timeout`. On failure the socket is closed and
    // `error` says why.
    ConnectStatus connect(const Endpoint& to, Millis timeout, std::string& error);
    bool setNoDelay(bool on) noexcept;
    // A blocking send that cannot finish within `timeout` fails instead of stalling its caller.
    bool setSendTimeout(Millis timeout) noexcept;
    // Sends every byte (blocking); false with `error` when the connection fails.
    bool sendAll(std::span<const std::uint8_t> bytes, std::string& error);
    ReceiveResult receive(std::span<std::uint8_t> into, Millis timeout);
    void shutdown() noexcept;  // both ways; safe from any thread while the socket is open

private:
    friend class TcpListener;
    explicit TcpSocket(int handle) noexcept : SocketHandle(handle) {}
};

class TcpListener : public detail::SocketHandle {
public:
    TcpListener() noexcept = default;

    // Binds (port 0: any free port) and listens.
    bool listen(const Endpoint& at, int backlog, std::string& error);
    // Waits at most `timeout` for a connection.
    [[nodiscard]] std::optional<TcpSocket> accept(Millis timeout, Endpoint* peer = nullptr);
    [[nodiscard]] Endpoint localEndpoint() const;
};

class UdpSocket : public detail::SocketHandle {
public:
    UdpSocket() noexcept = default;

    // Makes the socket and binds it (address 0 and port 0: any interface, any free port).
    bool bind(const Endpoint& at, std::string& error);
    bool sendTo(const Endpoint& to, std::span<const std::uint8_t> bytes, std::string& error);
    // One datagram; a datagram longer than `into` is cut to its size (count is the received size).
    ReceiveResult receiveFrom(std::span<std::uint8_t> into, Millis timeout);
    [[nodiscard]] Endpoint localEndpoint() const;
};

} // namespace platform::net
