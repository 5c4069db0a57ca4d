#include "LobbyServer.h"

#include "framework/net/ByteStreamBuff.h"
#include "framework/net/Frame.h"
#include "platform/core/Log.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using platform::log;
using platform::net::ReceiveResult;

namespace {

// The text of a refused login; the client shows it in a box.
constexpr const char* wrongPasswordText = "帐号或密码错误。";

struct Session {
    platform::net::TcpSocket socket;
    platform::net::Endpoint peer;
    std::mutex sendMutex;  // replies come from this session's thread; a kick from another one
    std::int32_t uid = 0;  // 0 until logged in; main state is touched only by this session's thread
    std::atomic<bool> finished{false};
    std::jthread worker;

    ~Session() {
        worker.request_stop();
        socket.shutdown();
        if (worker.joinable()) worker.join();
    }
    void Send(eProtocal id, const Bytes& body = {}) {
        std::scoped_lock lock(sendMutex);
        std::string error;
        if (!socket.sendAll(DataToBytes(id, body), error)) log("send to " + peer.toString() + ": " + error);
    }
};

void writeProfile(ByteStreamBuff& body, const Profile& p, bool withName) {
    body.Write_Int(p.UID);
    body.Write_Int(p.gem);
    body.Write_Int(p.coin);
    body.Write_Int(p.rank);
    body.Write_Int(p.cid);
    if (withName) body.Write_UTF8String(p.name);
    body.Write_Int(p.rmb);
    body.Write_Int(p.vip);
    if (withName) {
        body.Write_Int(p.lv);
        body.Write_Int(p.exp);
    }
    for (std::int32_t v : {p.passlv, p.passExp, p.gpass, p.stone, p.chest, p.ticket, p.head, p.playerAge,
                           p.headFrame, p.bar_bg})
        body.Write_Int(v);
}

} // namespace

struct LobbyServer::Impl {
    using Handler = std::function<void(Impl&, Session&, ByteStreamBuff&)>;

    std::unique_ptr<LobbyDatabase> database;
    std::mutex databaseMutex;
    platform::net::TcpListener listener;
    std::mutex sessionsMutex;
    std::list<std::unique_ptr<Session>> sessions;
    std::map<std::int32_t, Session*> online;  // uid -> its session, under sessionsMutex
    std::map<eProtocal, Handler> handlers;
    std::jthread acceptor;

    Impl();
    void Accept(std::stop_token stop);
    void Serve(std::stop_token stop, Session& s);
    void Dispatch(Session& s, sSocketData& frame);
    void Forget(Session& s);

    void OnLogin(Session& s, ByteStreamBuff& body);
};

LobbyServer::Impl::Impl() {
    handlers[eProtocal::loginRequest] = [](Impl& self, Session& s, ByteStreamBuff& body) { self.OnLogin(s, body); };
    handlers[eProtocal::keepSocketAlive] = [](Impl&, Session&, ByteStreamBuff&) {};  // no reply is expected
    handlers[eProtocal::logout] = [](Impl& self, Session& s, ByteStreamBuff&) {
        log("logout " + std::to_string(s.uid));
        self.Forget(s);  // the connection stays open; the next login replaces it
    };
}

void LobbyServer::Impl::Accept(std::stop_token stop) {
    while (!stop.stop_requested()) {
        platform::net::Endpoint peer;
        std::optional<platform::net::TcpSocket> accepted = listener.accept(100ms, &peer);
        std::scoped_lock lock(sessionsMutex);
        sessions.remove_if([](const auto& s) { return s->finished.load(); });
        if (!accepted) continue;
        auto s = std::make_unique<Session>();
        s->socket = std::move(*accepted);
        s->socket.setNoDelay(true);
        s->socket.setSendTimeout(2000ms);
        s->peer = peer;
        Session& ref = *s;
        s->worker = std::jthread([this, &ref](std::stop_token st) { Serve(st, ref); });
        sessions.push_back(std::move(s));
        log("connection from " + peer.toString());
    }
}

void LobbyServer::Impl::Serve(std::stop_token stop, Session& s) {
    std::array<std::uint8_t, 4096> chunk{};
    DataBuffer store(2048);
    while (!stop.stop_requested()) {
        const ReceiveResult r = s.socket.receive(chunk, 100ms);
        if (r.status == ReceiveResult::Status::timeout) continue;
        if (r.status != ReceiveResult::Status::data) break;
        store.AddBuffer(std::span(chunk.data(), r.count));
        sSocketData frame;
        while (store.GetData(frame)) Dispatch(s, frame);
        if (store.IsBroken()) {
            log("frame length " + std::to_string(store.BrokenLength()) + " out of range from " + s.peer.toString() +
                ", closing the connection");
            break;
        }
    }
    Forget(s);
    s.socket.shutdown();
    log("connection closed " + s.peer.toString());
    s.finished = true;
}

void LobbyServer::Impl::Dispatch(Session& s, sSocketData& frame) {
    const auto handler = handlers.find(frame._protocallType);
    if (handler == handlers.end()) {
        log("unknown message " + ProtocalText(frame._protocallType) + " from " + s.peer.toString() + " ignored");
        return;
    }
    ByteStreamBuff body(frame._data);
    try {
        handler->second(*this, s, body);
    } catch (const std::exception& e) {
        log("bad " + ProtocalText(frame._protocallType) + " from " + s.peer.toString() + ": " + e.what());
    }
}

void LobbyServer::Impl::Forget(Session& s) {
    std::scoped_lock lock(sessionsMutex);
    const auto entry = online.find(s.uid);
    if (entry != online.end() && entry->second == &s) online.erase(entry);
    s.uid = 0;
}

void LobbyServer::Impl::OnLogin(Session& s, ByteStreamBuff& body) {
    (void)body.Read_Int();  // reserved
    const std::string appVersion = body.Read_UTF8String();
    const std::string resVersion = body.Read_UTF8String();
    const std::int32_t method = body.Read_Int();
    const std::string account = body.Read_UTF8String();
    const std::string password = body.Read_UTF8String();
    const auto refuse = [&s] {
        ByteStreamBuff reply;
        reply.Write_UTF8String(wrongPasswordText);
        s.Send(eProtocal::loginFailed, reply.ToArray());
    };
    if (account.empty()) return refuse();
    std::int32_t uid = 0;
    std::string error;
    std::optional<Profile> profile;
    LobbyDatabase::LoginResult result;
    {
        std::scoped_lock lock(databaseMutex);
        result = database->Login(account, password, method, uid, error);
        if (result == LobbyDatabase::LoginResult::ok || result == LobbyDatabase::LoginResult::created)
            profile = database->LoadProfile(uid, error);
    }
    if (!profile) {
        log(result == LobbyDatabase::LoginResult::wrongPassword ? "login refused for uid " + std::to_string(uid)
                                                                : "login failed: " + error);
        return refuse();
    }
    Forget(s);
    {
        // One connection per player: an older one is told and closed.
        std::scoped_lock lock(sessionsMutex);
        const auto previous = online.find(uid);
        if (previous != online.end() && previous->second != &s) {
            previous->second->Send(eProtocal::loginRepeat);
            previous->second->socket.shutdown();
        }
        online[uid] = &s;
    }
    s.uid = uid;
    log("login " + std::to_string(uid) + (result == LobbyDatabase::LoginResult::created ? " (new account)" : "") +
        " app " + appVersion + " res " + resVersion);
    ByteStreamBuff reply;
    const bool named = !profile->name.empty();
    writeProfile(reply, *profile, named);
    s.Send(named ? eProtocal::loginSucceed : eProtocal::loginSuccessfulNoName, reply.ToArray());
}

LobbyServer::LobbyServer(std::unique_ptr<LobbyDatabase> database) : impl(std::make_unique<Impl>()) {
    impl->database = std::move(database);
}

LobbyServer::~LobbyServer() { Stop(); }

bool LobbyServer::Start(const platform::net::Endpoint& at) {
    Stop();
    std::string error;
    if (!impl->listener.listen(at, 64, error)) {
        log(error);
        return false;
    }
    impl->acceptor = std::jthread([self = impl.get()](std::stop_token stop) { self->Accept(stop); });
    return true;
}

void LobbyServer::Stop() {
    impl->acceptor.request_stop();
    if (impl->acceptor.joinable()) impl->acceptor.join();
    std::list<std::unique_ptr<Session>> closing;
    {
        std::scoped_lock lock(impl->sessionsMutex);
        closing.swap(impl->sessions);
    }
    closing.clear();  // joins every session thread outside the lock (they take it when they end)
    std::scoped_lock lock(impl->sessionsMutex);
    impl->online.clear();
    impl->listener.close();
}

std::uint16_t LobbyServer::Port() const { return impl->listener.localEndpoint().port; }
