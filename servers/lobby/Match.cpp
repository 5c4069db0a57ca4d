// Matchmaking (findGame 10010 to cancelFindGameSuccessful 10016, returnPlayingGame 10002), the
// relay's rooms and the end of an online battle (gameOver 10013, gameSynError 10067).
#include "Chat.h"
#include "HeroStore.h"
#include "MatchState.h"
#include "ProfileTasks.h"
#include "RequestReader.h"

#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>

using platform::log;

namespace {

// The unique_ptr finalizes its statement when it leaves scope, so the early breaks in Finish leak
// nothing.
struct StatementFree {
    void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFree>;

// Returns an empty pointer when SQLite rejects the SQL, for instance because a table is absent;
// callers must test it before binding. The -1 lets SQLite read up to the terminating zero.
Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return nullptr;
    return Statement(raw);
}

// Holds one row for each player of a room. Room keys are only kept distinct among the matches in
// memory, so a key may come up again after its match is gone; Finish then replaces the old row of
// that player instead of failing on the primary key.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS match_results (
    room_key INTEGER NOT NULL,
    uid INTEGER NOT NULL,
    mode INTEGER NOT NULL,
    outcome INTEGER NOT NULL,
    at INTEGER NOT NULL DEFAULT (strftime('%s', 'now')),
    PRIMARY KEY (room_key, uid)
);
)sql";

// The first half of the seats is one camp and the second half the other. With 4 seats, seats 0 and
// 1 are together and seats 2 and 3 are together, so sameCamp(1, 2, 4) is false.
bool sameCamp(std::size_t seat, std::size_t otherSeat, std::size_t seats) {
    return (seat < seats / 2) == (otherSeat < seats / 2);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// [Shared]

int MatchState::SeatsOf(GameMode mode) {
    // The count must stay even, because matchmaking and the vote count both split it in halves. A
    // mode that falls to the default gives 0, which FindGame answers with playOffline.
    switch (mode) {
    case GameMode::Solo:
    case GameMode::Solo_Wheel:
    case GameMode::Solo_Wheel_Random: return 2;
    case GameMode::Duo: return 4;
    case GameMode::Ball:
    case GameMode::Wagon:
    case GameMode::Moba: return 6;
    default: return 0;
    }
}

// Reads members.front() as the leader, so a team in teamOf must have at least one member. The
// result is a copy and stays valid when the team changes later.
std::vector<std::int32_t> MatchState::PartyOf(std::int32_t uid) const {
    const auto team = teamOf.find(uid);
    if (team == teamOf.end()) return {uid};
    if (team->second->members.front() != uid) return {};
    return team->second->members;
}

// Ids of 0 or less are skipped, so a match's seat list can be passed as it is, computer seats
// included.
void MatchState::SendAll(const std::vector<std::int32_t>& uids, eProtocal id, const Bytes& body) {
    for (std::int32_t uid : uids)
        if (uid > 0) services.SendTo(uid, id, body);
}

// The field order is the wire format: name, hero, skin, color, state. A profile that cannot be
// loaded still writes an empty name, so the fields after it keep their places.
void MatchState::WriteMember(ByteStreamBuff& body, std::int32_t uid, bool ready) {
    std::string error;
    const std::optional<Profile> p = services.Database().LoadProfile(uid, error);
    body.Write_UTF8String(p ? p->name : "");
    const herostore::HeroChoice choice = herostore::LoadHeroChoice(services.Database().Handle(), uid);
    for (std::int32_t v : {choice.hero, choice.skin, choice.color}) body.Write_Int(v);
    body.Write_Int(ready ? 3 : 1);  // ClientState_Ready, ClientState_idle
}

// The whole party loses its search, not only this player. The message goes out before the erase
// because it reads the party from the entry, and the loop continues from the iterator that erase
// returns.
void MatchState::CancelSearch(std::int32_t uid) {
    for (auto s = searches.begin(); s != searches.end();) {
        if (std::find(s->party.begin(), s->party.end(), uid) == s->party.end()) {
            ++s;
            continue;
        }
        SendAll(s->party, eProtocal::cancelFindGameSuccessful);
        s = searches.erase(s);
    }
}

// Picks a key from 1 to 0x7FFFFFFE that no current match has, announces it and only then records
// the match. A failed announcement therefore leaves neither a match nor a playing entry behind,
// and the caller can keep its searches and try again.
bool MatchState::StartMatch(GameMode mode, std::vector<std::int32_t> seats, std::vector<Search> parties) {
    if (!channel || !channel->Connected()) return false;
    std::int32_t key = 0;
    std::uniform_int_distribution<std::int32_t> pick(1, 0x7FFFFFFE);
    do key = pick(random);
    while (matches.contains(key));
    if (!channel->Announce({.key = key, .seats = seats})) return false;
    std::string who;
    for (std::int32_t s : seats) who += (who.empty() ? "" : " ") + (s > 0 ? std::to_string(s) : std::string("computer"));
    log("match " + std::to_string(key) + " in " + std::string(enumName(mode)) + ": " + who);
    // From here FindGame ignores these players until Forget removes the entries. Computer seats
    // get none, as they all share the id 0.
    for (std::int32_t s : seats)
        if (s > 0) playing[s] = key;
    // The match starts with running false; OnEvent sets it when the relay accepts. The seats are
    // moved here, so nothing below may read them.
    matches[key] = Match{.key = key, .mode = mode, .seats = std::move(seats), .parties = std::move(parties),
                         .since = Clock::now()};
    return true;
}

// ---------------------------------------------------------------------------------------------------
// [Matchmaking]

namespace {

// Turns requests, relay news and time into matches. FindGame queues a party in state.searches,
// Form moves queued parties into a match through StartMatch, and OnEvent takes that match on to
// running, back to searching or to its result. Expire ends the matches for which no news came. It
// holds no data of its own beyond the reference to the shared state, which must outlive it.
class Matchmaker {
public:
    explicit Matchmaker(MatchState& s) : state(s) {}

    void FindGame(LobbyRequest& request) {
        RequestReader read(request.body);
        const std::int32_t value = read.Int();
        // The range is checked before the cast, so the enum never holds a value outside the listed
        // modes.
        if (value < 0 || value >= std::int32_t(GameMode::GameMode_count))
            throw BadRequest("no online game mode " + std::to_string(value));
        const GameMode mode = GameMode(value);
        const std::vector<std::int32_t> party = state.PartyOf(request.uid);
        if (party.empty()) return log("findGame from " + std::to_string(request.uid) + ", who does not lead its team, ignored");
        if (state.playing.contains(request.uid))
            return log("findGame from " + std::to_string(request.uid) + " while its battle runs, ignored");
        if (state.roomOf.contains(request.uid))
            return log("findGame from " + std::to_string(request.uid) + " in a custom room, ignored");
        // A party must fit on one side, so it may fill at most half the seats. A team of 2 asking
        // for a mode with 2 seats fails on 2 > 1 and is sent to play offline, while in one with 4
        // seats it passes.
        const int seats = MatchState::SeatsOf(mode);
        if (seats == 0 || !state.relay || int(party.size()) > seats / 2) {
            // Modes against the computer's stages, or no relay: the client plays them on its own.
            state.SendAll(party, eProtocal::playOffline);
            return;
        }
        // Drops older searches of each member first, so a player stands in one search at most and
        // cannot be placed in two matches. A changed mode thus arrives as a cancel followed by a
        // new wait.
        for (std::int32_t uid : party) state.CancelSearch(uid);
        state.searches.push_back({party, mode, LobbyServices::Clock::now()});
        ByteStreamBuff body;
        body.Write_Int(value);
        state.SendAll(party, eProtocal::findGameWaiting, body.ToArray());
        log("search of " + std::to_string(request.uid) + " (" + std::to_string(party.size()) + " players) in " +
            std::string(enumName(mode)));
    }

    void Cancel(LobbyRequest& request) {
        const std::vector<std::int32_t> party = state.PartyOf(request.uid);
        if (party.empty()) return log("cancelFindGame from " + std::to_string(request.uid) + ", who does not lead, ignored");
        bool found = false;
        for (const auto& s : state.searches)
            found = found || std::find(s.party.begin(), s.party.end(), request.uid) != s.party.end();
        // CancelSearch already tells the whole party, the sender included. Without a search the
        // sender gets the same message directly, so its client is not left waiting.
        if (found) state.CancelSearch(request.uid);
        else request.reply(eProtocal::cancelFindGameSuccessful, {});
    }

    void Return(LobbyRequest& request) {
        const auto playing = state.playing.find(request.uid);
        // A missing playing entry is mapped to matches.end(), so one test covers both a player
        // without a match and a key without one. A match the relay has not accepted yet also
        // counts as failed, since there is no room to return to.
        const auto match = playing == state.playing.end() ? state.matches.end() : state.matches.find(playing->second);
        if (match == state.matches.end() || !match->second.running) return request.reply(eProtocal::returnGameFailed, {});
        ByteStreamBuff body;
        body.Write_Int(std::int32_t(match->second.mode));
        WriteRoom(body, match->first);
        request.reply(eProtocal::returnGameSucceed, body.ToArray());
    }

    // Writes key, host and port; Return puts the mode in front, while findGameSucceed sends these
    // three alone. It dereferences state.relay, which holds because a match needs a channel and
    // the channel is made only with a relay set.
    void WriteRoom(ByteStreamBuff& body, std::int32_t key) const {
        const std::string address = state.relay->toString();
        body.Write_Int(key);
        body.Write_UTF8String(address.substr(0, address.rfind(':')));
        body.Write_Int(state.relay->port);
    }

    // Per mode, in the order the searches began: parties placed whole on the side with room; a match
    // once every seat is taken, or, when the oldest search has waited long enough, with computer
    // players in the empty seats.
    void Form(LobbyServices::Clock::time_point now) {
        if (!state.channel || !state.channel->Connected()) return;
        // The modes are collected first because FormIn erases from state.searches, which would
        // invalidate a loop over it. Each mode gets at most one new match per call; further ones
        // wait for the next tick.
        std::set<GameMode> modes;
        for (const auto& s : state.searches) modes.insert(s.mode);
        for (GameMode mode : modes) FormIn(mode, now);
    }

    void FormIn(GameMode mode, LobbyServices::Clock::time_point now) {
        const std::size_t side = std::size_t(MatchState::SeatsOf(mode)) / 2;
        std::vector<std::int32_t> left, right;
        std::vector<std::size_t> taken;
        bool oldestWaited = false;
        for (std::size_t i = 0; i < state.searches.size(); ++i) {
            const MatchState::Search& s = state.searches[i];
            if (s.mode != mode) continue;
            // Taken from the first search of the mode, the one at the front of the queue. It
            // always finds room, since both sides are still empty and FindGame admits no party
            // larger than a side.
            if (taken.empty()) oldestWaited = now - s.since >= state.computerWait;
            // Left is tried before right, and a party that fits neither is passed over so that a
            // smaller one behind it can still be used. With 3 seats a side and parties of 2, 2 and
            // 1, left takes the first and the third, right the second; the last seat stays open.
            std::vector<std::int32_t>* into = left.size() + s.party.size() <= side ? &left
                                              : right.size() + s.party.size() <= side ? &right
                                                                                       : nullptr;
            if (!into) continue;
            into->insert(into->end(), s.party.begin(), s.party.end());
            taken.push_back(i);
            if (left.size() == side && right.size() == side) break;
        }
        // A partly filled match starts only after the wait. With 2 seats a side, a waiting pair
        // 11, 12 and a single 13 become the seats 11, 12, 13, 0, where 0 is a computer player.
        if (taken.empty() || (!(left.size() == side && right.size() == side) && !oldestWaited)) return;
        left.resize(side, 0);
        right.resize(side, 0);
        std::vector<std::int32_t> seats = left;
        seats.insert(seats.end(), right.begin(), right.end());
        std::vector<MatchState::Search> parties;
        for (std::size_t i : taken) parties.push_back(state.searches[i]);
        // The searches are still untouched here, so when the relay cannot be told they stay queued
        // in their order for a later tick.
        if (!state.StartMatch(mode, seats, parties)) return;
        // The indices were collected in rising order; erasing from the highest down keeps the
        // lower ones valid.
        for (auto i = taken.rbegin(); i != taken.rend(); ++i) state.searches.erase(state.searches.begin() + std::ptrdiff_t(*i));
    }

    // ---- the relay's answers
    void OnEvent(const RelayChannel::Event& e) {
        // News can come for a match that Expire has already dropped, so an unknown key is only
        // logged.
        const auto found = state.matches.find(e.key);
        if (found == state.matches.end()) return log("relay: news of unknown room " + std::to_string(e.key) + " ignored");
        MatchState::Match& m = found->second;
        switch (e.kind) {
        case RelayChannel::Event::Kind::accepted: {
            m.running = true;
            ByteStreamBuff body;
            WriteRoom(body, m.key);
            state.SendAll(m.seats, eProtocal::findGameSucceed, body.ToArray());
            break;
        }
        case RelayChannel::Event::Kind::refused:
            log("relay refused room " + std::to_string(m.key) + ", its players search again");
            SearchAgain(found);
            break;
        case RelayChannel::Event::Kind::mismatch:
            log("room " + std::to_string(m.key) + ": checksums differ at frame " + std::to_string(e.frame) +
                ", the battle does not count");
            // The match stays in the table and its players stay bound to it until the result event
            // arrives; Finish then sees the flag and stores nothing.
            m.voided = true;
            state.SendAll(m.seats, eProtocal::gameSynError);
            break;
        case RelayChannel::Event::Kind::result:
            // Finish reads the match and Forget needs its seats and key, so the erase comes last:
            // m refers into the map entry and dangles after it.
            Finish(m, e.result);
            Forget(m);
            state.matches.erase(found);
            break;
        }
    }

    void SearchAgain(std::map<std::int32_t, MatchState::Match>::iterator found) {
        // The players are released before their searches return to the queue. The parties go to
        // the front with their original start times, so the time already waited still counts and
        // computer players may fill the gaps on the very next attempt. The iterator passed in is
        // invalid afterwards.
        Forget(found->second);
        for (auto& s : found->second.parties) state.searches.insert(state.searches.begin(), s);
        state.matches.erase(found);
    }

    void Expire(LobbyServices::Clock::time_point now) {
        for (auto m = state.matches.begin(); m != state.matches.end();) {
            // The next iterator is taken before the body may erase this entry; erasing from a map
            // leaves the others valid, and inserting into searches does not touch the map.
            const auto next = std::next(m);
            // Both limits count from the announcement, as accepting a room does not reset since.
            if (!m->second.running && now - m->second.since > MatchState::answerWait) {
                log("relay did not answer for room " + std::to_string(m->first) + ", its players search again");
                SearchAgain(m);
            } else if (m->second.running && now - m->second.since > MatchState::longestBattle) {
                log("room " + std::to_string(m->first) + " forgotten: no result came");
                Forget(m->second);
                state.matches.erase(m);
            }
            m = next;
        }
    }

    void Forget(const MatchState::Match& m) {
        // The key is compared so that only entries of this match go; a player already bound to
        // another match keeps that one.
        for (std::int32_t s : m.seats)
            if (const auto p = state.playing.find(s); p != state.playing.end() && p->second == m.key) state.playing.erase(p);
    }

    // Each camp's outcome by the votes of every report about its players; camps that both won or both
    // lost (players claiming what the others deny) make a draw.
    static std::map<std::int32_t, MatchOutcome> Outcomes(const MatchState::Match& m, const channel::RoomResult& r) {
        // Votes are summed per camp, so a report on any player of a camp counts for the whole
        // camp. If seats 7 and 9 each report their own win and the other's loss, both camps hold
        // one loss and one win, neither leads, and both get a draw.
        std::map<std::int32_t, MatchOutcome> out;
        const std::size_t n = m.seats.size();
        std::array<std::array<int, 3>, 2> votes{};  // camp -> (loss, win, draw)
        for (const auto& report : r.reports) {
            const auto reporter = std::find(m.seats.begin(), m.seats.end(), report.reporter);
            if (report.reporter <= 0 || reporter == m.seats.end()) continue;
            for (const auto& o : report.outcomes) {
                const auto seat = std::find(m.seats.begin(), m.seats.end(), o.uid);
                // Checked before the value is used as an array index. Players without a seat in
                // this match and computer seats get no votes.
                if (o.uid <= 0 || seat == m.seats.end() || o.outcome < 0 || o.outcome > 2) continue;
                ++votes[std::size_t(seat - m.seats.begin()) < n / 2 ? 0 : 1][std::size_t(o.outcome)];
            }
        }
        std::array<MatchOutcome, 2> camp{};
        std::array<bool, 2> voted{};
        for (std::size_t c = 0; c < 2; ++c) {
            const auto& v = votes[c];
            voted[c] = v[0] + v[1] + v[2] > 0;
            // An outcome needs strictly more votes than both others; a tie, or no vote at all,
            // gives a draw.
            camp[c] = v[1] > v[0] && v[1] > v[2] ? MatchOutcome::win
                      : v[0] > v[1] && v[0] > v[2] ? MatchOutcome::loss
                                                   : MatchOutcome::draw;
        }
        // A camp nobody spoke of takes the opposite of the other.
        const auto opposite = [](MatchOutcome o) {
            return o == MatchOutcome::win ? MatchOutcome::loss : o == MatchOutcome::loss ? MatchOutcome::win : o;
        };
        // If only camp 1 was reported, as a win, camp 0 becomes a loss. If nobody was reported,
        // both are draws already and the opposite of a draw is a draw.
        if (!voted[0]) camp[0] = opposite(camp[1]);
        if (!voted[1]) camp[1] = opposite(camp[0]);
        if (camp[0] == camp[1] && camp[0] != MatchOutcome::draw) camp = {MatchOutcome::draw, MatchOutcome::draw};
        for (std::size_t i = 0; i < n; ++i)
            if (m.seats[i] > 0) out[m.seats[i]] = camp[sameCamp(i, 0, n) ? 0 : 1];
        return out;
    }

    // A player's own figures, from the report it sent of itself (a computer seat sends none).
    static BattleRecord OwnRecord(const channel::RoomResult& r, std::int32_t uid, MatchOutcome outcome) {
        // The outcome is the one agreed by the votes, not the player's own claim; only the figures
        // come from its report. Without such a report they keep their defaults.
        BattleRecord record;
        record.outcome = static_cast<std::int32_t>(outcome);
        for (const auto& report : r.reports) {
            if (report.reporter != uid) continue;
            for (const auto& o : report.outcomes)
                if (o.uid == uid) {
                    record.kill = o.kill;
                    record.assi = o.assi;
                    record.combo = o.combo;
                    record.dps = o.dps;
                    record.post = o.post;
                    record.guard = o.guard;
                }
        }
        return record;
    }

    void Finish(const MatchState::Match& m, const channel::RoomResult& r) {
        if (m.voided) return log("room " + std::to_string(m.key) + " over; its result does not count (checksums differed)");
        if (r.reports.empty()) return log("room " + std::to_string(m.key) + " over without a result");
        const std::map<std::int32_t, MatchOutcome> outcomes = Outcomes(m, r);
        sqlite3* db = state.services.Database().Handle();
        std::map<std::int32_t, MatchProgress> after;
        // Profiles, match rows and statistics of all players are written in one transaction, so a
        // battle is stored for everyone in it or for no one. Messages wait until the commit.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        bool ok = true;
        for (const auto& [uid, outcome] : outcomes) {
            std::string error;
            const std::optional<Profile> p = state.services.Database().LoadProfile(uid, error);
            // A player whose profile does not load is left out and gets no gameOver; the others
            // still get their result.
            if (!p) {
                log("room " + std::to_string(m.key) + ": " + error);
                continue;
            }
            const MatchProgress next = Advance({p->rank, p->passlv, p->passExp, p->lv, p->exp, p->coin}, outcome);
            Statement update = prepare(db, "UPDATE profiles SET rank = ?2, passlv = ?3, passExp = ?4, lv = ?5, exp = ?6, "
                                           "coin = ?7 WHERE uid = ?1");
            Statement record = prepare(db, "INSERT OR REPLACE INTO match_results (room_key, uid, mode, outcome) "
                                           "VALUES (?1, ?2, ?3, ?4)");
            if (!update || !record) {
                ok = false;
                break;
            }
            // The order follows the parameter numbers: values[0] is bound to ?1, the uid, and
            // values[6] to ?7, the coins. A new column must be added to the SQL, the array and the
            // loop bound together.
            const std::int32_t values[] = {uid, next.rank, next.passlv, next.passExp, next.lv, next.exp, next.coin};
            for (int i = 0; i < 7; ++i) sqlite3_bind_int(update.get(), i + 1, values[i]);
            const std::int32_t row[] = {m.key, uid, std::int32_t(m.mode), std::int32_t(outcome)};
            for (int i = 0; i < 4; ++i) sqlite3_bind_int(record.get(), i + 1, row[i]);
            if (sqlite3_step(update.get()) != SQLITE_DONE || sqlite3_step(record.get()) != SQLITE_DONE) {
                ok = false;
                break;
            }
            // The career statistics the profile shows count the battle too.
            if (!RecordBattle(state.services.Database(), uid, OwnRecord(r, uid, outcome), error)) {
                ok = false;
                break;
            }
            after[uid] = next;
        }
        // After a failure nobody is told new values, so clients never show progress the database
        // does not hold. The error text is read before the rollback, which would overwrite it.
        if (!ok || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            log("room " + std::to_string(m.key) + ": the result was not stored: " + std::string(sqlite3_errmsg(db)));
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return;
        }
        // The field order is the body of gameOver and matches the order of the fields in
        // MatchProgress.
        for (const auto& [uid, p] : after) {
            ByteStreamBuff body;
            for (std::int32_t v : {p.rank, p.passlv, p.passExp, p.lv, p.exp, p.coin}) body.Write_Int(v);
            state.services.SendTo(uid, eProtocal::gameOver, body.ToArray());
            log("room " + std::to_string(m.key) + ": uid " + std::to_string(uid) + " " +
                (outcomes.at(uid) == MatchOutcome::win ? "won" : outcomes.at(uid) == MatchOutcome::loss ? "lost" : "drew"));
        }
    }

private:
    MatchState& state;
};

// An empty port setting turns online matches off without a log line. Text that is no number, or
// one too large for an int, becomes 0 and fails the range test, so it shares the logged path with
// a bad host.
std::optional<platform::net::Endpoint> relayOf(LobbyServices& services) {
    const std::string port = services.Setting("relay.port", "");
    if (port.empty()) return std::nullopt;
    int number = 0;
    try {
        number = std::stoi(port);
    } catch (const std::exception&) {
        number = 0;
    }
    const std::string host = services.Setting("relay.host", "127.0.0.1");
    const auto at = number > 0 && number < 65536 ? platform::net::Endpoint::parse(host, std::uint16_t(number)) : std::nullopt;
    if (!at) log("relay.host " + host + " and relay.port " + port + " are no IPv4 address and port: online matches are off");
    return at;
}

} // namespace

// Sets up the state, then the relay and its channel, then the handlers. Each problem with a
// setting is logged and registration goes on: without a relay the requests are still answered,
// with playOffline. The features object keeps both the state and the matchmaker, because the
// handlers refer to them long after this returns.
void RegisterMatchFeatures(LobbyFeatures& features, LobbyServices& services) {
    MatchState& state = features.Keep(std::make_shared<MatchState>(services));
    char* message = nullptr;
    if (sqlite3_exec(services.Database().Handle(), schema, nullptr, nullptr, &message) != SQLITE_OK) {
        log(std::string("matches: ") + (message ? message : "cannot make the results table"));
        sqlite3_free(message);
    }
    try {
        state.computerWait = std::chrono::milliseconds(std::stoi(services.Setting("match.computer-wait-ms", "10000")));
    } catch (const std::exception&) {
        log("match.computer-wait-ms is not a number: 10000 is used");
    }
    state.relay = relayOf(services);
    if (state.relay) {
        const std::string file = services.Setting("relay.secret-file", "");
        std::string secret;
        if (!file.empty()) {
            std::ifstream in(file);
            std::getline(in, secret);
        }
        // Only the first line of the file is used. A missing or unreadable file leaves the secret
        // empty and ends here too; clearing the relay makes FindGame send players offline instead
        // of queueing them for matches that could not be announced.
        if (secret.size() < 16) {
            log("relay.secret-file names no secret of 16 characters or more: online matches are off");
            state.relay.reset();
        } else {
            // The channel uses the relay's own port unless the setting names another; the address
            // is the same for both.
            std::uint16_t channelPort = state.relay->port;
            try {
                channelPort = std::uint16_t(std::stoi(services.Setting("relay.channel-port", std::to_string(channelPort))));
            } catch (const std::exception&) {
                log("relay.channel-port is not a number: the relay's port is used");
            }
            state.channel = std::make_unique<RelayChannel>(platform::net::Endpoint{state.relay->address, channelPort}, secret);
        }
    }
    auto maker = std::make_shared<Matchmaker>(state);
    features.Keep(maker);
    features.OnRequest(eProtocal::findGame, [maker](LobbyRequest& r) { maker->FindGame(r); });
    features.OnRequest(eProtocal::cancelFindGame, [maker](LobbyRequest& r) { maker->Cancel(r); });
    features.OnRequest(eProtocal::returnPlayingGame, [maker](LobbyRequest& r) { maker->Return(r); });
    // The order matters. News is handled first, so an answer that has just arrived is applied
    // before Expire judges the match unanswered, and searches put back by either step can be
    // matched again by Form in the same tick.
    features.OnTick([maker, &state](LobbyServices::Clock::time_point now) {
        if (state.channel)
            for (const RelayChannel::Event& e : state.channel->Take()) maker->OnEvent(e);
        maker->Expire(now);
        maker->Form(now);
    });
    // Only searches end here. The playing entry stays, so a player who comes back can rejoin its
    // running battle through returnPlayingGame.
    features.OnLeave([&state](std::int32_t uid) { state.CancelSearch(uid); });
    RegisterTeams(features, state);
    RegisterRooms(features, state);
    RegisterChat(features, services, state);  // team chat reaches the members kept here
}
