/*
 * Keeps the clubs and their members in the database and answers the requests to list, find, found,
 * join and leave them. The handlers in RegisterClubs check the body and call one shared ClubState,
 * whose methods run the SQL. Membership is held in `club_members` and repeated in `profiles.cid`,
 * so Create, Join and Leave each change both within one transaction. A malformed body throws
 * BadRequest, while a refusal by the rules comes back as a reason that Refuse logs before it
 * answers.
 */
#include "Clubs.h"

#include "MetaGame.h"
#include "RequestReader.h"

#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using meta::Statement;
using meta::Transaction;

// `club_members` is read by the chat with exactly these columns; role 1 is the leader, 0 a member.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS clubs (
    cid INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    info TEXT NOT NULL,
    leader INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS club_members (club_id INTEGER, uid INTEGER PRIMARY KEY, role INTEGER);
CREATE INDEX IF NOT EXISTS club_members_by_club ON club_members(club_id);
)sql";

// These are stored in `club_members.role`. The leader's value has to stay the higher one, since
// Describe sorts by role downwards to put the leader first.
constexpr std::int64_t roleMember = 0, roleLeader = 1;
constexpr std::int32_t foundingCoins = 1000;  // the client checks the same price
// Limits in characters as CodePoints counts them, not in bytes.
constexpr std::size_t maxNameChars = 10, maxInfoChars = 50;
constexpr int recommendedClubs = 10;

// Adds 1 for each byte that is not a UTF-8 continuation byte, so a three-byte character counts
// once.
std::size_t CodePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// RegisterClubs fills this with a braced list, so the order of the fields matters there.
struct ClubState {
    LobbyServices& services;
    sqlite3* db;
    std::int64_t maxMembers;

    // Returns 0 for a player in no club, which cannot be mistaken for a club because the automatic
    // ids start at 1. `uid` is the primary key, so there is at most one row.
    std::int64_t ClubOf(std::int32_t uid) {
        Statement q(db, "SELECT club_id FROM club_members WHERE uid = ?1");
        q.Bind(1, uid);
        return q.Step() ? q.Int(0) : 0;
    }
    std::int64_t Size(std::int64_t cid) {
        Statement q(db, "SELECT COUNT(*) FROM club_members WHERE club_id = ?1");
        q.Bind(1, cid);
        return q.Step() ? q.Int(0) : 0;
    }
    // Changes only the copy in the profile; the caller changes `club_members` in the same
    // transaction. A `cid` of 0 means no club.
    void SetProfileClub(std::int64_t uid, std::int64_t cid) {
        Statement(db, "UPDATE profiles SET cid = ?2 WHERE uid = ?1").Bind(1, uid).Bind(2, cid).Run();
    }

    // The clubs not yet full with the most points (the members' rank points together), for 10045.
    Bytes Recommend() {
        // The inner join leaves out a club without members. The left join keeps a member who has
        // no profile: it counts towards the size and adds no points. Column 4 is the sum of
        // points, and equal sums are ordered by the lower id.
        Statement q(db,
                    "SELECT c.cid, c.name, c.info, COALESCE(SUM(p.rank), 0), c.leader, COUNT(m.uid) AS size "
                    "FROM clubs c JOIN club_members m ON m.club_id = c.cid LEFT JOIN profiles p ON p.uid = m.uid "
                    "GROUP BY c.cid HAVING size < ?1 ORDER BY 4 DESC, c.cid LIMIT ?2");
        q.Bind(1, maxMembers).Bind(2, recommendedClubs);
        // The rows go into their own buffer because their count stands before them in the message
        // and is known only after the loop.
        ByteStreamBuff rows;
        std::int32_t count = 0;
        while (q.Step()) {
            rows.Write_Int(static_cast<std::int32_t>(q.Int(0)));
            rows.Write_UTF8String(q.Text(1));
            rows.Write_UTF8String(q.Text(2));
            rows.Write_Int(static_cast<std::int32_t>(q.Int(3)));
            rows.Write_Int(static_cast<std::int32_t>(q.Int(4)));
            rows.Write_Int(static_cast<std::int32_t>(q.Int(5)));
            ++count;
        }
        ByteStreamBuff body;
        body.Write_Int(count);
        Bytes out = body.ToArray();
        const Bytes rest = rows.ToArray();
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }

    // The club with its members, leader first, for 10046; nothing for an unknown club.
    std::optional<Bytes> Describe(std::int64_t cid) {
        Statement c(db, "SELECT name, info, leader FROM clubs WHERE cid = ?1");
        c.Bind(1, cid);
        if (!c.Step()) return std::nullopt;
        // A member without a profile is still listed, with an empty name and 0 points, so the size
        // matches the rows that follow.
        Statement m(db,
                    "SELECT m.uid, COALESCE(p.name, ''), COALESCE(p.rank, 0) FROM club_members m "
                    "LEFT JOIN profiles p ON p.uid = m.uid WHERE m.club_id = ?1 ORDER BY m.role DESC, m.uid");
        m.Bind(1, cid);
        ByteStreamBuff members;
        std::int32_t size = 0;
        // Summed in 64 bits and capped at INT32_MAX when written, so a large total does not wrap
        // in the 32-bit field.
        std::int64_t points = 0;
        while (m.Step()) {
            const auto uid = static_cast<std::int32_t>(m.Int(0));
            members.Write_Int(uid);
            members.Write_Int(services.IsOnline(uid) ? 1 : 0);
            members.Write_UTF8String(m.Text(1));
            members.Write_Int(static_cast<std::int32_t>(m.Int(2)));
            points += m.Int(2);
            ++size;
        }
        ByteStreamBuff head;
        head.Write_Int(static_cast<std::int32_t>(cid));
        head.Write_UTF8String(c.Text(0));
        head.Write_UTF8String(c.Text(1));
        head.Write_Int(static_cast<std::int32_t>(std::min<std::int64_t>(points, INT32_MAX)));
        head.Write_Int(size);  // the size goes before the leader here
        head.Write_Int(static_cast<std::int32_t>(c.Int(2)));
        Bytes out = head.ToArray();
        const Bytes rest = members.ToArray();
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }

    // Finds only the exact name; the UNIQUE column allows one match at most.
    std::optional<std::int64_t> Named(const std::string& name) {
        Statement q(db, "SELECT cid FROM clubs WHERE name = ?1");
        q.Bind(1, name);
        if (!q.Step()) return std::nullopt;
        return q.Int(0);
    }

    // Founds a club led by `uid` for the founding price; the new id, or nothing (with the reason).
    std::optional<std::int64_t> Create(std::int32_t uid, const std::string& name, const std::string& info,
                                       std::string& why) {
        // The checks run inside the same transaction as the writes that rely on them, and each
        // refusal returns before anything is written.
        Transaction t(db);
        // The comma expression first stores the reason in `why`, then returns the value on its
        // right.
        if (ClubOf(uid) != 0) return why = "already in a club", std::nullopt;
        Statement coins(db, "SELECT coin FROM profiles WHERE uid = ?1");
        coins.Bind(1, uid);
        // A player without a profile row is refused for the same reason. 999 coins are too few;
        // 1000 are enough and leave 0.
        if (!coins.Step() || coins.Int(0) < foundingCoins) return why = "too few coins", std::nullopt;
        // Asked beforehand so that the player gets a proper refusal; the UNIQUE column would
        // reject the insert below anyway.
        if (Named(name)) return why = "the name is taken", std::nullopt;
        Statement(db, "INSERT INTO clubs (name, info, leader) VALUES (?1, ?2, ?3)")
            .Bind(1, name)
            .Bind(2, info)
            .Bind(3, uid)
            .Run();
        // Must be read before the next insert: `uid` is the rowid of `club_members`, so afterwards
        // this call would return the player's id instead of the club's.
        const std::int64_t cid = sqlite3_last_insert_rowid(db);
        Statement(db, "INSERT INTO club_members (club_id, uid, role) VALUES (?1, ?2, ?3)")
            .Bind(1, cid)
            .Bind(2, uid)
            .Bind(3, roleLeader)
            .Run();
        // The price and the profile's club mark change in one statement, in the same transaction
        // as the club itself.
        Statement(db, "UPDATE profiles SET coin = coin - ?2, cid = ?3 WHERE uid = ?1")
            .Bind(1, uid)
            .Bind(2, foundingCoins)
            .Bind(3, cid)
            .Run();
        t.Commit();
        return cid;
    }

    // Adds `uid` as an ordinary member. On false, `why` holds the reason and nothing has been
    // written.
    bool Join(std::int32_t uid, std::int64_t cid, std::string& why) {
        Transaction t(db);
        if (ClubOf(uid) != 0) return why = "already in a club", false;
        Statement c(db, "SELECT 1 FROM clubs WHERE cid = ?1");
        c.Bind(1, cid);
        if (!c.Step()) return why = "no such club", false;
        // The size is taken before the insert: with a limit of 30, a player joining 29 members
        // gets in and the next one is refused.
        if (Size(cid) >= maxMembers) return why = "the club is full", false;
        Statement(db, "INSERT INTO club_members (club_id, uid, role) VALUES (?1, ?2, ?3)")
            .Bind(1, cid)
            .Bind(2, uid)
            .Bind(3, roleMember)
            .Run();
        SetProfileClub(uid, cid);
        t.Commit();
        return true;
    }

    // Takes `uid` out of its club; a leader dissolves it. The other members of a dissolved club.
    std::vector<std::int32_t> Leave(std::int32_t uid) {
        Transaction t(db);
        Statement q(db, "SELECT club_id, role FROM club_members WHERE uid = ?1");
        q.Bind(1, uid);
        std::vector<std::int32_t> others;
        // Being in no club is not an error here: the list comes back empty and the handler still
        // answers that the player left.
        if (!q.Step()) {
            SetProfileClub(uid, 0);  // a stale profile mark goes too
            t.Commit();
            return others;
        }
        const std::int64_t cid = q.Int(0);
        if (q.Int(1) == roleLeader) {
            // Collected before the deletes, since afterwards no row tells who belonged to the
            // club. The leader is left out because the handler answers that player directly.
            Statement m(db, "SELECT uid FROM club_members WHERE club_id = ?1 AND uid != ?2");
            m.Bind(1, cid).Bind(2, uid);
            while (m.Step()) others.push_back(static_cast<std::int32_t>(m.Int(0)));
            // Clears the mark of every profile that names this club, then removes the members and
            // the club, so that no row is left pointing to a club that is gone.
            Statement(db, "UPDATE profiles SET cid = 0 WHERE cid = ?1").Bind(1, cid).Run();
            Statement(db, "DELETE FROM club_members WHERE club_id = ?1").Bind(1, cid).Run();
            Statement(db, "DELETE FROM clubs WHERE cid = ?1").Bind(1, cid).Run();
        } else {
            Statement(db, "DELETE FROM club_members WHERE uid = ?1").Bind(1, uid).Run();
        }
        // Needed for an ordinary member, and for a leader whose profile named another club, which
        // the update by `cid` above would not reach.
        SetProfileClub(uid, 0);
        t.Commit();
        return others;
    }
};

// The whole text must be a number: "30x", an empty text, 0 and 1001 are all logged and replaced by
// 30. A number too large for 64 bits fails in from_chars and ends the same way.
std::int64_t SizeSetting(LobbyServices& services) {
    const std::string text = services.Setting("club.size", "30");
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc{} || end != text.data() + text.size() || n < 1 || n > 1000) {
        platform::log("club.size " + text + " is not a size from 1 to 1000; 30 is used");
        return 30;
    }
    return n;
}

// The client gets only the failure message with an empty body; the reason goes to the log.
void Refuse(LobbyRequest& r, eProtocal answer, const std::string& why) {
    platform::log("club request of " + std::to_string(r.uid) + " refused: " + why);
    r.reply(answer, {});
}

}  // namespace

void RegisterClubs(LobbyFeatures& features, LobbyServices& services) {
    sqlite3* db = services.Database().Handle();
    // The tables must exist before the first request, as the handlers below query them without a
    // further check.
    meta::Exec(db, schema);
    // The handlers capture this reference, so they all share the one object that `features` keeps.
    ClubState& state = features.Keep(std::make_shared<ClubState>(ClubState{services, db, SizeSetting(services)}));

    features.OnRequest(eProtocal::recommendClub, [&state](LobbyRequest& r) {
        if (!r.body.empty()) throw BadRequest("recommendClub takes no body");
        r.reply(eProtocal::recommendClub, state.Recommend());
    });
    features.OnRequest(eProtocal::findClub, [&state](LobbyRequest& r) {
        RequestReader in(r.body);
        const std::int32_t cid = in.Int();
        if (in.Remaining() != 0) throw BadRequest("findClub body");
        // Three answers are possible: the club, word that the player has left, or "not found" for
        // a player who is still in some club.
        if (auto club = state.Describe(cid)) r.reply(eProtocal::findClub, *club);
        // The client asks by id only for its own club: when that is gone and the player is in none
        // (dissolved while the player was away), it hears that it left, and shows the list again.
        else if (state.ClubOf(r.uid) == 0)
            r.reply(eProtocal::leaveClub, {});
        else
            r.reply(eProtocal::findClubNoName, {});
    });
    features.OnRequest(eProtocal::findClubByName, [&state](LobbyRequest& r) {
        RequestReader in(r.body);
        const std::string name = in.Text();
        if (in.Remaining() != 0) throw BadRequest("findClubByName body");
        const std::optional<std::int64_t> cid = state.Named(name);
        // The name gives the id and Describe does the rest, so a club found by name is answered
        // with the same message as one found by id.
        std::optional<Bytes> club = cid ? state.Describe(*cid) : std::nullopt;
        if (club)
            r.reply(eProtocal::findClub, *club);
        else
            r.reply(eProtocal::findClubNoName, {});
    });
    features.OnRequest(eProtocal::createClub, [&state](LobbyRequest& r) {
        RequestReader in(r.body);
        const std::string name = in.Text(), info = in.Text();
        if (in.Remaining() != 0) throw BadRequest("createClub body");
        // Checked before the database is touched: a name of 1 to 10 characters and a description
        // of 1 to 50.
        if (name.empty() || info.empty() || CodePoints(name) > maxNameChars || CodePoints(info) > maxInfoChars)
            return Refuse(r, eProtocal::createClubFailed, "name or description empty or too long");
        std::string why;
        if (const auto cid = state.Create(r.uid, name, info, why)) {
            ByteStreamBuff body;
            body.Write_Int(static_cast<std::int32_t>(*cid));
            r.reply(eProtocal::createClub, body.ToArray());
        } else {
            Refuse(r, eProtocal::createClubFailed, why);
        }
    });
    features.OnRequest(eProtocal::enterClub, [&state](LobbyRequest& r) {
        RequestReader in(r.body);
        const std::int32_t cid = in.Int();
        if (in.Remaining() != 0) throw BadRequest("enterClub body");
        std::string why;
        // The answer with the club's id is sent only once Join has committed.
        if (!state.Join(r.uid, cid, why)) return Refuse(r, eProtocal::enterClubFailed, why);
        ByteStreamBuff body;
        body.Write_Int(cid);
        r.reply(eProtocal::enterClub, body.ToArray());
    });
    features.OnRequest(eProtocal::leaveClub, [&state](LobbyRequest& r) {
        if (!r.body.empty()) throw BadRequest("leaveClub takes no body");
        // The change is committed before anyone is told, so a player who asks for the club list on
        // hearing it sees the new state.
        const std::vector<std::int32_t> others = state.Leave(r.uid);
        r.reply(eProtocal::leaveClub, {});
        // The members of a dissolved club who are online hear it as if they had left.
        for (std::int32_t uid : others) (void)state.services.SendTo(uid, eProtocal::leaveClub);
    });
}
