/*
 * Runs one background thread that accepts a connection, challenges it and then hands its room
 * announcements to a callback, one connection after another. That thread does all the reading;
 * other threads write to the socket through a pointer that is set once the proof has succeeded and
 * cleared before the socket is destroyed. One mutex covers the pointer and the writes made through
 * it, and Stop uses the same pointer to end a live connection.
 */
#include "LobbyChannel.h"

#include "platform/core/Log.h"

#include <array>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using platform::log;
using platform::net::Endpoint;
using platform::net::ReceiveResult;
using platform::net::TcpSocket;

namespace {

constexpr auto proofWait = 5s;

} // namespace

struct LobbyChannel::Impl {
    std::string secret;
    Announce announce;
    platform::net::TcpListener listener;
    std::mutex sending;  // guards `lobby` and writes to it
    TcpSocket* lobby = nullptr;
    std::jthread thread;

    void Run(std::stop_token stop);
    void Serve(TcpSocket& socket, const Endpoint& peer, std::stop_token stop);
    // The next frame within `until`, or nothing when the connection ended, broke or the time passed.
    std::optional<sSocketData> Next(TcpSocket& socket, DataBuffer& store, std::stop_token stop,
                                    std::chrono::steady_clock::time_point until);
};

LobbyChannel::LobbyChannel(std::string secret, Announce announce) : impl(std::make_unique<Impl>()) {
    impl->secret = std::move(secret);
    impl->announce = std::move(announce);
}

LobbyChannel::~LobbyChannel() { Stop(); }

bool LobbyChannel::Start(const Endpoint& at, std::string& error) {
    if (!impl->listener.listen(at, 4, error)) return false;
    // The thread keeps a raw pointer to Impl, which holds because the destructor calls Stop, and
    // Stop joins before Impl is freed.
    impl->thread = std::jthread([self = impl.get()](std::stop_token stop) { self->Run(stop); });
    return true;
}

void LobbyChannel::Stop() {
    if (impl->thread.joinable()) {
        impl->thread.request_stop();
        {
            const std::lock_guard lock(impl->sending);
            if (impl->lobby) impl->lobby->shutdown();
        }
        // Joined with the lock released: Run takes `sending` after Serve returns, and a lock held
        // here would deadlock with it.
        impl->thread.join();
    }
}

std::uint16_t LobbyChannel::Port() const { return impl->listener.localEndpoint().port; }

void LobbyChannel::Send(const Bytes& frame) {
    const std::lock_guard lock(impl->sending);
    std::string error;
    if (!impl->lobby) return log("channel: no lobby connected, a report is lost");
    if (!impl->lobby->sendAll(frame, error)) {
        log("channel: sending to the lobby failed: " + error);
        // Ends the reading side too, so Next gives up, Serve returns and Run clears `lobby`. The
        // failed frame is not kept for the next connection.
        impl->lobby->shutdown();
    }
}

void LobbyChannel::Impl::Run(std::stop_token stop) {
    while (!stop.stop_requested()) {
        Endpoint peer;
        std::optional<TcpSocket> socket = listener.accept(200ms, &peer);
        if (!socket) continue;
        Serve(*socket, peer, stop);
        // Waits for a Send in progress, then clears the pointer before `socket` is destroyed at
        // the end of this pass.
        const std::lock_guard lock(sending);
        lobby = nullptr;
    }
}

std::optional<sSocketData> LobbyChannel::Impl::Next(TcpSocket& socket, DataBuffer& store, std::stop_token stop,
                                                    std::chrono::steady_clock::time_point until) {
    std::array<std::uint8_t, 4096> chunk{};
    sSocketData frame;
    // Frames already in the store come first, so several that arrived in one chunk are returned by
    // successive calls without another receive.
    while (!store.GetData(frame)) {
        // Checked once per pass, so the deadline can be overrun by one receive, up to 200 ms.
        if (store.IsBroken() || stop.stop_requested() || std::chrono::steady_clock::now() > until) return std::nullopt;
        const ReceiveResult r = socket.receive(chunk, 200ms);
        if (r.status == ReceiveResult::Status::data) store.AddBuffer(std::span(chunk.data(), r.count));
        else if (r.status != ReceiveResult::Status::timeout) return std::nullopt;
    }
    if (std::size_t(frame._buffLength) > channel::maxFrameBytes) return std::nullopt;
    return frame;
}

void LobbyChannel::Impl::Serve(TcpSocket& socket, const Endpoint& peer, std::stop_token stop) {
    (void)socket.setSendTimeout(2000ms);
    std::string error;
    const Bytes challenge = platform::crypto::randomBytes(channel::challengeBytes);
    if (!socket.sendAll(channel::Writer().Raw(challenge).Frame(channel::Id::challenge), error)) return;
    // One store serves the proof and everything after it, so announcement bytes that arrive
    // together with the proof are kept.
    DataBuffer store(4096);
    const std::optional<sSocketData> proof = Next(socket, store, stop, std::chrono::steady_clock::now() + proofWait);
    const Bytes expected = channel::Proof(challenge, secret);
    if (!proof || proof->_protocallType != eProtocal(std::uint16_t(channel::Id::proof)) ||
        !platform::crypto::equalConstantTime(proof->_data, expected)) {
        log("channel: " + peer.toString() + " did not prove the shared secret, closed");
        return;
    }
    log("channel: lobby connected from " + peer.toString());
    {
        // The welcome goes out before `lobby` is set, under the same lock, so no report can
        // precede it.
        const std::lock_guard lock(sending);
        if (!socket.sendAll(channel::Writer().Frame(channel::Id::welcome), error)) return;
        lobby = &socket;
    }
    while (!stop.stop_requested()) {
        // No deadline here: a lobby may stay silent between announcements for as long as it likes.
        const std::optional<sSocketData> frame = Next(socket, store, stop, std::chrono::steady_clock::time_point::max());
        if (!frame) break;
        try {
            if (frame->_protocallType != eProtocal(std::uint16_t(channel::Id::announce)))
                throw channel::ChannelError("unexpected message " + std::to_string(int(frame->_protocallType)));
            announce(channel::DecodeAnnouncement(frame->_data));
        } catch (const channel::ChannelError& e) {
            log(std::string("channel: bad message from the lobby: ") + e.what());
        }
    }
    log("channel: lobby connection from " + peer.toString() + " ended");
}
