/*
 * Wraps the blocking IPv4 system calls so that receives, accepts and connects wait in poll for a
 * limited time, and a failure comes back as a status or an error text. A descriptor comes from
 * connect(), listen(), bind() or accept() and is -1 before that and after close(), which the
 * methods test before using it. A receive passes through waitReadable() and waitFor() before it
 * reads. Endpoints are kept in host byte order and swapped only where they meet the system's
 * structures.
 */
#include "platform/net/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <utility>

namespace platform::net {

namespace {

std::string errorText(int err) { return std::strerror(err); }

// Network order is big-endian whatever the machine uses: port 8080 (0x1F90) is stored as the bytes
// 1F 90. The braces also zero the padding bytes of the structure.
sockaddr_in toSockaddr(const Endpoint& e) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(e.address);
    sa.sin_port = htons(e.port);
    return sa;
}

Endpoint fromSockaddr(const sockaddr_in& sa) { return {ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port)}; }

// Waits for `events` on fd; 1 ready, 0 time-out, -1 error (errno set).
int waitFor(int fd, short events, Millis timeout) {
    pollfd p{fd, events, 0};
    for (;;) {
        // A count of 0 only looks and returns at once; a negative one makes poll wait without
        // limit.
        const int r = ::poll(&p, 1, int(timeout.count()));
        if (r < 0 && errno == EINTR) continue;
        // 1 also covers POLLERR and POLLHUP, which poll reports unasked, so the caller's next call
        // on fd has to find out what really happened.
        return r;
    }
}

void closeFd(int& fd) noexcept {
    if (fd >= 0) ::close(fd);
    // Makes a second call do nothing. The system may hand the same number to another file soon
    // after the close, and closing that one would break its owner.
    fd = -1;
}

// Waits for fd to become readable; false with `result` filled in (closed socket, time-out, poll error)
// when there is nothing to read.
bool waitReadable(int fd, Millis timeout, ReceiveResult& result) {
    // A ReceiveResult starts out as Status::error, so this branch and the poll error below add
    // only the text.
    if (fd < 0) {
        result.error = "socket is closed";
        return false;
    }
    const int ready = waitFor(fd, POLLIN, timeout);
    if (ready == 0) {
        result.status = ReceiveResult::Status::timeout;
        return false;
    }
    if (ready < 0) {
        result.error = "poll: " + errorText(errno);
        return false;
    }
    return true;
}

// Makes a socket of `type` and binds it to `at`; -1 with `error` on failure.
int openBound(int type, const Endpoint& at, bool reuseAddress, std::string& error) {
    // SOCK_CLOEXEC keeps the descriptor from leaking into a program started with exec.
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = "socket: " + errorText(errno);
        return -1;
    }
    // Lets a restarted listener take its port again while old connections on it are still in
    // TIME_WAIT. UDP passes false, so binding a port already in use fails with an error.
    if (reuseAddress) {
        const int reuse = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    }
    const sockaddr_in sa = toSockaddr(at);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        // The text is built before the close, which could overwrite errno.
        error = "bind " + at.toString() + ": " + errorText(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

Endpoint localOf(int fd) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (fd < 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return {};
    return fromSockaddr(sa);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Endpoint and lookup

std::optional<Endpoint> Endpoint::parse(std::string_view ip, std::uint16_t port) {
    // inet_pton needs a terminating zero, which a string_view does not promise, hence the copy.
    const std::string text(ip);
    in_addr addr{};
    if (::inet_pton(AF_INET, text.c_str(), &addr) != 1) return std::nullopt;
    return Endpoint{ntohl(addr.s_addr), port};
}

std::string Endpoint::addressText() const {
    in_addr addr{};
    addr.s_addr = htonl(address);
    char buffer[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &addr, buffer, sizeof buffer);
    return buffer;
}

std::string Endpoint::toString() const { return addressText() + ":" + std::to_string(port); }

std::optional<std::string> resolveIPv4(const std::string& host) {
    if (host.empty()) return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type the answer would repeat an address once for stream, datagram and raw.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    // Holds its own copy of the text, so it stays valid after the list is freed. The loop ends at
    // the first entry that fills it.
    std::optional<std::string> text;
    for (addrinfo* a = found; a && !text; a = a->ai_next) {
        if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in)) continue;
        text = fromSockaddr(*reinterpret_cast<const sockaddr_in*>(a->ai_addr)).addressText();
    }
    ::freeaddrinfo(found);
    return text;
}

// ---------------------------------------------------------------------------------------------------
// SocketHandle

detail::SocketHandle::~SocketHandle() { close(); }
// The source is left with -1, so its destructor closes nothing and the descriptor keeps one owner.
detail::SocketHandle::SocketHandle(SocketHandle&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
detail::SocketHandle& detail::SocketHandle::operator=(SocketHandle&& other) noexcept {
    // Moving onto itself must not reach close(), which would lose the connection.
    if (this != &other) {
        close();
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

void detail::SocketHandle::close() noexcept { closeFd(fd); }

// ---------------------------------------------------------------------------------------------------
// TcpSocket

TcpSocket::ConnectStatus TcpSocket::connect(const Endpoint& to, Millis timeout, std::string& error) {
    close();
    // Non-blocking only for the attempt: a blocking connect would wait for as long as the kernel
    // likes, not for `timeout`.
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = "socket: " + errorText(errno);
        return ConnectStatus::noSocket;
    }
    const sockaddr_in sa = toSockaddr(to);
    int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    // EINPROGRESS is the normal answer here: the handshake goes on in the background and is
    // awaited below.
    if (r != 0 && errno != EINPROGRESS) {
        error = "connect: " + errorText(errno);
        close();
        return ConnectStatus::failed;
    }
    if (r != 0) {
        const int ready = waitFor(fd, POLLOUT, timeout);
        if (ready == 0) {
            close();
            return ConnectStatus::timedOut;
        }
        // Writable means only that the attempt has ended. SO_ERROR holds how: 0 for connected,
        // else a code such as ECONNREFUSED.
        int soError = 0;
        socklen_t len = sizeof soError;
        if (ready < 0) soError = errno;
        else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) soError = errno;
        if (soError != 0) {
            error = "connect: " + errorText(soError);
            close();
            return ConnectStatus::failed;
        }
    }
    // Back to blocking: sends block until the kernel takes the bytes, receives wait through poll.
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return ConnectStatus::connected;
}

bool TcpSocket::setNoDelay(bool on) noexcept {
    const int value = on ? 1 : 0;
    return fd >= 0 && ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) == 0;
}

bool TcpSocket::setSendTimeout(Millis timeout) noexcept {
    // Split into whole seconds and microseconds: 1500 ms becomes 1 s and 500000 us. Zero in both
    // fields means no time limit to the kernel.
    timeval tv{};
    tv.tv_sec = time_t(timeout.count() / 1000);
    tv.tv_usec = suseconds_t((timeout.count() % 1000) * 1000);
    return fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0;
}

bool TcpSocket::sendAll(std::span<const std::uint8_t> bytes, std::string& error) {
    if (fd < 0) {
        error = "socket is closed";
        return false;
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from `sent`. MSG_NOSIGNAL
        // turns a write to a connection the peer has closed into an EPIPE error; without it
        // SIGPIPE would end the process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "send: " + errorText(errno);
            // Earlier rounds may already have sent part of the bytes, so sending the same message
            // again on this connection would garble the stream. A send time-out arrives here too,
            // as EAGAIN.
            return false;
        }
        sent += std::size_t(n);
    }
    return true;
}

ReceiveResult TcpSocket::receive(std::span<std::uint8_t> into, Millis timeout) {
    ReceiveResult result;
    if (!waitReadable(fd, timeout, result)) return result;
    for (;;) {
        const ssize_t n = ::recv(fd, into.data(), into.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.error = "recv: " + errorText(errno);
        } else if (n == 0) {
            // On a stream, 0 bytes means the peer has finished sending. `into` must therefore not
            // be empty, since a zero-length read also returns 0.
            result.status = ReceiveResult::Status::closed;
        } else {
            result.status = ReceiveResult::Status::data;
            result.count = std::size_t(n);
        }
        return result;
    }
}

void TcpSocket::shutdown() noexcept {
    // A receive() waiting in poll then finds the socket readable, reads 0 bytes and returns
    // closed. fd itself stays open until close().
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

// ---------------------------------------------------------------------------------------------------
// TcpListener

bool TcpListener::listen(const Endpoint& at, int backlog, std::string& error) {
    close();
    fd = openBound(SOCK_STREAM, at, true, error);
    if (fd < 0) return false;
    if (::listen(fd, backlog) != 0) {
        error = "listen: " + errorText(errno);
        close();
        return false;
    }
    return true;
}

std::optional<TcpSocket> TcpListener::accept(Millis timeout, Endpoint* peer) {
    // A time-out, a poll error and a closed listener all give nullopt; the caller cannot tell them
    // apart.
    if (fd < 0 || waitFor(fd, POLLIN, timeout) <= 0) return std::nullopt;
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // The new descriptor does not inherit close-on-exec from the listener, so it is asked for
    // again.
    const int client = ::accept4(fd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC);
    if (client < 0) return std::nullopt;
    if (peer) *peer = fromSockaddr(sa);
    // From here the TcpSocket owns the descriptor and closes it.
    return TcpSocket(client);
}

Endpoint TcpListener::localEndpoint() const { return localOf(fd); }

// ---------------------------------------------------------------------------------------------------
// UdpSocket

bool UdpSocket::bind(const Endpoint& at, std::string& error) {
    close();
    fd = openBound(SOCK_DGRAM, at, false, error);
    return fd >= 0;
}

bool UdpSocket::sendTo(const Endpoint& to, std::span<const std::uint8_t> bytes, std::string& error) {
    if (fd < 0) {
        error = "socket is closed";
        return false;
    }
    const sockaddr_in sa = toSockaddr(to);
    for (;;) {
        const ssize_t n = ::sendto(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "sendto " + to.toString() + ": " + errorText(errno);
            return false;
        }
        // A datagram goes out whole or not at all, so there is no remainder to loop over as in
        // sendAll().
        return true;
    }
}

ReceiveResult UdpSocket::receiveFrom(std::span<std::uint8_t> into, Millis timeout) {
    ReceiveResult result;
    if (!waitReadable(fd, timeout, result)) return result;
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    for (;;) {
        const ssize_t n = ::recvfrom(fd, into.data(), into.size(), 0, reinterpret_cast<sockaddr*>(&sa), &len);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.error = "recvfrom: " + errorText(errno);
        } else {
            // 0 bytes is a valid empty datagram, not an end of stream, so UDP never reports
            // closed.
            result.status = ReceiveResult::Status::data;
            result.count = std::size_t(n);
            result.from = fromSockaddr(sa);
        }
        return result;
    }
}

Endpoint UdpSocket::localEndpoint() const { return localOf(fd); }

} // namespace platform::net
