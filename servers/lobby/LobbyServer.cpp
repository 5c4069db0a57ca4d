/*
 * Runs the lobby on one thread around epoll: it accepts peers, cuts their bytes into frames, hands
 * each to a built-in handler or a registered feature, and queues the replies. A login leaves this
 * thread only for its password hash; the pool takes the job, an eventfd wakes the loop, and
 * LoginsHashed applies the result. Events and jobs name a connection by id, because a send can
 * close it in between. `online` maps a player to the one connection that speaks for them;
 * FinishLogin sets it and Forget clears it.
 */
#include "LobbyServer.h"

#include "LobbyConnection.h"
#include "LobbyFeatures.h"
#include "LogText.h"
#include "LoginHashPool.h"
#include "RequestReader.h"

#include "framework/net/ByteStreamBuff.h"
#include "framework/net/Frame.h"
#include "platform/core/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <utility>

using platform::log;
using Clock = std::chrono::steady_clock;

namespace {

// The text of a refused login; the client shows it in a box.
constexpr const char* wrongPasswordText = "帐号或密码错误。";
// The text of a login refused because too many wait for their password check.
constexpr const char* busyText = "服务器繁忙，请稍后再试。";

// The epoll keys: connection ids share the 64-bit field with the two fixed keys, so they count
// from 2 and are not reused, and a late event cannot reach a newer connection.
constexpr std::uint64_t listenerKey = 0, wakeKey = 1, firstConnection = 2;
constexpr auto acceptPause = std::chrono::milliseconds(100);

// Two layouts: with a name the body holds 19 ints and the string, without one it holds 17 ints,
// since lv and exp are left out too. Nothing in the body tells them apart, so `withName` has to
// agree with the message id that FinishLogin sends.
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

std::string errnoText() { return std::strerror(errno); }

LoginJob loginJob(const LobbyConnection& c, std::string account, std::string password, std::int32_t method) {
    LoginJob job;
    job.connection = c.id;
    job.address = c.peer.address;
    job.account = std::move(account);
    job.password = std::move(password);
    job.method = method;
    return job;
}

} // namespace

struct LobbyServer::Impl final : LobbyServices {
    using Handler = std::function<void(Impl&, LobbyConnection&, std::span<const std::uint8_t>)>;

    LobbyServerOptions options;
    // Declared before `features`, so the state that features keep is destroyed while the database
    // is still open.
    std::unique_ptr<LobbyDatabase> database;
    std::map<eProtocal, Handler> handlers;
    LobbyFeatures features;
    int listenFd = -1, epollFd = -1, wakeFd = -1;
    std::uint16_t port = 0;
    std::unique_ptr<LoginHashPool> hashes;
    std::unordered_map<std::uint64_t, std::unique_ptr<LobbyConnection>> connections;
    std::map<std::int32_t, std::uint64_t> online;  // uid -> its connection
    std::uint64_t nextConnection = firstConnection;
    std::atomic<bool> stopping{false};
    std::jthread loop;
    // Accepting pauses when the process runs out of descriptors, and refusals are counted per second.
    std::optional<Clock::time_point> acceptResumesAt;
    std::size_t refusedAtCap = 0, refusedBusy = 0;
    Clock::time_point lastSweep{}, lastAcceptWarning{};

    Impl();
    ~Impl() override { closeFds(); }
    LobbyDatabase& Database() override { return *database; }
    bool SendTo(std::int32_t uid, eProtocal id, const Bytes& body) override;
    [[nodiscard]] bool IsOnline(std::int32_t uid) const override { return online.contains(uid); }
    [[nodiscard]] std::string Setting(std::string_view key, std::string_view fallback) const override {
        const auto found = options.settings.find(std::string(key));
        return found == options.settings.end() ? std::string(fallback) : found->second;
    }
    bool Open(const platform::net::Endpoint& at);
    void closeFds();
    void Run();
    void Wake() const;

    void AcceptAll();
    void PauseAccepts(const std::string& why);
    void Readable(LobbyConnection& c);
    void Dispatch(LobbyConnection& c, eProtocal id, std::span<const std::uint8_t> body);
    void Send(LobbyConnection& c, eProtocal id, const Bytes& body = {});
    void Flush(LobbyConnection& c);
    void Close(std::uint64_t id, const std::string& why);
    void Sweep(Clock::time_point now);
    void Forget(LobbyConnection& c);

    void OnLogin(LobbyConnection& c, std::span<const std::uint8_t> body);
    void RefuseLogin(LobbyConnection& c, const char* text);
    void LoginsHashed();
    void LoginHashedNew(LobbyConnection& c, LoginHashed& done);
    void FinishLogin(LobbyConnection& c, std::int32_t uid, bool created);
    bool SubmitLogin(LobbyConnection& c, LoginJob job);
};

LobbyServer::Impl::Impl() {
    handlers[eProtocal::loginRequest] = [](Impl& self, LobbyConnection& c, std::span<const std::uint8_t> body) {
        self.OnLogin(c, body);
    };
    // Needs no work: Readable has already set lastFrame for this frame, which is what holds off
    // the idle timeout.
    handlers[eProtocal::keepSocketAlive] = [](Impl&, LobbyConnection&, std::span<const std::uint8_t>) {};
    handlers[eProtocal::logout] = [](Impl& self, LobbyConnection& c, std::span<const std::uint8_t>) {
        log("logout " + std::to_string(c.uid));
        self.Forget(c);  // the connection stays open; the next login replaces it
    };
}

bool LobbyServer::Impl::Open(const platform::net::Endpoint& at) {
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (listenFd < 0 || epollFd < 0 || wakeFd < 0) {
        log("lobby server: " + errnoText());
        return false;
    }
    const int on = 1;
    ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(at.address);
    addr.sin_port = htons(at.port);
    if (::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd, 512) != 0) {
        log("cannot listen on " + at.toString() + ": " + errnoText());
        return false;
    }
    // With port 0 the system picks a free one, so the real port is read back for Port().
    socklen_t len = sizeof addr;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    epoll_event listen{.events = EPOLLIN, .data = {.u64 = listenerKey}};
    epoll_event wake{.events = EPOLLIN, .data = {.u64 = wakeKey}};
    ::epoll_ctl(epollFd, EPOLL_CTL_ADD, listenFd, &listen);
    ::epoll_ctl(epollFd, EPOLL_CTL_ADD, wakeFd, &wake);
    LoginHashPool::Limits limits{.workers = options.hashWorkers,
                                 .perAddress = options.loginsWaitingPerAddress,
                                 .total = options.loginsWaiting,
                                 .iterations = passwordHashIterations};
    hashes = std::make_unique<LoginHashPool>(limits, [this] { Wake(); });
    if (hashes->Workers() == 0) {
        log("lobby server: no thread for the password checks");
        return false;
    }
    return true;
}

// Used by a failed Start, by Stop and by the destructor, so it may run twice: closed descriptors
// become -1 and are skipped. The pool goes first, because its callback writes to wakeFd. No leave
// handlers run here, unlike in Close.
void LobbyServer::Impl::closeFds() {
    hashes.reset();
    for (auto& [id, c] : connections) ::close(c->fd);
    connections.clear();
    online.clear();
    for (int* fd : {&listenFd, &epollFd, &wakeFd}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void LobbyServer::Impl::Wake() const {
    // An eventfd adds up what is written, so several wakes before the next read come out as one.
    // The result can be ignored, since a full counter is readable anyway.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof one);
}

void LobbyServer::Impl::Run() {
    std::array<epoll_event, 256> events{};
    while (!stopping.load()) {
        // The 200 ms limit makes Sweep, and with it the ticks and timeouts, run when no traffic
        // arrives.
        const int ready = ::epoll_wait(epollFd, events.data(), int(events.size()), 200);
        // After a signal `ready` is -1: the loop below does nothing and Sweep still runs.
        if (ready < 0 && errno != EINTR) {
            log("lobby server: epoll: " + errnoText());
            return;
        }
        for (int i = 0; i < ready; ++i) {
            const std::uint64_t key = events[std::size_t(i)].data.u64;
            const std::uint32_t what = events[std::size_t(i)].events;
            if (key == listenerKey || key == wakeKey) {
                try {
                    if (key == listenerKey) {
                        AcceptAll();
                    } else {
                        // The read sets the counter back to 0; otherwise epoll would report wakeFd
                        // again at once. It comes before the results are taken, so a wake raised
                        // meanwhile brings another round.
                        std::uint64_t count = 0;
                        [[maybe_unused]] const auto got = ::read(wakeFd, &count, sizeof count);
                        LoginsHashed();
                    }
                } catch (const std::exception& e) {
                    log(std::string("lobby server: ") + e.what());  // out of memory: go on with the others
                }
            } else if (auto found = connections.find(key); found != connections.end()) {
                try {
                    LobbyConnection& c = *found->second;
                    // Either may close the connection; look it up again after each.
                    if (what & (EPOLLIN | EPOLLHUP | EPOLLERR)) Readable(c);
                    if (auto again = connections.find(key); again != connections.end() && (what & EPOLLOUT))
                        Flush(*again->second);
                } catch (const std::exception& e) {
                    // Out of memory for this peer's bytes: it goes, the others stay.
                    Close(key, e.what());
                }
            }
        }
        Sweep(Clock::now());
    }
}

void LobbyServer::Impl::AcceptAll() {
    while (true) {
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Nothing more to take, or one attempt that failed by itself. The listener is
            // level-triggered, so peers still waiting are reported in the next round.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) return;
            // Out of descriptors or memory: the listener would be ready again at once, so accepting
            // pauses instead of spinning; the waiting peers stay in the backlog.
            return PauseAccepts(errnoText());
        }
        // Accepted and closed at once; if left in the backlog, the peer would keep the listener
        // ready and the loop busy. Sweep logs the count.
        if (connections.size() >= options.maxConnections) {
            ::close(fd);
            ++refusedAtCap;
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::unique_ptr<LobbyConnection> c;
        try {
            c = std::make_unique<LobbyConnection>();
        } catch (const std::bad_alloc&) {
            ::close(fd);
            return PauseAccepts("out of memory");
        }
        c->id = nextConnection++;
        c->fd = fd;
        c->peer = {ntohl(addr.sin_addr.s_addr), ntohs(addr.sin_port)};
        c->lastFrame = Clock::now();
        epoll_event ev{.events = EPOLLIN, .data = {.u64 = c->id}};
        if (::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev) != 0) {
            ::close(fd);
            return PauseAccepts(errnoText());
        }
        log("connection from " + c->peer.toString());
        connections.emplace(c->id, std::move(c));
    }
}

void LobbyServer::Impl::PauseAccepts(const std::string& why) {
    const Clock::time_point now = Clock::now();
    if (now - lastAcceptWarning >= std::chrono::seconds(1)) {
        lastAcceptWarning = now;
        log("accept: " + why + "; accepting again in 100 ms");
    }
    // The listener stays registered but reports no new peers until Sweep asks for EPOLLIN again.
    epoll_event none{.events = 0, .data = {.u64 = listenerKey}};
    ::epoll_ctl(epollFd, EPOLL_CTL_MOD, listenFd, &none);
    acceptResumesAt = now + acceptPause;
}

// Reads up to 64 KiB per call (4 times 16 KiB) and dispatches each whole frame as it completes.
// Close and Dispatch may destroy `c`, so nothing touches it after them without a check.
void LobbyServer::Impl::Readable(LobbyConnection& c) {
    std::array<std::uint8_t, 16 * 1024> chunk{};
    // A few reads per wake-up, so that one busy peer cannot hold the loop; the rest waits for the
    // next round (the socket stays readable).
    for (int reads = 0; reads < 4; ++reads) {
        const ssize_t n = ::recv(c.fd, chunk.data(), chunk.size(), 0);
        if (n == 0) return Close(c.id, "closed by the peer");
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            if (errno == EINTR) continue;
            return Close(c.id, errnoText());
        }
        const Clock::time_point now = Clock::now();
        c.in.insert(c.in.end(), chunk.begin(), chunk.begin() + n);
        while (true) {
            const LobbyConnection::Cut cut = c.NextFrame(options.maxRequestBytes);
            if (cut.status == LobbyConnection::Cut::Status::incomplete) break;
            if (cut.status == LobbyConnection::Cut::Status::broken) {
                log("frame length " + std::to_string(cut.length) + " out of range from " + c.peer.toString() +
                    ", closing the connection");
                return Close(c.id, "bad frame");
            }
            c.lastFrame = now;
            // Copied because a reply sent by the handler can fail and destroy `c`.
            const std::uint64_t id = c.id;
            Dispatch(c, cut.id, cut.body);
            if (!connections.contains(id)) return;  // a handler closed it
            // Only now, since `cut.body` pointed into `c.in` while the handler ran.
            c.DropFrame();
        }
        // An empty buffer clears the time; otherwise one already set is kept, so a peer cannot put
        // off the frame timeout by sending a few more bytes.
        c.frameStartedAt = c.in.empty() ? std::nullopt : std::optional(c.frameStartedAt.value_or(now));
        c.ShrinkIdle();
    }
}

// A built-in handler wins over a feature registered for the same id. The login check covers
// features only, because loginRequest itself has to work while uid is still 0.
void LobbyServer::Impl::Dispatch(LobbyConnection& c, eProtocal id, std::span<const std::uint8_t> body) {
    const auto handler = handlers.find(id);
    const auto feature = features.requests.find(id);
    if (handler == handlers.end() && feature == features.requests.end()) {
        log("unknown message " + ProtocalText(id) + " from " + c.peer.toString() + " ignored");
        return;
    }
    if (handler == handlers.end() && feature->second.needsLogin && c.uid == 0) {
        log(ProtocalText(id) + " from " + c.peer.toString() + " before a login refused");
        return;
    }
    try {
        if (handler != handlers.end()) {
            handler->second(*this, c, body);
        } else {
            // The reply finds its connection by id, so a feature may keep it and call it later;
            // once the peer has gone it does nothing.
            const std::uint64_t connection = c.id;
            LobbyRequest request{c, c.uid, body, [this, connection](eProtocal replyId, const Bytes& replyBody) {
                                     if (const auto to = connections.find(connection); to != connections.end())
                                         Send(*to->second, replyId, replyBody);
                                 }};
            feature->second.handler(request);
        }
    } catch (const std::exception& e) {
        // A bad request changes nothing and leaves the connection usable.
        log("bad " + ProtocalText(id) + " from " + c.peer.toString() + ": " + e.what());
        if (id == eProtocal::loginRequest) RefuseLogin(c, wrongPasswordText);
    }
}

// Queues the whole frame and tries to send at once. Flush may close the connection, so a caller
// must not use `c` afterwards unless it looks it up again.
void LobbyServer::Impl::Send(LobbyConnection& c, eProtocal id, const Bytes& body) {
    const Bytes frame = DataToBytes(id, body);
    c.out.insert(c.out.end(), frame.begin(), frame.end());
    Flush(c);
}

// True means that the player had a connection to queue on, not that the message arrived.
bool LobbyServer::Impl::SendTo(std::int32_t uid, eProtocal id, const Bytes& body) {
    const auto entry = online.find(uid);
    if (entry == online.end()) return false;
    const auto c = connections.find(entry->second);
    if (c == connections.end()) return false;
    Send(*c->second, id, body);
    return true;
}

// Sends from outSent until all is gone or the socket is full. If the socket takes 600 of 1000
// queued bytes, outSent becomes 600; as long as the other 400 are within maxUnsentBytes, EPOLLOUT
// is switched on and they go out when Run calls this again.
void LobbyServer::Impl::Flush(LobbyConnection& c) {
    while (c.outSent < c.out.size()) {
        // MSG_NOSIGNAL turns a peer's closed socket into an EPIPE error; SIGPIPE would end the
        // process.
        const ssize_t n = ::send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n < 0) return Close(c.id, errnoText());
        c.outSent += std::size_t(n);
    }
    const std::size_t unsent = c.out.size() - c.outSent;
    if (unsent == 0) {
        c.out.clear();
        c.out.shrink_to_fit();
        c.outSent = 0;
        if (c.closeWhenSent) return Close(c.id, "replaced by a newer login");
    }
    if (unsent > options.maxUnsentBytes) return Close(c.id, "does not read its replies");
    const bool wantWrite = unsent > 0;
    // EPOLLOUT is asked for only while bytes wait: an idle socket is nearly always writable and
    // would wake the loop without end.
    if (wantWrite != c.waitingToWrite) {
        c.waitingToWrite = wantWrite;
        epoll_event ev{.events = EPOLLIN | (wantWrite ? std::uint32_t(EPOLLOUT) : 0u), .data = {.u64 = c.id}};
        ::epoll_ctl(epollFd, EPOLL_CTL_MOD, c.fd, &ev);
    }
}

// Does nothing for an id already gone, so it may be called twice. Forget comes first, while the
// entry still exists; `c` refers into that entry, so the erase is last.
void LobbyServer::Impl::Close(std::uint64_t id, const std::string& why) {
    const auto found = connections.find(id);
    if (found == connections.end()) return;
    LobbyConnection& c = *found->second;
    Forget(c);
    hashes->Cancel(id);
    ::epoll_ctl(epollFd, EPOLL_CTL_DEL, c.fd, nullptr);
    ::close(c.fd);
    log("connection closed " + c.peer.toString() + " (" + why + ")");
    connections.erase(found);
}

void LobbyServer::Impl::Sweep(Clock::time_point now) {
    if (acceptResumesAt && now >= *acceptResumesAt) {
        acceptResumesAt.reset();
        epoll_event listen{.events = EPOLLIN, .data = {.u64 = listenerKey}};
        ::epoll_ctl(epollFd, EPOLL_CTL_MOD, listenFd, &listen);
    }
    // The ticks run after every round of events, so under traffic they come more often than every
    // 200 ms; a feature has to measure time by `now`.
    for (const LobbyFeatures::Tick& tick : features.ticks) {
        try {
            tick(now);
        } catch (const std::exception& e) {
            log(std::string("lobby server: ") + e.what());
        }
    }
    if (now - lastSweep < std::chrono::seconds(1)) return;
    lastSweep = now;
    if (refusedAtCap > 0) log("connection limit " + std::to_string(options.maxConnections) + " reached: refused " +
                              std::to_string(std::exchange(refusedAtCap, 0)) + " connections");
    if (refusedBusy > 0) log("password checks busy: refused " + std::to_string(std::exchange(refusedBusy, 0)) + " logins");
    // Collected first, because Close erases from the map that this loop walks.
    std::vector<std::pair<std::uint64_t, const char*>> late;
    for (const auto& [id, c] : connections) {
        // A started frame has its own limit. A connection waiting for its password check does not
        // count as idle, since the delay is the server's.
        if (c->frameStartedAt && now - *c->frameStartedAt > options.frameTimeout) late.emplace_back(id, "a frame too slow");
        else if (now - c->lastFrame > options.idleTimeout && !c->loginPending) late.emplace_back(id, "idle");
    }
    for (const auto& [id, why] : late) Close(id, why);
}

// Logs the player out of this connection without closing it. The entry may belong to a newer
// connection of the same player, and then it stays and no feature is told. Otherwise it is erased
// before the leave handlers run, so that IsOnline and SendTo already treat the player as gone.
void LobbyServer::Impl::Forget(LobbyConnection& c) {
    const auto entry = online.find(c.uid);
    const std::int32_t uid = c.uid;
    c.uid = 0;
    if (entry == online.end() || entry->second != c.id) return;
    online.erase(entry);
    for (const LobbyFeatures::Leave& leave : features.leaves) {
        try {
            leave(uid);
        } catch (const std::exception& e) {
            log(std::string("lobby server: ") + e.what());
        }
    }
}

// [SECTION] Login

void LobbyServer::Impl::RefuseLogin(LobbyConnection& c, const char* text) {
    ByteStreamBuff reply;
    reply.Write_UTF8String(text);
    Send(c, eProtocal::loginFailed, reply.ToArray());
}

void LobbyServer::Impl::OnLogin(LobbyConnection& c, std::span<const std::uint8_t> body) {
    RequestReader read(body);
    (void)read.Int();  // reserved
    c.appVersion = read.Text();
    c.resVersion = read.Text();
    const std::int32_t method = read.Int();
    std::string account = read.Text();
    std::string password = read.Text();
    if (account.empty()) throw BadRequest("an empty account");
    // One check at a time per connection: loginPending is a single flag that the first result
    // would clear.
    if (c.loginPending) {
        log("login from " + c.peer.toString() + " while its last one is being checked: refused");
        return RefuseLogin(c, busyText);
    }
    // False means that the pool took no job. SubmitLogin answers a database failure itself and
    // returns true, so the peer gets one reply either way.
    if (!SubmitLogin(c, loginJob(c, std::move(account), std::move(password), method))) RefuseLogin(c, busyText);
}

bool LobbyServer::Impl::SubmitLogin(LobbyConnection& c, LoginJob job) {
    LobbyDatabase::StoredAccount stored;
    std::string error;
    const LobbyDatabase::Found found = database->FindAccount(job.account, stored, error);
    if (found == LobbyDatabase::Found::failed) {
        log("login failed: " + error);
        RefuseLogin(c, wrongPasswordText);
        return true;
    }
    job.existing = found == LobbyDatabase::Found::yes;
    job.uid = stored.uid;
    job.salt = std::move(stored.salt);
    job.storedHash = std::move(stored.hash);
    if (!hashes->Submit(std::move(job))) {
        ++refusedBusy;
        return false;
    }
    // Set only once the pool has the job, because LoginsHashed is what clears it; set on a refusal
    // it would block each later login of this connection.
    c.loginPending = true;
    return true;
}

void LobbyServer::Impl::LoginsHashed() {
    for (LoginHashed& done : hashes->TakeFinished()) {
        const auto found = connections.find(done.connection);
        if (found == connections.end()) continue;  // the peer left: nothing is stored for it
        LobbyConnection& c = *found->second;
        c.loginPending = false;
        switch (done.outcome) {
        case LoginHashed::Outcome::matched: FinishLogin(c, done.uid, false); break;
        case LoginHashed::Outcome::wrongPassword:
            log("login refused for uid " + std::to_string(done.uid));
            RefuseLogin(c, wrongPasswordText);
            break;
        case LoginHashed::Outcome::hashedNew: LoginHashedNew(c, done); break;
        }
    }
}

// Creates the account on its first login, so an unknown name is registered with the password
// given. If the name was taken meanwhile, the password goes through the pool again, this time
// against the stored hash.
void LobbyServer::Impl::LoginHashedNew(LobbyConnection& c, LoginHashed& done) {
    std::int32_t uid = 0;
    std::string error;
    switch (database->CreateAccount(done.account, done.method, done.salt, done.hash, uid, error)) {
    case LobbyDatabase::Created::yes: return FinishLogin(c, uid, true);
    case LobbyDatabase::Created::exists: {
        // Another login made the account while this one was hashed: check against it.
        if (!SubmitLogin(c, loginJob(c, std::move(done.account), std::move(done.password), done.method)))
            RefuseLogin(c, busyText);
        return;
    }
    case LobbyDatabase::Created::failed:
        log("login failed: " + error);
        return RefuseLogin(c, wrongPasswordText);
    }
}

void LobbyServer::Impl::FinishLogin(LobbyConnection& c, std::int32_t uid, bool created) {
    std::string error;
    // Loaded before anything changes, so a failure leaves a player already logged in on this
    // connection as they were.
    const std::optional<Profile> profile = database->LoadProfile(uid, error);
    if (!profile) {
        log("login failed: " + error);
        return RefuseLogin(c, wrongPasswordText);
    }
    Forget(c);
    // One connection per player: an older one is told and closed once that has gone out.
    if (const auto previous = online.find(uid); previous != online.end() && previous->second != c.id) {
        if (const auto older = connections.find(previous->second); older != connections.end()) {
            // Cleared before the send, which may close the older connection at once: Forget then
            // finds no online entry and the features are not told that the player left.
            older->second->uid = 0;
            older->second->closeWhenSent = true;
            Send(*older->second, eProtocal::loginRepeat);
        }
    }
    // Both are set before the reply, because a failed send closes `c`, and Forget needs them to
    // clear the entry.
    online[uid] = c.id;
    c.uid = uid;
    log("login " + std::to_string(uid) + (created ? " (new account)" : "") + " app " + logField(c.appVersion) +
        " res " + logField(c.resVersion));
    ByteStreamBuff reply;
    // A new account's profile has the empty default name, so its player gets loginSuccessfulNoName
    // and the layout without name, lv and exp.
    const bool named = !profile->name.empty();
    writeProfile(reply, *profile, named);
    Send(c, named ? eProtocal::loginSucceed : eProtocal::loginSuccessfulNoName, reply.ToArray());
}

// [SECTION] LobbyServer

LobbyServer::LobbyServer(std::unique_ptr<LobbyDatabase> database, LobbyServerOptions options)
    : impl(std::make_unique<Impl>()) {
    // Database and settings have to be in place before the features register, since registration
    // is given these services and may use them at once.
    impl->database = std::move(database);
    impl->options = std::move(options);
    RegisterLobbyFeatures(impl->features, *impl);
}

LobbyServer::~LobbyServer() { Stop(); }

// Stops a running loop first, so it can also restart the server; connections of the earlier run
// are closed.
bool LobbyServer::Start(const platform::net::Endpoint& at) {
    Stop();
    impl->stopping = false;
    if (!impl->Open(at)) {
        impl->closeFds();
        return false;
    }
    try {
        impl->loop = std::jthread([self = impl.get()] { self->Run(); });
    } catch (const std::system_error& e) {
        log(std::string("lobby server: cannot start its loop: ") + e.what());
        impl->closeFds();
        return false;
    }
    return true;
}

// The order matters: the flag, then the wake that ends a waiting epoll_wait, then the join, and
// only then the descriptors the loop was using. It must not be called from the loop thread, which
// would be joining itself.
void LobbyServer::Stop() {
    impl->stopping = true;
    if (impl->wakeFd >= 0) impl->Wake();
    if (impl->loop.joinable()) impl->loop.join();
    impl->closeFds();
}

// 0 until a start has bound a port; after Stop it keeps the last one.
std::uint16_t LobbyServer::Port() const { return impl->port; }
