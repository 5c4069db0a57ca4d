#include "RelayServer.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

using platform::net::Endpoint;

namespace {
// The longest wait for a datagram, so that a stop request is seen soon.
constexpr auto longestWait = std::chrono::milliseconds(50);
// A datagram longer than any the client sends still has to be seen whole, to be measured and refused.
constexpr std::size_t receiveSize = 4096;
// Datagrams taken or given in one system call (recvmmsg, sendmmsg).
constexpr std::size_t batch = 64;
// Out datagrams wait in one arena until the next flush; the client never takes more than 2048 bytes.
constexpr std::size_t sendArena = batch * 2048;
// Room for bursts: a tick of many rooms sends thousands of datagrams at one instant.
constexpr int socketBuffer = 4 << 20;

sockaddr_in ToSockaddr(const Endpoint& e) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(e.address);
    sa.sin_port = htons(e.port);
    return sa;
}
Endpoint FromSockaddr(const sockaddr_in& sa) { return {ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port)}; }

// The relay's UDP socket, read and written in batches.
class BatchSocket {
public:
    BatchSocket() = default;
    ~BatchSocket() {
        if (fd >= 0) ::close(fd);
    }
    BatchSocket(const BatchSocket&) = delete;
    BatchSocket& operator=(const BatchSocket&) = delete;

    bool Bind(const Endpoint& at, std::string& error) {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return Fail("socket", error);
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

    // Waits until a datagram is there or `wait` passes (to the microsecond); false on the time-out.
    bool Wait(std::chrono::nanoseconds wait) {
        pollfd p{fd, POLLIN, 0};
        const auto secs = std::chrono::duration_cast<std::chrono::seconds>(wait);
        const timespec t{time_t(secs.count()), long((wait - secs).count())};
        return ::ppoll(&p, 1, &t, nullptr) > 0;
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

void BatchSocket::Flush() {
    std::array<iovec, batch> vec{};
    std::array<mmsghdr, batch> msg{};
    for (std::size_t i = 0; i < queued.size(); ++i) {
        vec[i] = {out.data() + queued[i].offset, queued[i].size};
        msg[i].msg_hdr = {&queued[i].to, sizeof(sockaddr_in), &vec[i], 1, nullptr, 0, 0};
    }
    for (std::size_t done = 0; done < queued.size();) {
        const int n = ::sendmmsg(fd, msg.data() + done, unsigned(queued.size() - done), 0);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (errno == EINTR) continue;
        // The first of the rest failed: say so and go on with the next.
        platform::log("sendto " + FromSockaddr(queued[done].to).toString() + " failed: " + std::strerror(errno));
        ++done;
    }
    queued.clear();
    out.clear();
}

} // namespace

struct RelayServer::Impl {
    explicit Impl(const Options& o)
        : incoming(o.net), outgoing(o.net.reverse()),
          relay(o.relay, [this](const Endpoint& to, const Bytes& frame) { Send(to, frame); }) {}

    void Send(const Endpoint& to, const Bytes& frame) {
        if (outgoing.Push(to, frame, now)) return;
        socket.Send(to, frame);
    }
    void Take(const Endpoint& from, std::span<const std::uint8_t> bytes) {
        if (!incoming.Push(from, Bytes(bytes.begin(), bytes.end()), now)) relay.OnDatagram(from, bytes, now);
    }
    void Run(std::stop_token stop);

    BatchSocket socket;
    NetSim incoming;
    NetSim outgoing;
    BattleRelay::TimePoint now = BattleRelay::Clock::now();
    BattleRelay relay;
    std::jthread worker;  // last: stopped and joined before the rest goes
};

void RelayServer::Impl::Run(std::stop_token stop) {
    // Wake-ups within a few microseconds of the due time, not the default 50 µs of slack.
    (void)prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
    const auto take = [this](const Endpoint& from, std::span<const std::uint8_t> bytes) { Take(from, bytes); };
    while (!stop.stop_requested()) {
        now = BattleRelay::Clock::now();
        incoming.Release(now, [this](const NetSim::Datagram& d) { relay.OnDatagram(d.peer, d.bytes, now); });
        relay.Tick(now);
        outgoing.Release(now, [this](const NetSim::Datagram& d) { socket.Send(d.peer, d.bytes); });
        socket.Flush();

        BattleRelay::TimePoint due = std::min(relay.NextDue(), now + longestWait);
        for (const NetSim* sim : {&incoming, &outgoing})
            if (const auto at = sim->NextDue()) due = std::min(due, *at);
        if (due > now && !socket.Wait(due - now)) continue;
        // Everything already waiting, a batch at a time; the timers run between batches.
        now = BattleRelay::Clock::now();
        (void)socket.Receive(take);
        socket.Flush();
    }
}

RelayServer::RelayServer(Options options) : impl(std::make_unique<Impl>(options)) {}
RelayServer::~RelayServer() { Stop(); }

bool RelayServer::Start(const Endpoint& at, std::string& error) {
    if (!impl->socket.Bind(at, error)) return false;
    impl->worker = std::jthread([this](std::stop_token stop) { impl->Run(stop); });
    return true;
}

void RelayServer::Stop() {
    if (!impl->worker.joinable()) return;
    impl->worker.request_stop();
    impl->worker.join();
}

std::uint16_t RelayServer::Port() const { return impl->socket.Local().port; }
