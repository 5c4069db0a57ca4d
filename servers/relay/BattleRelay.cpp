#include "BattleRelayState.h"

#include "framework/net/InputMerge.h"

BattleRelay::BattleRelay(Options options, SendFunction send) : impl(std::make_unique<Impl>(options, std::move(send))) {}

BattleRelay::~BattleRelay() = default;

std::size_t BattleRelay::RoomCount() const noexcept { return impl->rooms.size(); }
const BattleRelay::Stats& BattleRelay::GetStats() const noexcept { return impl->stats; }
BattleRelay::TimePoint BattleRelay::NextDue() const noexcept {
    return impl->due.empty() ? TimePoint::max() : impl->due.top().at;
}

bool BattleRelay::Announce(const channel::Announcement& a, TimePoint now, std::string& why) {
    impl->clock = now;
    int humans = 0;
    for (std::size_t i = 0; i < a.seats.size(); ++i) {
        if (a.seats[i] <= 0) continue;
        ++humans;
        for (std::size_t j = 0; j < i; ++j)
            if (a.seats[j] == a.seats[i]) why = "player " + std::to_string(a.seats[i]) + " has two seats";
    }
    if (humans == 0) why = "no player";
    if (a.seats.empty() || a.seats.size() > std::size_t(maxPlayersCount)) why = "seats out of range";
    if (impl->rooms.contains(a.key)) why = "the key is in use";
    if (impl->rooms.size() >= impl->options.maxRooms) why = "the relay holds its most rooms";
    if (!why.empty()) {
        impl->Log("room " + std::to_string(a.key) + " refused: " + why);
        return false;
    }
    Room& room = impl->rooms.emplace(a.key, Room{}).first->second;
    room.key = a.key;
    room.createdAt = now;
    room.announced = true;
    room.seats = a.seats;
    impl->Log("room " + std::to_string(a.key) + " announced with " + std::to_string(humans) + " players and " +
              std::to_string(a.seats.size() - std::size_t(humans)) + " computer players");
    impl->Schedule(room, impl->NextRoomDue(room));
    return true;
}

// ---------------------------------------------------------------------------------------------------
// [Receive]

void BattleRelay::OnDatagram(const Endpoint& from, std::span<const std::uint8_t> datagram, TimePoint now) {
    ++impl->stats.datagramsIn;
    impl->clock = now;
    // The client's own checks: one frame per datagram, a length field of at least the header and at
    // most the datagram, a datagram no longer than the 2048-byte store; bytes after the frame ignored.
    const std::optional<Cut> frame = CutDatagram(datagram);
    if (!frame)
        return impl->Drop([&] {
            return "datagram of " + std::to_string(datagram.size()) + " bytes from " + Text(from) + " holds no whole frame, dropped";
        });
    impl->Dispatch(from, *frame, datagram.size(), now);
}

// Every message but a connect and a rejoin is taken only from a known player's endpoint, which is
// checked on the header alone; only then is the body decoded.
void BattleRelay::Impl::Dispatch(const Endpoint& from, const Cut& frame, std::size_t size, TimePoint now) {
    const std::span<const std::uint8_t> body = frame.body;
    const auto bad = [&] { Drop([&] { return "bad " + ProtocalText(frame.id) + " from " + Text(from) + " dropped"; }); };
    const std::optional<ClientHeader> head = PeekHeader(body);
    if (!head) return bad();
    // The body read with `decode` goes to `handle`, when it decodes and comes from the player.
    Room* room = nullptr;
    const auto known = [&](const char* what, auto decode, auto handle) {
        Player* p = Known(room, *head, from, size, what, now);
        if (!p) return;
        if (const auto m = decode(body)) return handle(*p, *m);
        bad();
    };
    switch (frame.id) {
    case eProtocal::battleRUDP: return OnReliable(from, body, size, now);
    case eProtocal::ack_battleRUDP:
        return known("ack", DecodeClientAck, [&](Player& p, const ClientAck& m) {
            if (p.pending.erase(m.number)) p.verified = true;
        });
    case eProtocal::battleInput:
        return known("input", DecodeBattleInput, [&](Player& p, const BattleInput& m) {
            if (room->state == RoomState::running) p.input = InputMerge::MergeCode(p.input, m.code);
        });
    case eProtocal::pvpKeepAlive: return known("keep-alive", DecodeClientHeader, [](Player&, const ClientHeader&) {});
    case eProtocal::lostFrameData:
        return known("lost-frame request", DecodeLostFrameRequest,
                     [&](Player& p, const LostFrameRequest& m) { OnLostFrames(*room, p, m); });
    case eProtocal::playerReturnGame: return OnRejoin(from, *head, now);
    case eProtocal::playerSyn:
        return known("checksum", DecodePlayerSyn, [&](Player&, const PlayerSyn& m) { OnChecksum(*room, m); });
    default:
        return Drop([&] { return "unexpected " + ProtocalText(frame.id) + " from " + Text(from) + " dropped"; });
    }
}

// The player of the room named in the header, when the datagram comes from that player's endpoint.
// A known player's datagram also counts as a sign of life; in an ended room it is answered with 1010.
Player* BattleRelay::Impl::Known(Room*& room, const ClientHeader& head, const Endpoint& from, std::size_t size,
                                 const char* what, TimePoint now) {
    const auto found = rooms.find(head.roomKey);
    Player* p = found == rooms.end() ? nullptr : found->second.Find(head.UID);
    if (!p || p->endpoint != from) {
        Drop([&] {
            return std::string(what) + " for room " + std::to_string(head.roomKey) + " uid " + std::to_string(head.UID) +
                   " from " + Text(from) + " dropped: not a player of that room";
        });
        return nullptr;
    }
    room = &found->second;
    p->gone = p->deaf;
    p->lastHeard = now;
    p->bytesIn += size;
    if (room->state == RoomState::over) Send(*p, eProtocal::roomOver, {});
    return p;
}

// The client's own rule for reliable messages: the expected number is accepted and acknowledged; a
// repeat of an accepted one is acknowledged with its own number and not handled again; an early one
// is neither, and its sender resends it.
bool BattleRelay::Impl::Receive(Player& p, std::int32_t number) {
    if (p.resync && number >= 0) {
        p.resync = false;
        p.recvNumber = number;
    }
    if (number == p.recvNumber) {
        p.recvNumber += 1;
        Send(p, eProtocal::ack_battleRUDP, EncodeServerAck(number));
        return true;
    }
    if (number >= 0 && number < p.recvNumber) Send(p, eProtocal::ack_battleRUDP, EncodeServerAck(number));
    return false;
}

void BattleRelay::Impl::OnReliable(const Endpoint& from, std::span<const std::uint8_t> body, std::size_t size,
                                   TimePoint now) {
    if (body.size() < 16) return Drop([&] { return "bad battleRUDP from " + Text(from) + " dropped"; });
    const ClientHeader head{ReadInt(body, 0), ReadInt(body, 4)};
    const bool isConnect = RUDP_Protocal(ReadInt(body, 12)) == RUDP_Protocal::battlePre_connectPVP_new;
    const auto found = rooms.find(head.roomKey);
    const bool isPlayer = found != rooms.end() && found->second.Find(head.UID);
    if (isConnect && !isPlayer) {
        if (!MayCreateRoom(from, head.roomKey)) return;
        if (const auto m = DecodeClientReliable(body)) return OnConnect(from, *m, size, now);
        return Drop([&] { return "bad battleRUDP from " + Text(from) + " dropped"; });
    }
    Room* room = nullptr;
    Player* p = Known(room, head, from, size, "reliable message", now);
    if (!p) return;
    const auto m = DecodeClientReliable(body);
    if (!m) return Drop([&] { return "bad battleRUDP from " + Text(from) + " dropped"; });
    if (!Receive(*p, m->number)) return;
    OnAccepted(*room, *p, *m, now);
}

// A connect for a room that is not there may make it, within the caps; one for a room that no longer
// fills is refused before its body is read.
bool BattleRelay::Impl::MayCreateRoom(const Endpoint& from, std::int32_t key) {
    const auto found = rooms.find(key);
    const auto refuse = [&](const char* why) {
        Drop([&] { return "connect to room " + std::to_string(key) + " from " + Text(from) + " dropped: " + why; });
        return false;
    };
    if (found != rooms.end()) return found->second.state == RoomState::filling || refuse("the room is not filling");
    if (options.announcedOnly) return refuse("the lobby has not announced that room");
    if (rooms.size() >= options.maxRooms) return refuse("the relay holds its most rooms");
    const auto by = fillingBy.find(from.address);
    if (by != fillingBy.end() && by->second >= options.maxFillingPerAddress)
        return refuse("that address has its most rooms filling");
    return true;
}

void BattleRelay::Impl::OnConnect(const Endpoint& from, const ClientReliable& m, std::size_t size, TimePoint now) {
    const std::string who = "connect of uid " + std::to_string(m.head.UID) + " to room " + std::to_string(m.head.roomKey) +
                            " from " + Text(from);
    if (m.head.UID <= 0) return Drop(who + " dropped: a player's UID is above 0");
    if (m.number != 0) return Drop(who + " dropped: numbered " + std::to_string(m.number) + ", expected 0");
    auto found = rooms.find(m.head.roomKey);
    if (found == rooms.end()) {
        found = rooms.emplace(m.head.roomKey, Room{}).first;
        Room& made = found->second;
        made.key = m.head.roomKey;
        made.creator = from.address;
        made.createdAt = now;
        fillingBy[from.address] += 1;
        Log("room " + std::to_string(m.head.roomKey) + " created");
    }
    Room& room = found->second;
    if (room.state != RoomState::filling || int(room.players.size()) >= room.Humans(options.players))
        return Drop(who + " dropped: the room is not filling");
    if (room.announced && room.SeatOf(m.head.UID) < 0) return Drop(who + " dropped: not a player of that room");
    if (room.Find(m.head.UID)) return Drop(who + " dropped: that player is in already");
    for (const Player& other : room.players)
        if (other.endpoint == from) return Drop(who + " dropped: that endpoint is another player's");
    Player p;
    p.uid = m.head.UID;
    p.endpoint = from;
    p.connect = std::get<ConnectFields>(m.payload);
    p.lastHeard = now;
    p.bytesIn = size;
    room.players.push_back(std::move(p));
    Player& added = room.players.back();
    Log("uid " + std::to_string(added.uid) + " joined room " + std::to_string(room.key) + " at position " +
        std::to_string(room.players.size() - 1) + " from " + Text(from));
    (void)Receive(added, m.number);
    Schedule(room, NextRoomDue(room));
    if (int(room.players.size()) == room.Humans(options.players)) StartLoading(room, now);
}

void BattleRelay::Impl::OnAccepted(Room& room, Player& p, const ClientReliable& m, TimePoint now) {
    if (room.state == RoomState::over) return;
    if (const auto* loading = std::get_if<LoadingReport>(&m.payload)) {
        // Passed on only while the room loads and only as it rises: a repeated report is no news.
        if (room.state != RoomState::loading || loading->percent <= p.loadingPercent) return;
        p.loadingPercent = loading->percent;
        ServerReliable relay{.subType = std::int32_t(RUDP_Protocal::battlePre_loading),
                             .payload = LoadingRelay{p.uid, loading->percent}};
        SendToAll(room, relay, now);
        if (loading->percent >= 100) p.loaded = true;
        MaybeStartGame(room, now);
    } else if (const auto* result = std::get_if<ResultFields>(&m.payload)) {
        if (room.state == RoomState::filling) return;
        p.resultIn = true;
        p.outcomes.clear();
        for (const ResultEntry& e : result->entries)
            p.outcomes.push_back({e.UID, e.outcome, e.kill, e.assi, e.combo, e.dps, e.post, e.guard});
        Log("result from uid " + std::to_string(p.uid) + " in room " + std::to_string(room.key) + ": " +
            std::to_string(result->entries.size()) + " entries, " + std::to_string(result->gameTime) + " s");
        MaybeEndResults(room, now);
    }
}

void BattleRelay::Impl::OnRejoin(const Endpoint& from, const ClientHeader& head, TimePoint now) {
    const auto refuse = [&](const char* why) {
        Drop([&] {
            return "rejoin of uid " + std::to_string(head.UID) + " to room " + std::to_string(head.roomKey) + " from " +
                   Text(from) + " dropped: " + why;
        });
    };
    const auto found = rooms.find(head.roomKey);
    Player* p = found == rooms.end() ? nullptr : found->second.Find(head.UID);
    if (!p) return refuse("not a player of that room");
    Room& room = found->second;
    if (room.state == RoomState::filling) return refuse("the room has not started");
    // The player may come back from another port, not from another host.
    if (from.address != p->endpoint.address) return refuse("the player is on another address");
    p->endpoint = from;
    p->gone = false;
    p->lastHeard = now;
    if (room.state == RoomState::over) return Send(*p, eProtocal::roomOver, {});
    // The block replaces the pre-battle messages still waiting; the player's own numbering may have
    // restarted, so its next reliable message sets what we expect.
    p->pending.clear();
    p->deaf = false;
    p->resync = true;
    p->loaded = true;  // a returning player sends no loading report
    p->input = 0;
    Log("uid " + std::to_string(p->uid) + " rejoined room " + std::to_string(room.key) + " from " + Text(from));
    Send(*p, eProtocal::returnGameInfo_new, EncodePlayerInfoBlock(room.block));
    MaybeStartGame(room, now);
    if (room.state != RoomState::running) return;
    // Soon after the block, the frames it lacks: the catch-up is bounded by executing them, not by
    // its lost-frame requests, which still fill whatever does not arrive. The client takes frames
    // only once the block has brought it to its loading scene (which empties its frame store), so
    // the push waits that long; the loading wait leaves ample time after it.
    p->pushFrom = 0;
    p->pushAt = now + pushAfterBlock;
    Schedule(room, p->pushAt);
}

void BattleRelay::Impl::Push(Room& room, Player& p, TimePoint now) {
    const std::size_t perDatagram = room.FramesPerDatagram();
    const std::int32_t end = std::min<std::int32_t>(room.frameCount, p.pushFrom + std::int32_t(perDatagram) * pushDatagramsPerStep);
    std::vector<std::int32_t> frames;
    for (std::int32_t f = p.pushFrom; f < end; ++f) frames.push_back(f);
    SendFrames(room, p, frames);
    p.pushFrom = end;
    if (end >= room.frameCount) {
        p.pushFrom = -1;
        return;
    }
    p.pushAt = now + pushStep;
    Schedule(room, p.pushAt);
}

void BattleRelay::Impl::OnLostFrames(Room& room, Player& p, const LostFrameRequest& m) {
    if (room.state != RoomState::running && room.state != RoomState::over) return;
    SendFrames(room, p, m.frames);
}

// 1005 datagrams of the given frames that have been made, each within the client's 2048 bytes.
void BattleRelay::Impl::SendFrames(const Room& room, Player& p, std::span<const std::int32_t> frames) {
    const std::size_t perDatagram = room.FramesPerDatagram();
    std::vector<InputFrame> batch;
    const auto flush = [&] {
        if (!batch.empty()) Send(p, eProtocal::resendFrameData, EncodeResendFrameData(batch));
        batch.clear();
    };
    for (std::int32_t f : frames) {
        if (f >= room.frameCount) continue;  // not made yet
        batch.push_back({f, room.Codes(f)});
        if (batch.size() == perDatagram) flush();
    }
    flush();
}

void BattleRelay::Impl::OnChecksum(Room& room, const PlayerSyn& m) {
    // A returning client replays old frames and sends their checksums: too old to compare, and no news.
    if (m.frame < room.frameCount - checksumWindow && m.frame >= 0) return;
    if (m.frame >= room.frameCount || m.frame < 0) {
        Drop("checksum of uid " + std::to_string(m.head.UID) + " for frame " + std::to_string(m.frame) + " in room " +
             std::to_string(room.key) + " dropped: no such recent frame");
        return;
    }
    auto& sums = room.checksums[m.frame];
    for (const auto& [uid, sum] : sums)
        if (uid == m.head.UID) return;  // a copy of one already compared
    if (!sums.empty() && sums.front().second != m.checksum) {
        ++stats.checksumMismatches;
        if (room.announced && !room.mismatchReported && options.onMismatch) {
            room.mismatchReported = true;
            options.onMismatch(room.key, m.frame);
        }
        Log("checksum mismatch in room " + std::to_string(room.key) + " at frame " + std::to_string(m.frame) + ": uid " +
            std::to_string(sums.front().first) + " has " + std::to_string(sums.front().second) + ", uid " +
            std::to_string(m.head.UID) + " has " + std::to_string(m.checksum));
    }
    sums.emplace_back(m.head.UID, m.checksum);
}
