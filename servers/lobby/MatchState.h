#pragma once
// The lobby server's matches, teams and custom rooms: the state the three features share, kept in
// memory for the session (the results and the players' progress go to the database). Everything runs
// on the server's loop thread.
#include "LobbyFeatures.h"
#include "MatchProgress.h"
#include "RelayChannel.h"

#include "framework/rules/GameMode.h"

#include "framework/net/ByteStreamBuff.h"

#include <chrono>
#include <initializer_list>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

struct MatchState {
    using Clock = LobbyServices::Clock;

    explicit MatchState(LobbyServices& s) : services(s) {}
    LobbyServices& services;

    // The relay: the address the players are sent to and the channel; none when not set up.
    std::optional<platform::net::Endpoint> relay;
    std::unique_ptr<RelayChannel> channel;
    std::chrono::milliseconds computerWait{10000};
    std::mt19937 random{std::random_device{}()};

    // Searches in the order they began; a party is a team (leader first) or one player.
    struct Search {
        std::vector<std::int32_t> party;
        GameMode mode = GameMode::NoMode;
        Clock::time_point since;
    };
    std::vector<Search> searches;

    // A match the relay was told of: seats in position order (0: a computer player).
    struct Match {
        std::int32_t key = 0;
        GameMode mode = GameMode::NoMode;
        std::vector<std::int32_t> seats;
        std::vector<Search> parties;  // searched again when the relay refuses the room
        bool running = false;         // the relay took it and the players were sent there
        bool voided = false;          // a checksum mismatch: no result counts
        Clock::time_point since;      // when the relay was told
    };
    // A room the relay has not answered within this goes back to searching; a running one whose
    // result never came (a lost channel) is forgotten after the relay's longest battle.
    static constexpr auto answerWait = std::chrono::seconds(5);
    static constexpr auto longestBattle = std::chrono::hours(2) + std::chrono::minutes(5);
    std::map<std::int32_t, Match> matches;
    std::map<std::int32_t, std::int32_t> playing;  // player -> the key of its match

    // Teams: the leader is members[0].
    struct Team {
        std::vector<std::int32_t> members;
        std::map<std::int32_t, std::int32_t> ready;  // member -> its PVE stars
    };
    std::map<std::int32_t, std::shared_ptr<Team>> teamOf;
    std::set<std::pair<std::int32_t, std::int32_t>> invites;  // (inviter, invited)

    // Custom rooms: a seat holds a player id, or 0 (filled by a computer player at the start).
    struct Room {
        std::int32_t number = 0;
        GameMode mode = GameMode::NoMode;
        std::int32_t master = 0;
        std::vector<std::int32_t> seats;
        std::set<std::int32_t> ready;
        std::set<std::pair<std::int32_t, std::int32_t>> swaps;  // (asker, asked)
    };
    std::map<std::int32_t, Room> rooms;
    std::map<std::int32_t, std::int32_t> roomOf;  // player -> room number
    std::set<std::pair<std::int32_t, std::int32_t>> roomInvites;  // (invited, room number)

    // ---- shared operations (Match.cpp)
    // Seats of an online mode (both sides), 0 when the mode is not played through the relay.
    [[nodiscard]] static int SeatsOf(GameMode mode);
    // The player's party for a search: its team when it leads one, itself when in none; empty when it
    // is a member who does not lead.
    [[nodiscard]] std::vector<std::int32_t> PartyOf(std::int32_t uid) const;
    void SendAll(const std::vector<std::int32_t>& uids, eProtocal id, const Bytes& body = {});
    // A player's name, hero, skin, colour and state, as team info and room info carry them (hero,
    // skin and colour are 0: the client shows its own choice for itself).
    void WriteMember(ByteStreamBuff& body, std::int32_t uid, bool ready);
    // Ends the searches that hold `uid`, telling their parties.
    void CancelSearch(std::int32_t uid);
    // Tells the relay of a match; false (nothing kept) when the channel is down.
    bool StartMatch(GameMode mode, std::vector<std::int32_t> seats, std::vector<Search> parties);
    void TeamChanged(const std::shared_ptr<Team>& team);  // Team.cpp: sends team info to its members
    void RoomChanged(const Room& room);                   // Room.cpp: sends room info to its players
};

// A body of int32 fields.
inline Bytes Ints(std::initializer_list<std::int32_t> values) {
    ByteStreamBuff body;
    for (std::int32_t v : values) body.Write_Int(v);
    return body.ToArray();
}

void RegisterMatchFeatures(LobbyFeatures& features, LobbyServices& services);
void RegisterTeams(LobbyFeatures& features, MatchState& state);
void RegisterRooms(LobbyFeatures& features, MatchState& state);
