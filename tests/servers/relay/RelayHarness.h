#pragma once
// The relay's rooms in-process on a test clock with scripted clients: the datagrams between them go
// through an optional simulated network on the relay's side, as the server runs it.
#include "RelayTestClient.h"

#include "BattleRelay.h"
#include "NetSim.h"

#include <map>
#include <memory>
#include <set>

namespace relaytest {

using namespace std::chrono_literals;
using platform::net::Endpoint;

constexpr std::int32_t roomKey = 4321;

class Harness {
public:
    explicit Harness(BattleRelay::Options options = {}, NetSim::Options net = {})
        : in(net), out(net.reverse()),
          relay(options, [this](const Endpoint& to, const Bytes& frame) {
              sent.emplace_back(to, frame);
              if (!out.Push(to, frame, now)) outbox.emplace_back(to, frame);
          }) {}

    RelayTestClient& Add(std::int32_t uid, std::uint16_t port) {
        endpoints[uid] = Endpoint::loopback(port);
        clients.push_back(std::make_unique<RelayTestClient>(
            roomKey, uid, [this, uid](const Bytes& frame) { FromClient(endpoints[uid], frame); }));
        return *clients.back();
    }
    void Move(const RelayTestClient& c, Endpoint to) { endpoints[c.uid] = to; }
    void FromClient(const Endpoint& from, const Bytes& frame) {
        if (!in.Push(from, frame, now)) relay.OnDatagram(from, frame, now);
        Flush();
    }
    // The relay's datagrams reach the clients after the relay's call has returned, as over a socket.
    void Flush() {
        if (flushing) return;
        flushing = true;
        while (!outbox.empty()) {
            const auto [to, frame] = outbox.front();
            outbox.erase(outbox.begin());
            Deliver(to, frame);
        }
        flushing = false;
    }

    // Advances the clock in 10 ms steps, letting everything that is due happen.
    void Run(std::chrono::milliseconds span, bool clientsTick = true) {
        const auto end = now + span;
        while (now < end) {
            now += 10ms;
            in.Release(now, [this](const NetSim::Datagram& d) { relay.OnDatagram(d.peer, d.bytes, now); });
            relay.Tick(now);
            out.Release(now, [this](const NetSim::Datagram& d) { outbox.emplace_back(d.peer, d.bytes); });
            Flush();
            if (clientsTick)
                for (auto& c : clients)
                    if (!silent.contains(c.get())) c->Tick(now);
        }
    }
    void Silence(RelayTestClient& c) { silent.insert(&c); }
    void Wake(RelayTestClient& c) { silent.erase(&c); }

    // Two players connected, loaded and started.
    std::pair<RelayTestClient*, RelayTestClient*> StartTwo() {
        RelayTestClient& a = Add(1001, 40001);
        RelayTestClient& b = Add(1002, 40002);
        a.Connect("甲", 3, now);
        Run(20ms);
        b.Connect("bob", 8, now);
        Run(100ms);
        a.Loaded(now);
        b.Loaded(now);
        Run(100ms);
        return {&a, &b};
    }

    BattleRelay::TimePoint now = BattleRelay::Clock::now();
    NetSim in;
    NetSim out;
    BattleRelay relay;
    std::vector<std::unique_ptr<RelayTestClient>> clients;
    std::map<std::int32_t, Endpoint> endpoints;  // by UID
    std::set<RelayTestClient*> silent;
    std::vector<std::pair<Endpoint, Bytes>> sent;  // everything the relay sent, in order

private:
    std::vector<std::pair<Endpoint, Bytes>> outbox;
    bool flushing = false;
    void Deliver(const Endpoint& to, const Bytes& frame) {
        for (auto& c : clients)
            if (endpoints[c->uid] == to && !silent.contains(c.get())) c->Receive(frame);
    }
};

} // namespace relaytest
