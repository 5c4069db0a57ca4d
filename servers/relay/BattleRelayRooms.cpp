/*
 * Takes a room from filling through loading and running to over, and makes its input frames. Tick
 * pops due entries from a queue shared by the rooms, TickRoom does the work of one room, and
 * NextRoomDue gives the time at which that room is queued again. In between, TickRoom retires
 * silent players first, because the checks for starting, ending and results pass over players who
 * are gone. Room::state decides which of these steps apply.
 */
#include "BattleRelayState.h"

// ---------------------------------------------------------------------------------------------------
// [Room life]

void BattleRelay::Impl::LeaveFilling(Room& room) {
    // Callers must come here before they change the state: the room is counted only while filling,
    // so a second call cannot count it down twice.
    if (room.state != RoomState::filling) return;
    const auto by = fillingBy.find(room.creator);
    if (by != fillingBy.end() && --by->second <= 0) fillingBy.erase(by);
}

void BattleRelay::Impl::StartLoading(Room& room, TimePoint now) {
    LeaveFilling(room);
    room.state = RoomState::loading;
    const std::int32_t humans = std::int32_t(room.players.size());
    if (room.announced) return StartAnnounced(room, now);
    // Positions follow the order of the players vector, humans first. With 2 humans and 1 computer
    // player the counts are 2 and 3, and the computer player gets UID -1 at position 2.
    room.block.NoAIPlayersCount = humans;
    room.block.PlayersCount = humans + options.computers;
    room.block.entries.clear();
    for (std::size_t pos = 0; pos < room.players.size(); ++pos) {
        const Player& p = room.players[pos];
        room.block.entries.push_back({.UID = p.uid, .pos = std::int32_t(pos), .rank = 0,
                                      .PlayerName = p.connect.PlayerName, .HeroName = p.connect.HeroName,
                                      .info = p.connect.info});
    }
    // Computer players have ids of 0 or below and no codes in the frames: every client runs their
    // brains in its logic frames. Each gets its own id, the roster's key.
    for (std::int32_t k = 0; k < options.computers; ++k)
        room.block.entries.push_back({.UID = -(k + 1), .pos = humans + k, .rank = 1000});
    Log("room " + std::to_string(room.key) + " full with " + std::to_string(room.players.size()) + " players, loading");
    SendToAll(room, {.subType = std::int32_t(RUDP_Protocal::battlePre_playerInfo_new), .payload = room.block}, now);
}

// The lobby's seats: players in seat order (their codes in the frames follow it), computer players
// at their own seats.
void BattleRelay::Impl::StartAnnounced(Room& room, TimePoint now) {
    // Ids are unique, so a plain sort keeps no order it should not.
    std::sort(room.players.begin(), room.players.end(),
              [&](const Player& a, const Player& b) { return room.SeatOf(a.uid) < room.SeatOf(b.uid); });
    room.block.NoAIPlayersCount = std::int32_t(room.players.size());
    room.block.PlayersCount = std::int32_t(room.seats.size());
    room.block.entries.clear();
    std::int32_t computer = 0;
    for (std::size_t pos = 0; pos < room.seats.size(); ++pos) {
        // A seat becomes a computer player's when its id is 0 or below, or when no player in the
        // room has that id.
        if (const Player* p = room.Find(room.seats[pos]); p && room.seats[pos] > 0) {
            room.block.entries.push_back({.UID = p->uid, .pos = std::int32_t(pos), .rank = 0,
                                          .PlayerName = p->connect.PlayerName, .HeroName = p->connect.HeroName,
                                          .info = p->connect.info});
        } else {
            // The seat's own id is not kept; computer players are numbered in seat order. Seats
            // {7, 0, 9, -3}, with 7 and 9 present, give UIDs 7, -1, 9, -2 at positions 0 to 3.
            room.block.entries.push_back({.UID = -(++computer), .pos = std::int32_t(pos), .rank = 1000});
        }
    }
    Log("room " + std::to_string(room.key) + " full with " + std::to_string(room.players.size()) + " players and " +
        std::to_string(computer) + " computer players, loading");
    SendToAll(room, {.subType = std::int32_t(RUDP_Protocal::battlePre_playerInfo_new), .payload = room.block}, now);
}

// Starts the game once each player has loaded or gone, so one who left cannot hold up the rest.
// The first frame is due at once: when TickRoom makes this call, frame 0 follows in the same pass.
void BattleRelay::Impl::MaybeStartGame(Room& room, TimePoint now) {
    if (room.state != RoomState::loading) return;
    for (const Player& p : room.players)
        if (!p.loaded && !p.gone) return;
    room.state = RoomState::running;
    room.nextFrameAt = now;
    Schedule(room, now);
    Log("room " + std::to_string(room.key) + " game start");
    SendToAll(room, {.subType = std::int32_t(RUDP_Protocal::battlePre_gameStart), .payload = GameStart{}}, now);
}

// Ends the room when nobody still present owes a result and at least one came in. If all left
// without a result nothing happens here; TickRoom ends such a room itself.
void BattleRelay::Impl::MaybeEndResults(Room& room, TimePoint now) {
    bool anyResult = false;
    for (const Player& p : room.players) {
        if (!p.resultIn && !p.gone) return;
        anyResult = anyResult || p.resultIn;
    }
    if (anyResult) EndRoom(room, now, "results in");
}

void BattleRelay::Impl::EndRoom(Room& room, TimePoint now, const std::string& why) {
    LeaveFilling(room);
    room.state = RoomState::over;
    room.overUntil = now + options.overLinger;
    Schedule(room, room.overUntil);
    Log("room " + std::to_string(room.key) + " over (" + why + ") after " + std::to_string(room.frameCount) + " frames");
    // Clearing the pending messages stops their resends, since an ended room is only kept to
    // linger.
    for (Player& p : room.players) {
        p.pending.clear();
        if (!p.gone) Send(p, eProtocal::roomOver, {});
    }
    if (!room.announced || !options.onResult) return;
    // Reports of players who have since gone still count. The list is empty when the room ended
    // without results, as on a time-out.
    channel::RoomResult result{.key = room.key, .reports = {}};
    for (const Player& p : room.players)
        if (p.resultIn) result.reports.push_back({.reporter = p.uid, .outcomes = p.outcomes});
    options.onResult(result);
}

// frame 0 goes alone (twice in one 1004), frame 1 with frame 0 (1011), every later frame with the two
// before it (1012): a lost datagram is covered by the next two.
void BattleRelay::Impl::MakeFrame(Room& room) {
    const std::int32_t f = room.frameCount;
    // Each frame appends one code per player, gone players included, because Room::Codes finds a
    // frame by its offset: with 2 players, frame 3 is at indexes 6 and 7. Adding, removing or
    // reordering players after the first frame would break this. Clearing the input keeps it from
    // being repeated in the next frame.
    for (Player& p : room.players) {
        room.history.push_back(p.input);
        p.input = 0;
    }
    room.frameCount += 1;
    ++stats.framesSent;
    Bytes body;
    eProtocal id;
    if (f == 0) {
        const InputFrame zero{0, room.Codes(0)};
        body = EncodeFrameData(zero, zero);
        id = eProtocal::frameData;
    } else {
        // For f = 1 the run is frames 0 and 1, sent as frameData2; for f = 5 it is 3, 4 and 5,
        // sent as frameData3.
        const std::int32_t first = std::max(0, f - 2);
        std::vector<std::vector<std::uint16_t>> run;
        for (std::int32_t i = first; i <= f; ++i) run.push_back(room.Codes(i));
        body = EncodeFrameRun(first, run);
        id = run.size() == 2 ? eProtocal::frameData2 : eProtocal::frameData3;
    }
    const Bytes frame = DataToBytes(id, body);  // one frame for every player
    for (Player& p : room.players)
        if (!p.gone) SendPlain(p, frame);
}

void BattleRelay::Impl::TickRoom(Room& room, TimePoint now) {
    for (Player& p : room.players) {
        if (!p.gone && now - p.lastHeard > options.idleTimeout) {
            p.gone = true;
            Log("uid " + std::to_string(p.uid) + " left room " + std::to_string(room.key) + " (silent)");
        }
        if (p.gone) continue;
        std::vector<Bytes> resend;  // copied first: a send may be answered before it returns
        for (auto& [number, pending] : p.pending) {
            if (pending.resendAt > now) continue;
            // An endpoint that never acknowledged may not be the sender: a few resends, then none.
            if (!p.verified && pending.resends >= options.unverifiedResends) {
                // Never due again, yet still pending, so it counts towards maxUnacknowledged. With
                // the defaults and punctual ticks, copies go at 0, 500, 1000 and 1500 ms, and the
                // message is parked at 2000 ms.
                pending.resendAt = TimePoint::max();
                continue;
            }
            ++pending.resends;
            resend.push_back(pending.frame);
            pending.resendAt = now + options.resendInterval;
        }
        for (const Bytes& frame : resend) SendFrame(p, frame);
        if (p.pushFrom >= 0 && p.pushAt <= now) Push(room, p, now);
    }
    if (room.state == RoomState::over) return;
    if (room.state != RoomState::running && now - room.createdAt >= options.startTimeout)
        return EndRoom(room, now, "not started in time");
    // The test for empty is needed because all_of is true for no players, which would end a room
    // nobody has joined yet.
    if (!room.players.empty() && std::all_of(room.players.begin(), room.players.end(), [](const Player& p) { return p.gone; }))
        return EndRoom(room, now, "all players left");
    // Asked again on each pass because a player marked gone above may have been the last one
    // awaited.
    MaybeStartGame(room, now);
    MaybeEndResults(room, now);
    if (room.state != RoomState::running) return;
    for (int made = 0; room.nextFrameAt <= now; ++made) {
        if (room.frameCount >= options.maxFrames) return EndRoom(room, now, "frame limit");
        // Caps the burst after a stall. If 3 s were missed at 50 ms a frame, about 60 frames are
        // due; this loop makes 20 and the rest of the backlog is given up.
        if (made == maxCatchUpFrames) {
            room.nextFrameAt = now;  // too far behind: restart the schedule
            break;
        }
        MakeFrame(room);
        room.nextFrameAt += options.frameInterval;
    }
    // Drops checksums that have left the window: at frameCount 1000, those of frames below 400.
    // Early on the bound is negative and nothing goes.
    const auto oldest = room.checksums.lower_bound(room.frameCount - checksumWindow);
    room.checksums.erase(room.checksums.begin(), oldest);
}

// The earliest of: the next frame, a resend, a player falling silent, the end of an ended room.
BattleRelay::TimePoint BattleRelay::Impl::NextRoomDue(const Room& room) const {
    if (room.state == RoomState::over) return room.overUntil;
    TimePoint at = room.state == RoomState::running ? room.nextFrameAt : room.createdAt + options.startTimeout;
    for (const Player& p : room.players) {
        if (p.gone) continue;
        // One clock tick more, because TickRoom wants the silence to be strictly longer than the
        // time-out; waking exactly on it would find nothing to do.
        at = std::min(at, p.lastHeard + options.idleTimeout + Clock::duration(1));
        if (p.pushFrom >= 0) at = std::min(at, p.pushAt);
        for (const auto& [number, pending] : p.pending) at = std::min(at, pending.resendAt);
    }
    return at;
}

void BattleRelay::Tick(TimePoint now) {
    impl->clock = now;
    auto& due = impl->due;
    while (!due.empty() && due.top().at <= now) {
        // Copied, since pop destroys the element that top refers to.
        const Due entry = due.top();
        due.pop();
        if (impl->Stale(entry)) continue;
        // The lookup cannot fail: Stale has just returned false, which it does only for a room
        // that exists.
        const auto found = impl->rooms.find(entry.key);
        Room& room = found->second;
        if (room.state == RoomState::over && now >= room.overUntil) {
            impl->Log("room " + std::to_string(room.key) + " closed");
            impl->rooms.erase(found);
            continue;
        }
        impl->TickRoom(room, now);
        // Without this reset Schedule would refuse a time later than the entry just handled, and
        // the room would not be queued again.
        room.dueAt = TimePoint::max();  // entries pushed while it ran are superseded
        impl->Schedule(room, impl->NextRoomDue(room));
    }
    while (!due.empty() && impl->Stale(due.top())) due.pop();
}
