/*
 * Runs a client's two network paths: a TCP link to a lobby, written and read by a thread each, and
 * a UDP socket to a battle server, read by one thread. The reading threads cut frames from buffers
 * of their own and push them to one message queue. Trouble comes back through the atomics alive
 * and lostPending, which main-thread calls turn into a new login or the login scene. Lobby sends
 * need a successful Connect first, battle sends a successful SetUdpIPEndPoint. Reliable messages
 * stay in a numbered store and go out again on a timer until removed.
 */
#include "framework/net/SocketManager.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/Socket.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

using platform::log;
using platform::net::Endpoint;
using platform::net::ReceiveResult;

namespace {

constexpr auto connectWait = std::chrono::milliseconds(1000);
// How long a receive thread waits before it looks at its stop request again.
constexpr auto receivePoll = std::chrono::milliseconds(100);
constexpr int storeSize = 2048;
constexpr std::size_t chunkSize = 4096;

// The range check comes before the narrowing to 16 bits: port 65537 would otherwise wrap to 1.
std::optional<Endpoint> endpointOf(const std::string& ip, int port) {
    if (port <= 0 || port > 65535) return std::nullopt;
    return Endpoint::parse(ip, std::uint16_t(port));
}

void pushFrame(NetMessageQueue& queue, sSocketData& frame) {
    log(ProtocalText(frame._protocallType));
    queue.Push(frame._protocallType, std::move(frame._data));
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The per-connection parts: a socket, its frame store, the frames waiting to go out, and its two
// threads (the last members, so they are joined before the rest goes). The main thread only queues
// frames; the sender thread hands them to the socket in order, so a lobby that stops reading stalls
// that thread and never a rendered frame.

struct LobbyLink {
    platform::net::TcpSocket socket;
    DataBuffer buffer{storeSize};
    std::atomic<bool> alive{true};  // false once the receive loop ended or a send failed
    // Guards outbox and is not held during a socket write, so queue() does not wait for a slow
    // lobby.
    std::mutex outboxMutex;
    std::condition_variable_any outboxReady;
    std::deque<Bytes> outbox;
    std::jthread sender;
    std::jthread receiver;

    ~LobbyLink() { stop(); }
    void queue(Bytes frame) {
        {
            std::scoped_lock lock(outboxMutex);
            outbox.push_back(std::move(frame));
        }
        outboxReady.notify_one();
    }
    [[nodiscard]] std::size_t queued() {
        std::scoped_lock lock(outboxMutex);
        return outbox.size();
    }
    // What was queued before the stop still goes out (a logout before quitting); a lobby that takes
    // nothing fails the send within the send time-out, and the rest is dropped.
    void stop() {
        // The sender ends first, while the socket is still open; a shutdown before this join would
        // make the remaining frames fail.
        sender.request_stop();
        if (sender.joinable()) sender.join();
        // Requested before the shutdown, so that a receive loop which sees the socket close finds
        // the request set and returns without reporting a lost connection.
        receiver.request_stop();
        socket.shutdown();
        if (receiver.joinable()) receiver.join();
        socket.close();
    }
    void sendQueued(std::stop_token stop);
};

// Takes one frame at a time and writes it with the mutex released. With two frames queued when the
// stop is requested, the wait returns true twice, both are sent, and the third wait returns false
// and ends the loop.
void LobbyLink::sendQueued(std::stop_token stop) {
    std::unique_lock lock(outboxMutex);
    // After a stop request the wait returns at once, while frames are left and then false.
    while (outboxReady.wait(lock, stop, [this] { return !outbox.empty(); })) {
        const Bytes frame = std::move(outbox.front());
        outbox.pop_front();
        lock.unlock();
        std::string error;
        const bool sent = socket.sendAll(frame, error);
        lock.lock();
        if (!sent) {
            log("send msg exception:" + error);
            alive = false;  // the next send from the main thread runs the policy
            // A failed send may have written part of its frame, so nothing may follow it on this
            // stream.
            outbox.clear();
            return;
        }
    }
}

struct BattleSocket {
    platform::net::UdpSocket socket;
    DataBuffer buffer{storeSize};
    // The battle server, packed as address << 16 | port; 0 until SetUdpIPEndPoint.
    std::atomic<std::uint64_t> server{0};
    std::jthread receiver;

    // The receive loop holds a reference to this object, so it is joined before the socket and
    // buffer go.
    ~BattleSocket() {
        receiver.request_stop();
        if (receiver.joinable()) receiver.join();
    }
    // One number lets the receive thread read address and port together, not one old and one new.
    // Address 0x7F000001 with port 1234 (0x04D2) gives 0x7F00000104D2; widening before the shift
    // keeps the top address bits.
    static std::uint64_t pack(const Endpoint& e) { return (std::uint64_t(e.address) << 16) | e.port; }
};

struct SocketManager::Impl {
    Options options;
    std::optional<Endpoint> udpIPEndPoint;
    std::atomic<bool> connected{false};    // _isConnected
    std::atomic<bool> lostPending{false};  // the receive thread lost the connection; the main thread acts
    // Both links are declared after the options and flags their threads use, so they are destroyed
    // first and join those threads while the rest still exists.
    std::unique_ptr<BattleSocket> udp;
    std::unique_ptr<LobbyLink> tcp;

    float frameTime() { return options.frameTime ? options.frameTime() : platform::Time::unscaledDeltaTime(); }
    void receiveLobby(std::stop_token stop, LobbyLink& c);
    void receiveBattle(std::stop_token stop, BattleSocket& s);
};

// Complete frames are drained after each chunk, so one read can yield none or several. A closed
// connection or a broken frame length sets lostPending for the main thread, a receive error clears
// only alive and connected, and a stop request clears just alive.
void SocketManager::Impl::receiveLobby(std::stop_token stop, LobbyLink& c) {
    std::array<std::uint8_t, chunkSize> chunk{};
    bool lost = false;
    while (!stop.stop_requested()) {
        const ReceiveResult r = c.socket.receive(chunk, receivePoll);
        if (r.status == ReceiveResult::Status::timeout) continue;
        if (r.status == ReceiveResult::Status::closed) {
            lost = true;
            break;
        }
        if (r.status == ReceiveResult::Status::error) break;  // the next send finds it down
        c.buffer.AddBuffer(std::span(chunk.data(), r.count));
        sSocketData frame;
        while (c.buffer.GetData(frame)) pushFrame(*options.queue, frame);
        // Tested after the drain, so good frames ahead of the bad length are already pushed. Past
        // a wrong length the start of the next frame is unknown, so the connection is given up.
        if (c.buffer.IsBroken()) {
            log("frame length " + std::to_string(c.buffer.BrokenLength()) +
                " out of range, closing the lobby connection");
            c.socket.shutdown();
            lost = true;
            break;
        }
    }
    c.alive = false;
    if (stop.stop_requested()) return;  // closed by us: no policy
    connected = false;
    if (lost) lostPending = true;
}

// Only a stop request ends this loop; after an error the socket is tried again. An accepted
// datagram yields at most one frame, and a bad length costs a log line, not the socket.
void SocketManager::Impl::receiveBattle(std::stop_token stop, BattleSocket& s) {
    std::array<std::uint8_t, chunkSize> datagram{};
    while (!stop.stop_requested()) {
        const ReceiveResult r = s.socket.receiveFrom(datagram, receivePoll);
        if (r.status == ReceiveResult::Status::timeout) continue;
        if (r.status != ReceiveResult::Status::data) {
            log("udp error " + r.error);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // no busy loop on a lasting error
            continue;
        }
        if (r.count == 0) continue;
        // The battle server's endpoint, port included: the relay answers from the port it is sent
        // to, and any other port of its host is another program that must not feed the battle.
        if (BattleSocket::pack(r.from) != s.server.load()) {
            log("udp datagram from " + r.from.toString() + " ignored: not the battle server");
            continue;
        }
        s.buffer.AddUDPBuffer(std::span(datagram.data(), r.count));
        sSocketData frame;
        if (s.buffer.GetData(frame)) pushFrame(*options.queue, frame);
        else if (s.buffer.IsBroken())
            log("udp frame length " + std::to_string(s.buffer.BrokenLength()) + " out of range");
    }
}

// ---------------------------------------------------------------------------------------------------
// [Settings]

SocketManager& SocketManager::Instance() {
    static SocketManager instance;
    return instance;
}

SocketManager::SocketManager() : SocketManager(Options{}) {}

SocketManager::SocketManager(Options options) : impl(std::make_unique<Impl>()) {
    if (!options.queue) options.queue = NetMessageQueue::Shared();
    if (!options.host) options.host = std::make_shared<NetSessionHost>();
    Port = options.port;
    impl->options = std::move(options);
}

SocketManager::~SocketManager() = default;

void SocketManager::SetLobbyHost(std::string host) { impl->options.lobbyHost = std::move(host); }
const std::string& SocketManager::LobbyHost() const noexcept { return impl->options.lobbyHost; }

void SocketManager::SetSessionHost(std::shared_ptr<NetSessionHost> host) {
    impl->options.host = host ? std::move(host) : std::make_shared<NetSessionHost>();
}
NetSessionHost& SocketManager::Host() const noexcept { return *impl->options.host; }

// ---------------------------------------------------------------------------------------------------
// [Lobby connection]

void SocketManager::Connect() {
    _currIP = GetIP();
    _currPort = Port;
    if (!_currIP.empty()) {
        _onConnet();
    } else {
        isServerClosed = true;
        log("网络异常");
    }
}

std::string SocketManager::GetIP() const {
    return platform::net::resolveIPv4(impl->options.lobbyHost).value_or("");
}

// Builds the link in a local and hands it to impl->tcp only once connected. The other outcomes
// destroy it on return, so the next send finds no link and runs the disconnect policy.
void SocketManager::_onConnet() {
    _close();  // one socket, one receive thread and one frame store at a time
    const std::optional<Endpoint> to = endpointOf(_currIP, _currPort);
    auto connection = std::make_unique<LobbyLink>();
    std::string error;
    // An address or port that endpointOf rejects, such as port 70000, is handled like a socket
    // that could not be made and shows the maintenance notice.
    const auto status = to ? connection->socket.connect(*to, connectWait, error)
                           : platform::net::TcpSocket::ConnectStatus::noSocket;
    switch (status) {
    case platform::net::TcpSocket::ConnectStatus::timedOut:
        log("time out");
        return;
    case platform::net::TcpSocket::ConnectStatus::failed:
        log(error);
        return;
    case platform::net::TcpSocket::ConnectStatus::noSocket:
        log("fail");
        isServerClosed = true;
        Host().ShowServerMaintenance();
        return;
    case platform::net::TcpSocket::ConnectStatus::connected:
        break;
    }
    connection->socket.setNoDelay(true);
    // stop() waits for the sender on the caller's thread, so a send without a limit could freeze
    // the game there.
    connection->socket.setSendTimeout(impl->options.sendTimeout);
    // The threads keep this reference; it stays valid because moving the unique_ptr below does not
    // move the object.
    LobbyLink& c = *connection;
    // Cleared again after _close(), since the old receive thread could still set it before it was
    // joined. It must precede the new threads, or a loss they report at once would be wiped.
    impl->lostPending = false;
    impl->connected = true;
    c.sender = std::jthread([&c](std::stop_token stop) { c.sendQueued(stop); });
    c.receiver = std::jthread([self = impl.get(), &c](std::stop_token stop) { self->receiveLobby(stop, c); });
    impl->tcp = std::move(connection);
    log("连接成功");
}

void SocketManager::_close() {
    impl->connected = false;
    impl->lostPending = false;
    impl->tcp.reset();  // stops and joins the receive thread, then closes the socket
}

void SocketManager::Close() { _close(); }

bool SocketManager::IsConnceted() const noexcept { return impl->connected; }

// On a dead link the frame is dropped, not kept for after a new login.
void SocketManager::SendMsgBase(Bytes frame) {
    if (!impl->tcp || !impl->tcp->alive) {
        TCP_DisconnectedLoadLoginScene();
        return;
    }
    impl->tcp->queue(std::move(frame));
}

std::size_t SocketManager::QueuedSends() const { return impl->tcp ? impl->tcp->queued() : 0; }

void SocketManager::SendMsg(eProtocal id, std::span<const std::uint8_t> body) {
    try {
        SendMsgBase(DataToBytes(id, body));
    } catch (const std::length_error& e) {
        log(std::string("send msg exception:") + e.what());
    }
}

void SocketManager::SendMsg(eProtocal id, const ByteStreamBuff& body) {
    const Bytes bytes = body.ToArray();
    SendMsg(id, std::span<const std::uint8_t>(bytes));
}
void SocketManager::SendMsg(eProtocal id) { SendMsgBase(DataToBytes(id)); }

void SocketManager::SendMsg(eProtocal id, std::int32_t i) {
    ByteStreamBuff body;
    body.Write_Int(i);
    SendMsg(id, body);
    body.Close();
}

void SocketManager::WrongSend() {
    if (!impl->tcp || !impl->tcp->alive) return;
    static constexpr std::array<std::uint8_t, 12> noise = {2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4, 3};
    impl->tcp->queue(Bytes(noise.begin(), noise.end()));
}

// The timer stands still in the login scene and restarts from zero, dropping any excess. The send
// also exposes a link that ended in a receive error, so the policy runs within about five seconds
// even if the game sends nothing else.
void SocketManager::KeepSocketAlive() {
    const float dt = impl->frameTime();
    if (isLoginScene) return;
    KeepSocketAlive_deltaTime += dt;
    if (KeepSocketAlive_deltaTime >= 5.0f) {
        KeepSocketAlive_deltaTime = 0.0f;
        SendMsg(eProtocal::keepSocketAlive);
    }
}

void SocketManager::CheckLostConnection() {
    if (!impl->lostPending.exchange(false)) return;
    _close();
    TCP_DisconnectedLoadLoginScene();
}

void SocketManager::CheckBackKey() {
    if (!Host().BackKeyDown()) return;
    // The callback keeps this pointer, so the dialog must not outlive the manager. The logout is
    // only queued here; the sender thread writes it, at the latest while stop() waits for it.
    Host().ShowQuitDialog([this] {
        SendMsg(eProtocal::logout);
        Host().QuitApplication();
    });
}

// bReconnect is spent on use: the first loss with it set logs in again, and a second one loads the
// login scene unless other code has set it anew. In the login scene a failed send changes nothing.
void SocketManager::TCP_DisconnectedLoadLoginScene() {
    if (isLoginScene) return;
    if (!isServerClosed && bReconnect && Host().IsAdultPlayer()) {
        bReconnect = false;
        Host().LoginServer();
        log("auto connect");
        return;
    }
    Host().LoadLoginScene();
    isServerClosed = false;
}

// ---------------------------------------------------------------------------------------------------
// [Battle server]

void SocketManager::SetUdpIPEndPoint(const std::string& ip, int port) {
    const std::optional<Endpoint> to = endpointOf(ip, port);
    if (!to) {
        log("udp error invalid battle server address " + ip + ":" + std::to_string(port));
        return;
    }
    // The socket and its thread are made once; later calls only switch the server, so the local
    // port stays the same. After a failed bind the next call tries again.
    if (!impl->udp) {
        auto s = std::make_unique<BattleSocket>();
        const Endpoint local = Endpoint::parse(impl->options.udpBindAddress, 0).value_or(Endpoint{});
        std::string error;
        if (!s->socket.bind(local, error)) {
            log("udp error " + error);
            return;
        }
        BattleSocket& ref = *s;
        s->receiver = std::jthread([self = impl.get(), &ref](std::stop_token stop) { self->receiveBattle(stop, ref); });
        impl->udp = std::move(s);
    }
    PvpSeverIP = ip;
    impl->udpIPEndPoint = *to;
    impl->udp->server = BattleSocket::pack(*to);
}

std::optional<std::uint16_t> SocketManager::UdpLocalPort() const {
    if (!impl->udp) return std::nullopt;
    return impl->udp->socket.localEndpoint().port;
}

void SocketManager::SendMsgUDPBase(const Bytes& frame) {
    if (!impl->udp || !impl->udpIPEndPoint) {
        log("sendto msg exception:no battle server");
        return;
    }
    std::string error;
    if (!impl->udp->socket.sendTo(*impl->udpIPEndPoint, frame, error)) log("sendto msg exception:" + error);
}

void SocketManager::SendUDPMsg(eProtocal id, const ByteStreamBuff& body) {
    try {
        SendMsgUDPBase(DataToBytes(id, body.ToArray()));
    } catch (const std::length_error& e) {
        log(std::string("sendto msg exception:") + e.what());
    }
}

// ---------------------------------------------------------------------------------------------------
// [Reliable layer]

void SocketManager::InitRUDP() {
    send_udp_number = 0;
    recv_udp_number = 0;
    dic_int_MSG.clear();
}

void SocketManager::SendUDPMsgSafe(eProtocal id, const ByteStreamBuff& body) {
    Bytes frame;
    try {
        // Built before the store is touched, so a body that is too long uses up no number.
        frame = DataToBytes(id, body.ToArray());
    } catch (const std::length_error& e) {
        log(std::string("sendto msg exception:") + e.what());
        return;
    }
    // The caller wrote this number into the body, so the counter moves only after the frame is
    // stored under it.
    const Bytes& stored = dic_int_MSG[send_udp_number] = std::move(frame);
    send_udp_number += 1;
    SendMsgUDPBase(stored);
}

void SocketManager::Check_RUDP() {
    const float dt = impl->frameTime();
    if (dic_int_MSG.empty()) return;
    checkRUDPTime += dt;
    if (checkRUDPTime < checkRUDPDeltaTime) return;
    // Subtracting keeps the remainder: 0.48 s plus a 0.1 s frame leaves 0.08 s. After a 1.2 s
    // frame from zero, 0.7 s remain and the next call resends again.
    checkRUDPTime -= checkRUDPDeltaTime;
    // Every message still waiting for its acknowledgement, oldest first.
    for (const auto& [number, frame] : dic_int_MSG) SendMsgUDPBase(frame);
}

void SocketManager::ResendUDPMsg(int i) {
    const auto found = dic_int_MSG.find(i);
    if (found != dic_int_MSG.end()) SendMsgUDPBase(found->second);
}

void SocketManager::RemoveOneUDPMsg(int i) { dic_int_MSG.erase(i); }

// With recv_udp_number at 5, message 5 is accepted and the counter goes to 6, a repeated 3 is
// acknowledged again in case the first acknowledgement was lost, and an early 7 or a negative
// number gets no acknowledgement.
SocketManager::RudpReceipt SocketManager::ReceiveRUDP(std::int32_t number) {
    if (number == recv_udp_number) {
        recv_udp_number += 1;
        return {true, number};
    }
    if (number >= 0 && number < recv_udp_number) return {false, number};
    return {};
}
