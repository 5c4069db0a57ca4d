#include "RelayServer.h"
#include "BatchSocket.h"
#include "LobbyChannel.h"

#include "RelayDatagram.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

using platform::net::Endpoint;
using relaysocket::BatchSocket;

namespace {

// The longest wait for a datagram, so that a stop request is seen soon.
constexpr auto longestWait = std::chrono::milliseconds(50);

// Datagrams one thread hands to another: single producer, single consumer, no lock. A full ring
// drops the datagram, as a full socket buffer would.
class HandOff {
public:
    struct Datagram {
        Endpoint from;
        std::size_t size = 0;
        std::array<std::uint8_t, clientDatagramMax> bytes{};
    };
    bool Push(const Endpoint& from, std::span<const std::uint8_t> bytes) {
        const std::size_t tail = back.load(std::memory_order_relaxed);
        if (tail - front.load(std::memory_order_acquire) == slots.size()) return false;
        Datagram& d = slots[tail % slots.size()];
        d.from = from;
        d.size = bytes.size();
        std::copy(bytes.begin(), bytes.end(), d.bytes.begin());
        back.store(tail + 1, std::memory_order_release);
        return true;
    }
    template <class Take> void Drain(Take take) {
        std::size_t head = front.load(std::memory_order_relaxed);
        for (const std::size_t tail = back.load(std::memory_order_acquire); head != tail; ++head) {
            const Datagram& d = slots[head % slots.size()];
            take(d.from, std::span<const std::uint8_t>(d.bytes.data(), d.size));
        }
        front.store(head, std::memory_order_release);
    }

private:
    std::vector<Datagram> slots = std::vector<Datagram>(1024);
    std::atomic<std::size_t> front{0}, back{0};
};

// The thread that owns a room: every datagram naming the room is handled there.
std::size_t Owner(std::int32_t roomKey, std::size_t threads) {
    return std::size_t((std::uint32_t(roomKey) * 2654435761u) >> 8) % threads;
}

} // namespace

// One thread's part of the relay: its socket on the shared port, its rooms, its simulated network,
// and the hand-offs it receives from each other thread.
struct Shard {
    Shard(const RelayServer::Options& o, std::size_t index, std::size_t count)
        : self(index), incoming(Offset(o.net, index)), outgoing(Offset(o.net, index).reverse()),
          relay(o.relay, [this](const Endpoint& to, const Bytes& frame) { Send(to, frame); }), inbox(count) {
        for (auto& ring : inbox) ring = std::make_unique<HandOff>();
        wake = count > 1 || !o.channelSecret.empty() ? eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC) : -1;
    }
    ~Shard() {
        if (wake >= 0) close(wake);
    }
    Shard(const Shard&) = delete;
    Shard& operator=(const Shard&) = delete;

    static NetSim::Options Offset(NetSim::Options net, std::size_t index) {
        net.seed += 2 * index;  // each thread's simulated link has its own pattern
        return net;
    }
    void Send(const Endpoint& to, const Bytes& frame) {
        if (outgoing.Push(to, frame, now)) return;
        socket.Send(to, frame);
    }
    void Take(const Endpoint& from, std::span<const std::uint8_t> bytes) {
        if (!incoming.Push(from, Bytes(bytes.begin(), bytes.end()), now)) relay.OnDatagram(from, bytes, now);
    }
    void Run(std::stop_token stop, std::vector<std::unique_ptr<Shard>>& all);
    void Route(const Endpoint& from, std::span<const std::uint8_t> bytes, std::vector<std::unique_ptr<Shard>>& all);

    std::size_t self;
    BatchSocket socket;
    NetSim incoming;
    NetSim outgoing;
    BattleRelay::TimePoint now = BattleRelay::Clock::now();
    BattleRelay relay;
    std::vector<std::unique_ptr<HandOff>> inbox;  // by sending thread
    std::vector<bool> woken;                      // threads handed a datagram in this batch
    int wake = -1;                                // eventfd: another thread handed us datagrams
    std::uint64_t handOffsDropped = 0;
    // Rooms the lobby announced for this thread, and where the answers go.
    std::mutex announcedLock;
    std::vector<channel::Announcement> announced;
    LobbyChannel* channel = nullptr;

    void Announce(const channel::Announcement& a) {
        {
            const std::lock_guard lock(announcedLock);
            announced.push_back(a);
        }
        const std::uint64_t one = 1;
        (void)!write(wake, &one, sizeof one);
    }
    void TakeAnnounced() {
        std::vector<channel::Announcement> taken;
        {
            const std::lock_guard lock(announcedLock);
            taken.swap(announced);
        }
        for (const channel::Announcement& a : taken) {
            std::string why;
            const bool ok = relay.Announce(a, now, why);
            channel->Send(channel::Writer().Int(a.key).Frame(ok ? channel::Id::accepted : channel::Id::refused));
        }
    }
};

// A datagram for a room another thread owns goes to that thread; the room key is read in place.
void Shard::Route(const Endpoint& from, std::span<const std::uint8_t> bytes, std::vector<std::unique_ptr<Shard>>& all) {
    const std::size_t body = std::size_t(Constants::HEAD_LEN);
    if (all.size() == 1 || bytes.size() < body + 4 || bytes.size() > clientDatagramMax) return Take(from, bytes);
    const std::size_t owner = Owner(relaywire::ReadInt(bytes, body), all.size());
    if (owner == self) return Take(from, bytes);
    if (!all[owner]->inbox[self]->Push(from, bytes)) ++handOffsDropped;
    woken[owner] = true;
}

void Shard::Run(std::stop_token stop, std::vector<std::unique_ptr<Shard>>& all) {
    // Wake-ups within a few microseconds of the due time, not the default 50 µs of slack.
    (void)prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
    woken.assign(all.size(), false);
    const auto route = [&](const Endpoint& from, std::span<const std::uint8_t> bytes) { Route(from, bytes, all); };
    const auto take = [this](const Endpoint& from, std::span<const std::uint8_t> bytes) { Take(from, bytes); };
    while (!stop.stop_requested()) {
        now = BattleRelay::Clock::now();
        if (wake >= 0) {
            std::uint64_t count = 0;
            (void)!read(wake, &count, sizeof count);
            for (auto& ring : inbox) ring->Drain(take);
            if (channel) TakeAnnounced();
        }
        incoming.Release(now, [this](const NetSim::Datagram& d) { relay.OnDatagram(d.peer, d.bytes, now); });
        relay.Tick(now);
        outgoing.Release(now, [this](const NetSim::Datagram& d) { socket.Send(d.peer, d.bytes); });
        socket.Flush();

        BattleRelay::TimePoint due = std::min(relay.NextDue(), now + longestWait);
        for (const NetSim* sim : {&incoming, &outgoing})
            if (const auto at = sim->NextDue()) due = std::min(due, *at);
        if (due > now && !socket.Wait(due - now, wake)) continue;
        // Everything already waiting, a batch at a time; the timers run between batches.
        now = BattleRelay::Clock::now();
        (void)socket.Receive(route);
        socket.Flush();
        for (std::size_t t = 0; t < all.size(); ++t) {
            if (!woken[t]) continue;
            woken[t] = false;
            const std::uint64_t one = 1;
            (void)!write(all[t]->wake, &one, sizeof one);
        }
    }
}

struct RelayServer::Impl {
    explicit Impl(Options o) : options(o) {
        const std::size_t n = std::size_t(std::max(1, o.threads));
        if (!o.channelSecret.empty()) {
            o.relay.announcedOnly = true;
            o.relay.onResult = [this](const channel::RoomResult& r) { channel->Send(channel::Encode(r)); };
            o.relay.onMismatch = [this](std::int32_t key, std::int32_t frame) {
                channel->Send(channel::Writer().Int(key).Int(frame).Frame(channel::Id::mismatch));
            };
            channel = std::make_unique<LobbyChannel>(o.channelSecret, [this](const channel::Announcement& a) {
                shards[Owner(a.key, shards.size())]->Announce(a);
            });
        }
        for (std::size_t i = 0; i < n; ++i) {
            shards.push_back(std::make_unique<Shard>(o, i, n));
            shards.back()->channel = channel.get();
        }
    }
    Options options;
    std::unique_ptr<LobbyChannel> channel;  // before the shards: they report to it
    std::vector<std::unique_ptr<Shard>> shards;
    std::vector<std::jthread> workers;  // last: stopped and joined before the shards go
};

RelayServer::RelayServer(Options options) : impl(std::make_unique<Impl>(options)) {}
RelayServer::~RelayServer() { Stop(); }

bool RelayServer::Start(const Endpoint& at, std::string& error) {
    auto& shards = impl->shards;
    const bool shared = shards.size() > 1;
    if (!shards[0]->socket.Bind(at, shared, error)) return false;
    // The other threads' sockets take the port the first one got.
    for (std::size_t i = 1; i < shards.size(); ++i)
        if (!shards[i]->socket.Bind({at.address, shards[0]->socket.Local().port}, shared, error)) return false;
    if (impl->channel) {
        const std::uint16_t port = impl->options.channelPort ? impl->options.channelPort : shards[0]->socket.Local().port;
        if (!impl->channel->Start({at.address, port}, error)) {
            error = "the lobby channel on TCP port " + std::to_string(port) + ": " + error;
            return false;
        }
    }
    for (auto& shard : shards)
        impl->workers.emplace_back([this, s = shard.get()](std::stop_token stop) { s->Run(stop, impl->shards); });
    return true;
}

void RelayServer::Stop() {
    if (impl->channel) impl->channel->Stop();  // no announcement arrives for a stopped shard
    for (auto& w : impl->workers) w.request_stop();
    impl->workers.clear();  // joins
}

std::uint16_t RelayServer::ChannelPort() const { return impl->channel ? impl->channel->Port() : 0; }

std::uint16_t RelayServer::Port() const { return impl->shards[0]->socket.Local().port; }
