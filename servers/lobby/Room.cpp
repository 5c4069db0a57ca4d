// Custom rooms: create 10088, enter 10089, leave 10090, room info 10091, start 10092, invite 10093,
// seat swaps 10094 and 10095. The room master starts the game; empty seats get computer players.
#include "MatchState.h"
#include "RequestReader.h"

#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

#include <algorithm>

using platform::log;

namespace {


// Works on the shared `MatchState`, where two records must agree: the seats of a room and
// `roomOf`, which gives each player's room number. Change both together, since `rooms.at` relies
// on the numbers in `roomOf` being present.
class Rooms {
public:
    explicit Rooms(MatchState& s) : state(s) {}

    void Create(LobbyRequest& r) {
        const std::int32_t value = RequestReader(r.body).Int();
        // The range is tested before the cast to GameMode. A mode for which `SeatsOf` gives 0 is
        // turned down like an unknown one.
        const int seats = value >= 0 && value < std::int32_t(GameMode::GameMode_count) ? MatchState::SeatsOf(GameMode(value)) : 0;
        if (seats == 0) throw BadRequest("no room mode " + std::to_string(value));
        // Checked before `Leave`, so a refused request does not cost the player the present room.
        if (!Free(r.uid, "createRoom")) return;
        Leave(r.uid, false);
        std::uniform_int_distribution<std::int32_t> pick(100000, 999999);
        std::int32_t number = 0;
        // Draws six-digit numbers until one is unused, so a new room cannot take over an open one.
        do number = pick(state.random);
        while (state.rooms.contains(number));
        MatchState::Room& room = state.rooms[number];
        room.number = number;
        room.mode = GameMode(value);
        room.master = r.uid;
        room.seats.assign(std::size_t(seats), 0);
        room.seats[0] = r.uid;
        state.roomOf[r.uid] = number;
        log("room " + std::to_string(number) + " made by " + std::to_string(r.uid));
        state.RoomChanged(room);
    }

    void Enter(LobbyRequest& r) {
        const std::int32_t number = RequestReader(r.body).Int();
        const auto found = state.rooms.find(number);
        if (found == state.rooms.end()) return log("enterRoom " + std::to_string(number) + " by " + std::to_string(r.uid) + ": no such room");
        // Entering the room one is already in only sends its info again. This also protects `seat`
        // below: `Leave` may close the player's old room, which is then never the one found here.
        if (state.roomOf.contains(r.uid) && state.roomOf[r.uid] == number) return state.RoomChanged(found->second);
        if (!Free(r.uid, "enterRoom")) return;
        const auto seat = std::find(found->second.seats.begin(), found->second.seats.end(), 0);
        // A full room is found out before `Leave`, so the player keeps the old room.
        if (seat == found->second.seats.end()) return log("enterRoom " + std::to_string(number) + ": the room is full");
        Leave(r.uid, false);
        *seat = r.uid;
        state.roomOf[r.uid] = number;
        // An invitation to this room is used up by entering.
        state.roomInvites.erase({r.uid, number});
        state.RoomChanged(found->second);
    }

    // The player is in no team, search or battle.
    bool Free(std::int32_t uid, const char* what) {
        // A team or a battle refuses the request, but a search is simply cancelled, so a true
        // result may have changed the player's state.
        if (state.teamOf.contains(uid) || state.playing.contains(uid)) {
            log(std::string(what) + " by " + std::to_string(uid) + " while in a team or a battle, ignored");
            return false;
        }
        state.CancelSearch(uid);
        return true;
    }

    void Leave(std::int32_t uid, bool reply) {
        const auto found = state.roomOf.find(uid);
        if (found == state.roomOf.end()) {
            // A leave request is answered even when the player is in no room. The other callers
            // pass false and nothing is sent.
            if (reply) state.services.SendTo(uid, eProtocal::leaveRoom);
            return;
        }
        MatchState::Room& room = state.rooms.at(found->second);
        state.roomOf.erase(found);
        // The seat becomes 0 and keeps its place, so the others do not move. After this the player
        // is no longer among those `RoomChanged` sends to.
        std::replace(room.seats.begin(), room.seats.end(), uid, 0);
        room.ready.erase(uid);
        // Drops swaps asked by or of this player, so none can be agreed after one side has left.
        std::erase_if(room.swaps, [uid](const auto& s) { return s.first == uid || s.second == uid; });
        if (reply) state.services.SendTo(uid, eProtocal::leaveRoom);
        const auto human = std::find_if(room.seats.begin(), room.seats.end(), [](std::int32_t s) { return s > 0; });
        if (human == room.seats.end()) {
            log("room " + std::to_string(room.number) + " closed");
            state.rooms.erase(room.number);
            return;
        }
        // The first player in seat order takes over: with seats {7, 0, 9} and 7 the master, they
        // become {0, 0, 9} and 9 is master.
        if (room.master == uid) room.master = *human;
        state.RoomChanged(room);
    }

    void Invite(LobbyRequest& r) {
        const std::int32_t target = RequestReader(r.body).Int();
        const auto room = state.roomOf.find(r.uid);
        // The order matters: `room->second` may be used below only because a player in no room is
        // turned away here.
        if (room == state.roomOf.end() || target == r.uid || !state.services.IsOnline(target))
            return log("room invitation of " + std::to_string(target) + " by " + std::to_string(r.uid) + " ignored");
        state.roomInvites.insert({target, room->second});
        state.services.SendTo(target, eProtocal::inviteToRoom, Ints({r.uid, room->second}));
    }

    void AskSwap(LobbyRequest& r) {
        const std::int32_t other = RequestReader(r.body).Int();
        const auto mine = state.roomOf.find(r.uid), theirs = state.roomOf.find(other);
        if (mine == state.roomOf.end() || theirs == state.roomOf.end() || mine->second != theirs->second || other == r.uid)
            return log("seat swap of " + std::to_string(r.uid) + " with " + std::to_string(other) + " ignored");
        // Stored as asker first, then the one asked; `ConfirmSwap` looks for the pair in this
        // order. Nothing moves until the other player agrees.
        state.rooms.at(mine->second).swaps.insert({r.uid, other});
        state.services.SendTo(other, eProtocal::changeRoomPos, Ints({r.uid}));
    }

    void ConfirmSwap(LobbyRequest& r) {
        const std::int32_t asker = RequestReader(r.body).Int();
        const auto mine = state.roomOf.find(r.uid);
        if (mine == state.roomOf.end()) return;
        MatchState::Room& room = state.rooms.at(mine->second);
        // The request is removed as it is found, so one agreement swaps once. With {7, 9} stored,
        // only 9 can agree, naming 7 as the asker.
        if (!room.swaps.erase({asker, r.uid})) return log("seat swap agreed by " + std::to_string(r.uid) + " without a request");
        auto a = std::find(room.seats.begin(), room.seats.end(), asker), b = std::find(room.seats.begin(), room.seats.end(), r.uid);
        if (a == room.seats.end() || b == room.seats.end()) return;
        std::iter_swap(a, b);
        state.RoomChanged(room);
    }

    void Start(LobbyRequest& r) {
        const auto found = state.roomOf.find(r.uid);
        if (found == state.roomOf.end()) return log("startMyGame from " + std::to_string(r.uid) + " in no room, ignored");
        MatchState::Room& room = state.rooms.at(found->second);
        if (room.master != r.uid) return log("startMyGame from " + std::to_string(r.uid) + ", not the room master, ignored");
        int humans = 0;
        // Seats without a player are skipped. The master need not be ready, since starting shows
        // it, but the master too must not be in a battle.
        for (std::int32_t s : room.seats) {
            if (s <= 0) continue;
            ++humans;
            if (s != r.uid && !room.ready.contains(s)) return log("room " + std::to_string(room.number) + ": not everyone is ready");
            if (state.playing.contains(s)) return log("room " + std::to_string(room.number) + ": a player is in a battle");
        }
        if (humans < 2) return log("room " + std::to_string(room.number) + ": fewer than two players");
        // On failure `ready` is kept, so the master can try again at once.
        if (!state.StartMatch(room.mode, room.seats, {})) return log("room " + std::to_string(room.number) + ": the relay is not reachable");
        // The room stays open after the start, and its players must be ready again for the next
        // game.
        room.ready.clear();
    }

private:
    MatchState& state;
};

} // namespace

// Room info: number, mode, master, then each seat's id and, for a player, name, hero, skin, colour
// and state (a seat of 0 holds a computer player).
void MatchState::RoomChanged(const Room& room) {
    ByteStreamBuff body;
    body.Write_Int(room.number);
    body.Write_Int(std::int32_t(room.mode));
    body.Write_Int(room.master);
    body.Write_Int(std::int32_t(room.seats.size()));
    for (std::int32_t uid : room.seats) {
        body.Write_Int(uid);
        // A seat without a player is its id alone, so a reader must look at the id before
        // expecting the other fields.
        if (uid <= 0) continue;
        WriteMember(body, uid, room.ready.contains(uid));
    }
    SendAll(room.seats, eProtocal::roomInfo, body.ToArray());
}

void RegisterRooms(LobbyFeatures& features, MatchState& state) {
    // Each handler holds a share of the object, so it lives as long as they do. `state` is held by
    // reference and must outlive them.
    auto rooms = std::make_shared<Rooms>(state);
    features.Keep(rooms);
    features.OnRequest(eProtocal::createRoom, [rooms](LobbyRequest& r) { rooms->Create(r); });
    features.OnRequest(eProtocal::enterRoom, [rooms](LobbyRequest& r) { rooms->Enter(r); });
    features.OnRequest(eProtocal::leaveRoom, [rooms](LobbyRequest& r) { rooms->Leave(r.uid, true); });
    features.OnRequest(eProtocal::inviteToRoom, [rooms](LobbyRequest& r) { rooms->Invite(r); });
    features.OnRequest(eProtocal::changeRoomPos, [rooms](LobbyRequest& r) { rooms->AskSwap(r); });
    features.OnRequest(eProtocal::confirmChangeRoomPos, [rooms](LobbyRequest& r) { rooms->ConfirmSwap(r); });
    features.OnRequest(eProtocal::startMyGame, [rooms](LobbyRequest& r) { rooms->Start(r); });
    // A player who goes leaves the room without a reply, and the invitations sent to that player
    // are dropped.
    features.OnLeave([rooms, &state](std::int32_t uid) {
        rooms->Leave(uid, false);
        std::erase_if(state.roomInvites, [uid](const auto& i) { return i.first == uid; });
    });
}
