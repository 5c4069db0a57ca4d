// Teams (invitations 10025, 10026, 10044; team info 10027, team cancel 10028, leaving 10029) and
// readiness (10098, 10040) in teams and custom rooms. A team holds up to three players; its leader
// searches for all of them.
#include "MatchState.h"
#include "RequestReader.h"

#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

#include <algorithm>

using platform::log;

namespace {

constexpr std::size_t maxTeam = 3;

// Handles the team requests on the shared MatchState. Members of a team hold the same Team object
// through teamOf, so a change made for one is seen by the others. The order of members matters:
// the first is the leader.
class Teams {
public:
    explicit Teams(MatchState& s) : state(s) {}

    void Invite(LobbyRequest& r) {
        const std::int32_t target = RequestReader(r.body).Int();
        if (target == r.uid || !state.services.IsOnline(target))
            return log("invitation of " + std::to_string(target) + " by " + std::to_string(r.uid) + ": not online, ignored");
        const auto team = state.teamOf.find(r.uid);
        if (team != state.teamOf.end() && team->second->members.size() >= maxTeam)
            return log("invitation by " + std::to_string(r.uid) + ": the team is full, ignored");
        // The pair is inviter first, invited second. Confirm and Refuse look for it in that order,
        // so nobody can join or refuse without having been invited.
        state.invites.insert({r.uid, target});
        state.services.SendTo(target, eProtocal::inviteFriend, Ints({r.uid}));
    }

    void Confirm(LobbyRequest& r) {
        const std::int32_t inviter = RequestReader(r.body).Int();
        // The erase comes first, so an answer uses up the invitation even when a later check turns
        // the join down; the inviter must then invite again.
        if (!state.invites.erase({inviter, r.uid}) || !state.services.IsOnline(inviter))
            return log("team join of " + std::to_string(r.uid) + " without a standing invitation of " +
                       std::to_string(inviter) + ", ignored");
        if (state.playing.contains(r.uid) || state.playing.contains(inviter) || state.roomOf.contains(inviter))
            return log("team join of " + std::to_string(r.uid) + ": the inviter is busy, ignored");
        auto found = state.teamOf.find(inviter);
        std::shared_ptr<MatchState::Team> team =
            found != state.teamOf.end() ? found->second : std::make_shared<MatchState::Team>();
        // An inviter without a team gets a new one here and takes the first place, which makes it
        // the leader.
        if (team->members.empty()) {
            team->members.push_back(inviter);
            state.teamOf[inviter] = team;
        }
        if (team->members.size() >= maxTeam) return log("team join of " + std::to_string(r.uid) + ": the team is full");
        // Done after the size check, so a player refused by a full team keeps the team it has.
        Leave(r.uid);
        state.CancelSearch(inviter);
        team->members.push_back(r.uid);
        state.teamOf[r.uid] = team;
        state.TeamChanged(team);
    }

    void Refuse(LobbyRequest& r) {
        const std::int32_t inviter = RequestReader(r.body).Int();
        if (state.invites.erase({inviter, r.uid})) state.services.SendTo(inviter, eProtocal::inviteFriendRefuse, Ints({r.uid}));
    }

    void Leave(std::int32_t uid) {
        const auto found = state.teamOf.find(uid);
        if (found == state.teamOf.end()) return;
        // This copy keeps the team alive once the teamOf entries that share it are erased below.
        const std::shared_ptr<MatchState::Team> team = found->second;
        // Called while the player is still in teamOf and in members, so the search is cancelled
        // against the team as it was.
        state.CancelSearch(uid);
        // Erasing at the end iterator is undefined, so a teamOf entry must always mean a place in
        // that team's members.
        team->members.erase(std::find(team->members.begin(), team->members.end(), uid));
        team->ready.erase(uid);
        state.teamOf.erase(found);
        state.services.SendTo(uid, eProtocal::teamCancel);
        // From three members, one leaving makes two, and both get the new team info; if the leader
        // left, the next in order is now first and leads. From two, one is left, and the loop
        // below dissolves the team, since nobody stays in a team alone.
        if (team->members.size() > 1) return state.TeamChanged(team);
        for (std::int32_t rest : team->members) {
            state.teamOf.erase(rest);
            state.services.SendTo(rest, eProtocal::teamCancel);
        }
    }

    // A custom room takes precedence over a team. A player in neither changes no state and is the
    // only one told. The stars are read from the body only when getting ready; a cancel's body is
    // not read.
    void Ready(LobbyRequest& r, bool ready) {
        const std::int32_t stars = ready ? RequestReader(r.body).Int() : 0;
        std::vector<std::int32_t> told{r.uid};
        if (const auto room = state.roomOf.find(r.uid); room != state.roomOf.end()) {
            MatchState::Room& at = state.rooms.at(room->second);
            if (ready) at.ready.insert(r.uid);
            else at.ready.erase(r.uid);
            told = at.seats;
        } else if (const auto team = state.teamOf.find(r.uid); team != state.teamOf.end()) {
            if (ready) team->second->ready[r.uid] = stars;
            else team->second->ready.erase(r.uid);
            told = team->second->members;
        }
        if (ready) state.SendAll(told, eProtocal::teammateIsReady_new, Ints({r.uid, stars}));
        else state.SendAll(told, eProtocal::teammateCancelReady, Ints({r.uid}));
    }

private:
    MatchState& state;
};

} // namespace

// Team info: the leader, then each member's id, name, hero, skin, colour and state.
void MatchState::TeamChanged(const std::shared_ptr<Team>& team) {
    // Readiness goes out as a yes or no taken from the ready map; the stars kept there are not
    // part of this message.
    ByteStreamBuff body;
    body.Write_Int(team->members.front());
    body.Write_Int(std::int32_t(team->members.size()));
    for (std::int32_t uid : team->members) {
        body.Write_Int(uid);
        WriteMember(body, uid, team->ready.contains(uid));
    }
    SendAll(team->members, eProtocal::teamInfo, body.ToArray());
}

// Teams and the leave handler hold state by reference, so state must outlive the registered
// handlers.
void RegisterTeams(LobbyFeatures& features, MatchState& state) {
    auto teams = std::make_shared<Teams>(state);
    features.Keep(teams);
    features.OnRequest(eProtocal::inviteFriend, [teams](LobbyRequest& r) { teams->Invite(r); });
    features.OnRequest(eProtocal::inviteFriendConfirm, [teams](LobbyRequest& r) { teams->Confirm(r); });
    features.OnRequest(eProtocal::inviteFriendRefuse, [teams](LobbyRequest& r) { teams->Refuse(r); });
    features.OnRequest(eProtocal::teamMemberLeft, [teams](LobbyRequest& r) { teams->Leave(r.uid); });
    features.OnRequest(eProtocal::teammateIsReady_new, [teams](LobbyRequest& r) { teams->Ready(r, true); });
    features.OnRequest(eProtocal::teammateCancelReady, [teams](LobbyRequest& r) { teams->Ready(r, false); });
    features.OnLeave([teams, &state](std::int32_t uid) {
        teams->Leave(uid);
        // Drops invitations both from and to the player, so none can be confirmed after it has
        // gone.
        std::erase_if(state.invites, [uid](const auto& i) { return i.first == uid || i.second == uid; });
    });
}
