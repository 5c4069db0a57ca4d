/*
 * Plays many simulated clients against the relay over UDP and records how late frames arrive and
 * how long round trips take. Each worker runs one loop: it waits on its sockets, reads what came
 * in, sends the battle inputs that are due and sweeps its players for connects, resends,
 * keep-alives and probes. Incoming datagrams carry a player through the handshake into the running
 * game, and samples gather in the worker's own results without locks. Lateness is worked out after
 * the loop ends, so results are complete once Run has returned.
 */
#include "LoadPlayers.h"
#include "Measure.h"

#include "framework/net/BattleMessages.h"
#include "framework/net/Frame.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <random>

#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace BattleMessages;

namespace relayload {

namespace {

constexpr std::int64_t ms = 1000000;
constexpr std::int64_t frameNs = 50 * ms;
constexpr std::int64_t resendNs = 500 * ms;
constexpr std::int64_t sweepNs = 5 * ms;
constexpr std::int64_t probeNs = 100 * ms;

// A player leaves idle when its room's connect time has come, reaches loading and running on the
// relay's reliable messages, and over on roomOver. Echo probes start as running and skip the
// handshake.
enum class State { idle, connecting, loading, running, over };

// A reliable message waiting for its acknowledgement: OnAck removes it by number, and until then
// SweepPlayer sends the same bytes again every 500 ms.
struct Pending {
    std::int32_t number = -1;
    Bytes frame;
    std::int64_t resendAt = 0;
};

struct Player {
    int fd = -1;
    int room = 0;  // index into the worker's rooms
    std::int32_t roomKey = 0, uid = 0;
    State state = State::idle;
    bool echo = false;  // a probe of the bare echo, not a player
    bool probe = false;
    // The next reliable number expected from the relay.
    std::int32_t recvNumber = 0;
    std::vector<Pending> pending;  // at most the connect and the loading report
    Bytes loaded;                  // the loading report, resent as the probe
    // phase is a random offset below 50 ms that spreads the players' inputs over the frame period.
    std::int64_t phase = 0, nextKeepAlive = 0, nextProbe = 0, probeSentAt = 0;
    bool probeOut = false;
    std::int32_t newest = -1, lastSyn = -1;
    std::int64_t runningSince = 0;
};

struct Room {
    std::int64_t connectAt = 0;
    int running = 0;
    bool over = false;
    std::vector<std::int64_t> offsets;  // frame arrival − 50 ms × frame, in the window
};

// std::greater uses this operator to keep the earliest time on top of the queue.
struct Due {
    std::int64_t at;
    std::uint32_t player;
    bool operator>(const Due& o) const { return at > o.at; }
};

// Little-endian; the caller must have checked that four bytes are there. The bytes 2C 01 00 00
// give 44 + 1 × 256 = 300.
std::int32_t ReadInt(std::span<const std::uint8_t> b) {
    return std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24);
}

// Binding with port 0 lets the kernel pick a free port; connecting lets plain send work and
// filters out datagrams from other senders. Returns -1 on failure, with the socket closed.
int ConnectedSocket(std::uint32_t source, std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    const int on = 1;
    (void)setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(source);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
        close(fd);
        return -1;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

void Results::Merge(const Results& o) {
    lateness.insert(lateness.end(), o.lateness.begin(), o.lateness.end());
    relayRtt.insert(relayRtt.end(), o.relayRtt.begin(), o.relayRtt.end());
    echoRtt.insert(echoRtt.end(), o.echoRtt.begin(), o.echoRtt.end());
    frameDatagrams += o.frameDatagrams;
    frameDatagramsExpected += o.frameDatagramsExpected;
    framesMissed += o.framesMissed;
    probesLost += o.probesLost;
    echoProbesLost += o.echoProbesLost;
    sendErrors += o.sendErrors;
}

struct Worker::Impl {
    LoadOptions options;
    Clocks& clocks;
    std::vector<Player> players;
    std::vector<Room> rooms;
    // Holds one entry per running player: Run pops it, sends the input and pushes the next one.
    std::priority_queue<Due, std::vector<Due>, std::greater<>> inputs;
    std::mt19937_64 random;
    DataBuffer cutter{2048};
    Results results;
    int epoll = -1;
    bool ready = true;

    Impl(const LoadOptions& o, Clocks& c) : options(o), clocks(c), random(o.seed) {}

    bool InWindow(std::int64_t t) const { return t >= clocks.windowStart.load() && t < clocks.windowEnd.load(); }
    ClientHeader Head(const Player& p) const { return {p.roomKey, p.uid}; }
    void Send(const Player& p, const Bytes& frame) {
        if (::send(p.fd, frame.data(), frame.size(), 0) < 0) ++results.sendErrors;
    }
    void SendReliable(Player& p, std::int32_t number, Bytes frame, std::int64_t now) {
        Send(p, frame);
        p.pending.push_back({number, std::move(frame), now + resendNs});
    }

    void OnDatagram(Player& p, std::span<const std::uint8_t> datagram, std::int64_t at);
    void OnReliable(Player& p, std::span<const std::uint8_t> body, std::int64_t at);
    void OnAck(Player& p, std::int32_t number, std::int64_t at);
    void OnFrame(Player& p, std::int32_t newest, std::int64_t at);
    void Drain(Player& p);
    void Sweep(std::int64_t now);
    void SweepPlayer(Player& p, std::int64_t now);
};

// Takes every step-th room, so workers with different `first` share the rooms without overlap.
// With first 3 and step 8 it owns rooms 3, 11, 19 and so on; at 200 rooms per second room 11
// connects 11 / 200 s = 55 ms after `start`.
Worker::Worker(const LoadOptions& options, Clocks& clocks, int first, int step, int echoProbes)
    : impl(std::make_unique<Impl>(options, clocks)) {
    Impl& w = *impl;
    // Mixing in `first` gives each worker its own random sequence, repeatable for the same seed
    // and thread count.
    w.random.seed(options.seed * 7919 + std::uint64_t(first));
    const std::int64_t start = NowNs();
    for (int r = first; r < options.rooms; r += step) {
        Room room;
        room.connectAt = start + std::int64_t(double(r) / options.startRate * 1e9);
        w.rooms.push_back(room);
        for (int i = 0; i < options.players; ++i) {
            Player p;
            p.fd = ConnectedSocket(options.sourceAddress, options.relayPort);
            p.room = int(w.rooms.size()) - 1;
            p.roomKey = options.firstRoomKey + r;
            p.uid = 1000 + i;
            // The first player of each of the lowest-numbered rooms is a probe, so there are no
            // more relay probes than rooms.
            p.probe = i == 0 && r < options.probes;
            p.phase = std::int64_t(w.random() % std::uint64_t(frameNs));
            w.ready = w.ready && p.fd >= 0;
            w.players.push_back(std::move(p));
        }
    }
    for (int e = 0; e < echoProbes && options.echoPort; ++e) {
        Player p;
        p.fd = ConnectedSocket(options.sourceAddress, options.echoPort);
        p.echo = p.probe = true;
        p.state = State::running;
        p.loaded = DataToBytes(eProtocal::battleRUDP, EncodeClientReliable({{1, 1}, 1, 1, LoadingReport{100}}));
        w.ready = w.ready && p.fd >= 0;
        w.players.push_back(std::move(p));
    }
    w.epoll = epoll_create1(0);
    w.ready = w.ready && w.epoll >= 0;
    // The index stored here is how Run finds the player of an event, so `players` must not be
    // reordered or shrunk afterwards.
    for (std::uint32_t i = 0; i < w.players.size() && w.ready; ++i) {
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.u32 = i;
        w.ready = epoll_ctl(w.epoll, EPOLL_CTL_ADD, w.players[i].fd, &e) == 0;
    }
}

Worker::~Worker() {
    for (const Player& p : impl->players)
        if (p.fd >= 0) close(p.fd);
    if (impl->epoll >= 0) close(impl->epoll);
}

bool Worker::Ready() const noexcept { return impl->ready; }
const Results& Worker::GetResults() const noexcept { return impl->results; }

// Whatever the echo returns counts as an acknowledgement of number 1, which puts both kinds of
// probe on the same timing path. For frames, the number passed on is the newest one: a leading 41
// means 42 in frameData2 and 43 in frameData3.
void Worker::Impl::OnDatagram(Player& p, std::span<const std::uint8_t> datagram, std::int64_t at) {
    if (p.echo) return OnAck(p, 1, at);
    cutter.AddUDPBuffer(datagram);
    sSocketData frame;
    if (!cutter.GetData(frame)) return;
    const std::span<const std::uint8_t> body(frame._data);
    switch (frame._protocallType) {
    case eProtocal::ack_battleRUDP:
        if (const auto n = DecodeServerAck(body)) OnAck(p, *n, at);
        return;
    case eProtocal::battleRUDP: return OnReliable(p, body, at);
    case eProtocal::frameData: return OnFrame(p, 0, at);
    case eProtocal::frameData2:
        if (body.size() >= 4) OnFrame(p, ReadInt(body) + 1, at);
        return;
    case eProtocal::frameData3:
        if (body.size() >= 4) OnFrame(p, ReadInt(body) + 2, at);
        return;
    case eProtocal::roomOver:
        // Every player of the room may get this message; the room's flag makes it count once.
        if (p.state != State::over && !rooms[std::size_t(p.room)].over) {
            rooms[std::size_t(p.room)].over = true;
            clocks.roomsOver.fetch_add(1);
        }
        p.state = State::over;
        return;
    default: return;
    }
}

// Acknowledged by the client's rule: the expected number is taken, a repeat is acknowledged again,
// an early one is neither (the relay resends it).
void Worker::Impl::OnReliable(Player& p, std::span<const std::uint8_t> body, std::int64_t at) {
    const auto m = DecodeServerReliable(body);
    if (!m || m->number > p.recvNumber) return;
    Send(p, DataToBytes(eProtocal::ack_battleRUDP, EncodeClientAck({Head(p), m->number})));
    if (m->number < p.recvNumber) return;
    p.recvNumber += 1;
    if (m->subType == std::int32_t(RUDP_Protocal::battlePre_playerInfo_new) && p.state == State::connecting) {
        p.state = State::loading;
        // Number 1 follows the connect, which was number 0. The bytes stay in p.loaded after the
        // acknowledgement because the probes send them again.
        p.loaded = DataToBytes(eProtocal::battleRUDP, EncodeClientReliable({Head(p), 1, 1, LoadingReport{100}}));
        SendReliable(p, 1, p.loaded, at);
    }
    if (m->subType == std::int32_t(RUDP_Protocal::battlePre_gameStart) && p.state == State::loading) {
        p.state = State::running;
        p.runningSince = at;
        p.nextKeepAlive = at + 1000 * ms;
        p.nextProbe = at + probeNs;
        // The player's index comes from its address, which holds only while p is an element of
        // `players`.
        inputs.push({at + p.phase, std::uint32_t(&p - players.data())});
        if (++rooms[std::size_t(p.room)].running == options.players) clocks.roomsRunning.fetch_add(1);
    }
}

// An acknowledgement of number 1 can both clear the pending loading report and end an outstanding
// probe.
void Worker::Impl::OnAck(Player& p, std::int32_t number, std::int64_t at) {
    std::erase_if(p.pending, [number](const Pending& q) { return q.number == number; });
    if (!p.probeOut || number != 1) return;
    p.probeOut = false;
    // The send time decides, so a probe sent just before the window closes still counts when its
    // answer comes later.
    if (InWindow(p.probeSentAt)) (p.echo ? results.echoRtt : results.relayRtt).push_back(at - p.probeSentAt);
}

// Subtracting 50 ms per frame makes arrivals comparable: frame 10 at 500 ms gives offset 0, frame
// 11 at 553 ms gives 3 ms. Run later measures these against the room's smallest offset.
void Worker::Impl::OnFrame(Player& p, std::int32_t newest, std::int64_t at) {
    if (InWindow(at)) {
        ++results.frameDatagrams;
        rooms[std::size_t(p.room)].offsets.push_back(at - frameNs * newest);
        // A jump of up to three frames counts as covered by one datagram. From 10 to 15 the count
        // is 15 - 10 - 3 = 2, for frames 11 and 12. A player's first datagram has nothing to
        // compare with.
        if (newest > p.newest + 3 && p.newest >= 0) results.framesMissed += std::uint64_t(newest - p.newest - 3);
    }
    if (newest <= p.newest) return;
    p.newest = newest;
    // Due when the newest frame is 1, 31, 61 and so on.
    if (newest % 30 == 1 && newest > p.lastSyn) {
        p.lastSyn = newest;
        Send(p, DataToBytes(eProtocal::playerSyn, EncodePlayerSyn({Head(p), newest, p.roomKey * 31 + newest})));
    }
}

// Reads until recvmsg fails, normally because the socket is empty. The kernel's time stamp is
// preferred, so time a datagram spent queued behind a busy worker does not count as relay delay.
void Worker::Impl::Drain(Player& p) {
    std::uint8_t buffer[4096];
    alignas(cmsghdr) char control[64];
    for (;;) {
        iovec io{buffer, sizeof buffer};
        msghdr m{};
        m.msg_iov = &io;
        m.msg_iovlen = 1;
        m.msg_control = control;
        // recvmsg overwrites this length, so it is set afresh for every datagram.
        m.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(p.fd, &m, MSG_DONTWAIT);
        if (n < 0) return;
        std::int64_t at = NowNs();
        for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                timespec t{};
                std::memcpy(&t, CMSG_DATA(c), sizeof t);
                at = std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
            }
        OnDatagram(p, std::span(buffer, std::size_t(n)), at);
    }
}

void Worker::Impl::SweepPlayer(Player& p, std::int64_t now) {
    Room& room = rooms[std::size_t(p.room)];
    if (p.state == State::idle && !p.echo && now >= room.connectAt) {
        p.state = State::connecting;
        ConnectFields c{.PlayerName = "load" + std::to_string(p.uid), .HeroName = 1 + p.uid % 10};
        SendReliable(p, 0, DataToBytes(eProtocal::battleRUDP, EncodeClientReliable({Head(p), 0, 5, c})), now);
        p.nextKeepAlive = now + 1000 * ms;
    }
    for (Pending& q : p.pending)
        if (now >= q.resendAt) {
            Send(p, q.frame);
            q.resendAt = now + resendNs;
        }
    // Covers the time before the game starts; once running, keep-alives go out with the inputs in
    // Run.
    if ((p.state == State::connecting || p.state == State::loading) && now >= p.nextKeepAlive) {
        p.nextKeepAlive = now + 1000 * ms;
        Send(p, DataToBytes(eProtocal::pvpKeepAlive, EncodeClientHeader(Head(p))));
    }
    if (p.probe && p.state == State::running && now >= p.nextProbe) {
        // A probe still unanswered when the next one is due, 100 to 110 ms later, is counted as
        // lost.
        if (p.probeOut && InWindow(p.probeSentAt)) ++(p.echo ? results.echoProbesLost : results.probesLost);
        p.probeOut = true;
        // Read afresh, because `now` dates from the start of the sweep and the work for earlier
        // players would be added to the round trip.
        p.probeSentAt = NowNs();
        Send(p, p.loaded);
        // 100 ms is exactly two frames; the random extra keeps probes from hitting the same point
        // of the frame period each time.
        p.nextProbe = now + probeNs + std::int64_t(random() % std::uint64_t(10 * ms));
    }
}

void Worker::Impl::Sweep(std::int64_t now) {
    for (Player& p : players) SweepPlayer(p, now);
}

void Worker::Run() {
    Impl& w = *impl;
    std::vector<epoll_event> events(256);
    std::int64_t nextSweep = 0;
    for (std::int64_t now = NowNs(); now < w.clocks.stopAt.load(); now = NowNs()) {
        std::int64_t wake = nextSweep;
        if (!w.inputs.empty()) wake = std::min(wake, w.inputs.top().at);
        // Rounded up to whole milliseconds: 0.4 ms becomes 1, where rounding down would give 0 and
        // spin. An overdue wake time is clamped to 0.
        const int timeout = int(std::clamp<std::int64_t>((wake - now + ms - 1) / ms, 0, 10));
        const int n = epoll_wait(w.epoll, events.data(), int(events.size()), timeout);
        for (int i = 0; i < n; ++i) w.Drain(w.players[events[std::size_t(i)].data.u32]);
        now = NowNs();
        while (!w.inputs.empty() && w.inputs.top().at <= now) {
            const Due due = w.inputs.top();
            w.inputs.pop();
            Player& p = w.players[due.player];
            // A player whose room is over is not pushed back, which ends its inputs.
            if (p.state != State::running) continue;
            const std::uint16_t code = std::uint16_t(36000 + w.random() % 360);
            w.Send(p, DataToBytes(eProtocal::battleInput, EncodeBattleInput({w.Head(p), code})));
            if (now >= p.nextKeepAlive) {
                p.nextKeepAlive += 1000 * ms;
                w.Send(p, DataToBytes(eProtocal::pvpKeepAlive, EncodeClientHeader(w.Head(p))));
            }
            // Counted from the due time and not from `now`, so the pace does not drift. A worker
            // 120 ms behind sends the inputs for 0, 50 and 100 ms in one pass.
            w.inputs.push({due.at + frameNs, due.player});
        }
        if (now >= nextSweep) {
            w.Sweep(now);
            nextSweep = now + sweepNs;
        }
    }
    // Expected frame datagrams: one per 50 ms for every player that ran through the window.
    const std::int64_t start = w.clocks.windowStart.load(), end = w.clocks.windowEnd.load();
    // A player that started inside the window counts from its start: 4 s into a 10 s window leaves
    // 6 s / 50 ms = 120 datagrams.
    for (const Player& p : w.players)
        if (!p.echo && p.state != State::idle && p.runningSince > 0 && p.runningSince < end)
            w.results.frameDatagramsExpected += std::uint64_t((end - std::max(start, p.runningSince)) / frameNs);
    // The room's earliest arrival relative to its frame number serves as the zero point, so
    // lateness is at least 0 and needs no clock from the relay.
    for (Room& room : w.rooms) {
        if (room.offsets.empty()) continue;
        const std::int64_t best = *std::min_element(room.offsets.begin(), room.offsets.end());
        for (const std::int64_t o : room.offsets) w.results.lateness.push_back(o - best);
    }
}

} // namespace relayload
