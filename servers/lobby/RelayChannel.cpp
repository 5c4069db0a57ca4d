/*
 * Runs the relay connection on a thread of its own and hands results to the lobby through a locked
 * list. The thread connects, answers the challenge with a proof and counts as connected only at
 * the relay's welcome; from then on announcements go out and reports are queued. When a connection
 * ends, the state is cleared and the loop connects again. Writes to the socket take the lock,
 * since both the lobby and the thread send; only the thread receives.
 */
#include "RelayChannel.h"

#include "platform/core/Log.h"

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

using namespace std::chrono_literals;
using platform::log;
using platform::net::ReceiveResult;
using platform::net::TcpSocket;

struct RelayChannel::Impl {
    platform::net::Endpoint relay;
    std::string secret;
    std::mutex lock;  // guards `socket` writes, `connected` changes and `events`
    // Only the thread sets or clears it, so the thread may use it without the lock, while other
    // threads need the lock.
    std::optional<TcpSocket> socket;
    std::atomic<bool> connected{false};
    bool refusedLogged = false;  // the refusal is logged once until the next success
    std::vector<Event> events;
    std::jthread thread;

    void Run(std::stop_token stop);
    void Serve(TcpSocket& s, std::stop_token stop);
    void Handle(const sSocketData& frame);
};

RelayChannel::RelayChannel(platform::net::Endpoint relay, std::string secret) : impl(std::make_unique<Impl>()) {
    impl->relay = relay;
    impl->secret = std::move(secret);
    // The thread reads `relay` and `secret` without the lock, so both are set before it starts.
    // The captured pointer stays valid because the destructor joins the thread before `impl` goes.
    impl->thread = std::jthread([self = impl.get()](std::stop_token stop) { self->Run(stop); });
}

RelayChannel::~RelayChannel() {
    // The stop request comes before the look at the socket. Either the socket is already there and
    // is shut down, which ends a waiting receive, or the thread stores it later and `Serve` sees
    // the stop at once.
    impl->thread.request_stop();
    {
        const std::lock_guard guard(impl->lock);
        if (impl->socket) impl->socket->shutdown();
    }
    impl->thread.join();
}

bool RelayChannel::Connected() const { return impl->connected; }

bool RelayChannel::Announce(const channel::Announcement& room) {
    const std::lock_guard guard(impl->lock);
    if (!impl->connected || !impl->socket) return false;
    std::string error;
    if (impl->socket->sendAll(channel::Encode(room), error)) return true;
    log("relay channel: " + error);
    // Part of a frame may have gone out, so the connection cannot be used further. The shutdown
    // ends the thread's receive, and `Run` then connects again.
    impl->socket->shutdown();
    return false;
}

std::vector<RelayChannel::Event> RelayChannel::Take() {
    const std::lock_guard guard(impl->lock);
    // Each event is handed over once, in order of arrival, and the list is left empty.
    return std::exchange(impl->events, {});
}

void RelayChannel::Impl::Run(std::stop_token stop) {
    // Limits the log to one line for each run of failed attempts.
    bool warned = false;
    while (!stop.stop_requested()) {
        TcpSocket s;
        std::string error;
        if (s.connect(relay, 1000ms, error) != TcpSocket::ConnectStatus::connected) {
            if (!warned) log("relay channel: cannot reach " + relay.toString() + ": " + error + " (trying every second)");
            warned = true;
            // One second in ten parts, so a stop waits at most about 100 ms here.
            for (int i = 0; i < 10 && !stop.stop_requested(); ++i) std::this_thread::sleep_for(100ms);
            continue;
        }
        warned = false;
        (void)s.setSendTimeout(2000ms);
        {
            const std::lock_guard guard(lock);
            socket.emplace(std::move(s));
        }
        Serve(*socket, stop);
        const std::lock_guard guard(lock);
        // `connected` is still true only if the relay had sent its welcome; otherwise it closed
        // during the proof.
        if (connected) log("relay channel: connection to " + relay.toString() + " ended");
        else if (!std::exchange(refusedLogged, true))
            log("relay channel: " + relay.toString() + " closed the channel before taking our proof (is the secret the relay's?)");
        connected = false;
        socket.reset();
    }
}

void RelayChannel::Impl::Serve(TcpSocket& s, std::stop_token stop) {
    DataBuffer store(4096);
    std::array<std::uint8_t, 4096> chunk{};
    while (!stop.stop_requested()) {
        sSocketData frame;
        // One receive may bring several frames or part of one, so all complete frames are handled
        // before the next read.
        while (store.GetData(frame)) {
            try {
                if (std::size_t(frame._buffLength) > channel::maxFrameBytes) throw channel::ChannelError("frame too long");
                if (frame._protocallType == eProtocal(std::uint16_t(channel::Id::challenge))) {
                    channel::Reader r(frame._data);
                    const auto challenge = r.Raw(channel::challengeBytes);
                    r.End();
                    const Bytes proof = channel::Writer().Raw(channel::Proof(challenge, secret)).Frame(channel::Id::proof);
                    // `Announce` may send from another thread; the lock keeps the two frames from
                    // mixing.
                    const std::lock_guard guard(lock);
                    std::string error;
                    if (!s.sendAll(proof, error)) return;
                } else if (frame._protocallType == eProtocal(std::uint16_t(channel::Id::welcome))) {
                    const std::lock_guard guard(lock);
                    connected = true;
                    refusedLogged = false;
                    log("relay channel: connected to " + relay.toString());
                } else if (!connected) {
                    throw channel::ChannelError("a message before the relay took our proof");
                } else {
                    Handle(frame);
                }
            } catch (const channel::ChannelError& e) {
                // A bad message is logged and dropped, but the connection stays.
                log(std::string("relay channel: bad message from the relay: ") + e.what());
            }
        }
        if (store.IsBroken()) return;
        // The timeout is no error; it lets the loop look at the stop request every 200 ms.
        const ReceiveResult r = s.receive(chunk, 200ms);
        if (r.status == ReceiveResult::Status::data) store.AddBuffer(std::span(chunk.data(), r.count));
        else if (r.status != ReceiveResult::Status::timeout) return;
    }
}

// Takes the lock itself and the mutex is not recursive, so it must be called without it. An event
// is queued only after its frame was read completely.
void RelayChannel::Impl::Handle(const sSocketData& frame) {
    Event e;
    switch (channel::Id(std::uint16_t(frame._protocallType))) {
    case channel::Id::accepted:
    case channel::Id::refused: {
        channel::Reader r(frame._data);
        e.kind = channel::Id(std::uint16_t(frame._protocallType)) == channel::Id::accepted ? Event::Kind::accepted
                                                                                           : Event::Kind::refused;
        e.key = r.Int();
        r.End();
        break;
    }
    case channel::Id::mismatch: {
        channel::Reader r(frame._data);
        e.kind = Event::Kind::mismatch;
        e.key = r.Int();
        e.frame = r.Int();
        r.End();
        break;
    }
    case channel::Id::result:
        e.kind = Event::Kind::result;
        e.result = channel::DecodeRoomResult(frame._data);
        e.key = e.result.key;
        break;
    default: throw channel::ChannelError("unexpected message " + std::to_string(int(frame._protocallType)));
    }
    const std::lock_guard guard(lock);
    events.push_back(std::move(e));
}
