#include "RelayServer.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <thread>

using platform::net::Endpoint;
using platform::net::ReceiveResult;

namespace {
// The longest wait for a datagram, so that a stop request is seen soon.
constexpr auto longestWait = std::chrono::milliseconds(50);
// A datagram longer than any the client sends still has to be seen whole, to be measured and refused.
constexpr std::size_t receiveSize = 4096;
} // namespace

struct RelayServer::Impl {
    explicit Impl(const Options& o)
        : incoming(o.net), outgoing(o.net.reverse()),
          relay(o.relay, [this](const Endpoint& to, const Bytes& frame) { Send(to, frame); }) {}

    void Send(const Endpoint& to, const Bytes& frame) {
        if (outgoing.Push(to, frame, now)) return;
        SendNow(to, frame);
    }
    void SendNow(const Endpoint& to, const Bytes& frame) {
        std::string error;
        if (!socket.sendTo(to, frame, error)) platform::log("sendto " + to.toString() + " failed: " + error);
    }
    void Run(std::stop_token stop);

    platform::net::UdpSocket socket;
    NetSim incoming;
    NetSim outgoing;
    BattleRelay::TimePoint now = BattleRelay::Clock::now();
    BattleRelay relay;
    std::jthread worker;  // last: stopped and joined before the rest goes
};

void RelayServer::Impl::Run(std::stop_token stop) {
    std::array<std::uint8_t, receiveSize> datagram{};
    while (!stop.stop_requested()) {
        now = BattleRelay::Clock::now();
        incoming.Release(now, [this](const NetSim::Datagram& d) { relay.OnDatagram(d.peer, d.bytes, now); });
        relay.Tick(now);
        outgoing.Release(now, [this](const NetSim::Datagram& d) { SendNow(d.peer, d.bytes); });

        BattleRelay::TimePoint due = std::min(relay.NextDue(), now + longestWait);
        for (const NetSim* sim : {&incoming, &outgoing})
            if (const auto at = sim->NextDue()) due = std::min(due, *at);
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::max(due - now, BattleRelay::Clock::duration::zero()));
        const ReceiveResult r = socket.receiveFrom(datagram, wait);
        if (r.status == ReceiveResult::Status::timeout) continue;
        if (r.status != ReceiveResult::Status::data) {
            platform::log("udp error " + r.error);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // no busy loop on a lasting error
            continue;
        }
        now = BattleRelay::Clock::now();
        const std::span<const std::uint8_t> bytes(datagram.data(), std::min(r.count, datagram.size()));
        if (!incoming.Push(r.from, Bytes(bytes.begin(), bytes.end()), now)) relay.OnDatagram(r.from, bytes, now);
    }
}

RelayServer::RelayServer(Options options) : impl(std::make_unique<Impl>(options)) {}
RelayServer::~RelayServer() { Stop(); }

bool RelayServer::Start(const Endpoint& at, std::string& error) {
    if (!impl->socket.bind(at, error)) return false;
    impl->worker = std::jthread([this](std::stop_token stop) { impl->Run(stop); });
    return true;
}

void RelayServer::Stop() {
    if (!impl->worker.joinable()) return;
    impl->worker.request_stop();
    impl->worker.join();
}

std::uint16_t RelayServer::Port() const { return impl->socket.localEndpoint().port; }
