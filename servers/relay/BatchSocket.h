#pragma once
// The relay's UDP socket, read and written in batches (recvmmsg, sendmmsg), with a wait to the
// microsecond that a second descriptor (a wake-up from another thread) may end early.
#include "platform/core/Log.h"
#include "platform/net/Socket.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace relaysocket {

using platform::net::Endpoint;

// A datagram longer than any the client sends still has to be seen whole, to be measured and refused.
inline constexpr std::size_t receiveSize = 4096;
// Datagrams taken or given in one system call (recvmmsg, sendmmsg).
inline constexpr std::size_t batch = 64;
// Out datagrams wait in one arena until the next flush; the client never takes more than 2048 bytes.
inline constexpr std::size_t sendArena = batch * 2048;
// Room for bursts: a tick of many rooms sends thousands of datagrams at one instant.
inline constexpr int socketBuffer = 4 << 20;

inline sockaddr_in ToSockaddr(const Endpoint& e) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(e.address);
    sa.sin_port = htons(e.port);
    return sa;
}
inline Endpoint FromSockaddr(const sockaddr_in& sa) { return {ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port)}; }

// The relay's UDP socket, read and written in batches.
class BatchSocket {
public:
    BatchSocket() = default;
    ~BatchSocket() {
        if (fd >= 0) ::close(fd);
    }
    BatchSocket(const BatchSocket&) = delete;
    BatchSocket& operator=(const BatchSocket&) = delete;

    // `shared`: several sockets of this process take the same port (SO_REUSEPORT), one per thread.
    bool Bind(const Endpoint& at, bool shared, std::string& error) {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return Fail("socket", error);
        const int on = 1;
        if (shared && setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0) return Fail("SO_REUSEPORT", error);
        for (const int option : {SO_RCVBUF, SO_SNDBUF}) (void)setsockopt(fd, SOL_SOCKET, option, &socketBuffer, sizeof socketBuffer);
        const sockaddr_in sa = ToSockaddr(at);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) return Fail("bind", error);
        sockaddr_in bound{};
        socklen_t size = sizeof bound;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size) != 0) return Fail("getsockname", error);
        local = FromSockaddr(bound);
        for (std::size_t i = 0; i < batch; ++i) {
            inVec[i] = {inData[i].data(), receiveSize};
            inMsg[i].msg_hdr = {&inFrom[i], sizeof(sockaddr_in), &inVec[i], 1, nullptr, 0, 0};
        }
        out.reserve(sendArena);
        return true;
    }
    [[nodiscard]] Endpoint Local() const noexcept { return local; }

    // Waits until a datagram is there, `wake` (a descriptor, or -1) is readable, or `wait` passes
    // (to the microsecond); false on the time-out.
    bool Wait(std::chrono::nanoseconds wait, int wake) {
        pollfd p[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        const auto secs = std::chrono::duration_cast<std::chrono::seconds>(wait);
        const timespec t{time_t(secs.count()), long((wait - secs).count())};
        return ::ppoll(p, wake >= 0 ? 2 : 1, &t, nullptr) > 0;
    }
    // Up to `batch` datagrams that are already there, through `take(from, bytes)`; how many.
    template <class Take> std::size_t Receive(Take take) {
        for (std::size_t i = 0; i < batch; ++i) inMsg[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
        const int n = ::recvmmsg(fd, inMsg.data(), unsigned(batch), MSG_DONTWAIT, nullptr);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
            platform::log(std::string("udp error ") + std::strerror(errno));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // no busy loop on a lasting error
            return 0;
        }
        for (int i = 0; i < n; ++i) {
            const std::size_t count = std::min<std::size_t>(inMsg[std::size_t(i)].msg_len, receiveSize);
            take(FromSockaddr(inFrom[std::size_t(i)]), std::span<const std::uint8_t>(inData[std::size_t(i)].data(), count));
        }
        return std::size_t(n);
    }
    // Queued, sent at the next Flush (or at once when the batch is full).
    void Send(const Endpoint& to, std::span<const std::uint8_t> bytes) {
        if (queued.size() == batch || out.size() + bytes.size() > out.capacity()) Flush();
        if (bytes.size() > out.capacity()) return platform::log("datagram of " + std::to_string(bytes.size()) + " bytes not sent");
        queued.push_back({ToSockaddr(to), out.size(), bytes.size()});
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    void Flush();

private:
    bool Fail(const char* what, std::string& error) {
        error = std::string(what) + ": " + std::strerror(errno);
        return false;
    }
    struct Queued {
        sockaddr_in to;
        std::size_t offset, size;
    };
    int fd = -1;
    Endpoint local;
    std::array<std::array<std::uint8_t, receiveSize>, batch> inData{};
    std::array<sockaddr_in, batch> inFrom{};
    std::array<iovec, batch> inVec{};
    std::array<mmsghdr, batch> inMsg{};
    std::vector<Queued> queued;
    std::vector<std::uint8_t> out;  // the queued datagrams' bytes
};

} // namespace relaysocket
