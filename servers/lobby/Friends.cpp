/*
 * Keeps friendships and open requests as rows of one table and turns each client request into a
 * query, a reply and, where the other player is concerned, a message to that player. A pair has a
 * single row whichever side asked, so the queries look in both directions. A row begins as an open
 * request, is marked accepted by the asked player and is removed by either. Beside the table, a
 * set in memory holds the players announced as online, so that coming and going are each told
 * once.
 */
#include "Friends.h"

#include "RequestReader.h"
#include "SqlStatement.h"

#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

#include <memory>
#include <set>

namespace {

// A row per pair: `asker` asked `asked`; `accepted` once the other side agreed.
constexpr const char* schema = R"(
CREATE TABLE IF NOT EXISTS friends (
    asker INTEGER NOT NULL,
    asked INTEGER NOT NULL,
    accepted INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (asker, asked)
);
CREATE INDEX IF NOT EXISTS friends_by_asked ON friends(asked);
)";

// The reasons of addFriendFailed.
enum Refusal : std::int32_t { noSuchPlayer = 0, self = 1, myListFull = 2, theirListFull = 3, alreadyAsked = 4 };

// Filled by position in `Find`, so the order of the fields must match the columns its queries
// select.
struct Player {
    std::int32_t uid = 0;
    std::string name;
    std::int32_t rank = 0, lv = 0;
};

Bytes One(std::int32_t v) {
    ByteStreamBuff b;
    b.Write_Int(v);
    return b.ToArray();
}

// One object serves all players and is shared by the handlers registered below; a request is told
// apart only by its `uid`.
class FriendsFeature {
public:
    explicit FriendsFeature(LobbyServices& s) : services(s) {
        char* message = nullptr;
        // A failure is logged and construction goes on. The message is allocated by SQLite and has
        // to be released with `sqlite3_free`, which accepts null.
        if (sqlite3_exec(db(), schema, nullptr, nullptr, &message) != SQLITE_OK) {
            platform::log(std::string("friends: ") + (message ? message : "no table"));
            sqlite3_free(message);
        }
        try {
            // When `stoi` throws, for text that is no number or one out of range, the assignment
            // does not happen and the member keeps its initial 50.
            maxFriends = std::stoi(services.Setting("friends.max", "50"));
        } catch (const std::exception&) {
            platform::log("friends.max is not a number: 50 is used");
        }
    }

    void List(LobbyRequest& r) {
        if (!r.body.empty()) throw BadRequest("friend list: a body");
        // The CASE picks the other player of the pair, whichever column holds it. `?1` stands for
        // the same value throughout, so one Bind is enough. The inner join leaves out a row whose
        // other player has no profile.
        SqlStatement rows(db(), "SELECT f.asker, f.asked, f.accepted, p.uid, p.name, p.rank, p.lv FROM friends f "
                                "JOIN profiles p ON p.uid = CASE WHEN f.asker = ?1 THEN f.asked ELSE f.asker END "
                                "WHERE f.asker = ?1 OR f.asked = ?1 ORDER BY f.rowid");
        rows.Bind(1, r.uid);
        // The count comes first in the answer but is known only after the last row, so the entries
        // are gathered apart and appended behind it.
        ByteStreamBuff entries;
        std::int32_t count = 0;
        while (rows.Row()) {
            entries.Write_Int(rows.Int32(0));
            entries.Write_Int(rows.Int32(1));
            // 3 marks an accepted friend and 1 an open request. Who asked whom follows from the
            // two ids written before it.
            entries.Write_Int(rows.Int32(2) ? 3 : 1);
            entries.Write_Int(services.IsOnline(rows.Int32(3)) ? 1 : 0);
            entries.Write_UTF8String(rows.Text(4));
            entries.Write_Int(rows.Int32(5));
            entries.Write_Int(rows.Int32(6));
            ++count;
        }
        ByteStreamBuff out;
        out.Write_Int(count);
        const Bytes tail = entries.ToArray();
        Bytes body = out.ToArray();
        body.insert(body.end(), tail.begin(), tail.end());
        r.reply(eProtocal::friendListResult, body);
        // The first list of a connection: the player has come online.
        if (present.insert(r.uid).second) TellFriends(r.uid, eProtocal::friendOnline);
    }

    void Add(LobbyRequest& r) {
        RequestReader in(r.body);
        const std::string name = in.Text();
        // The name has to fill the body exactly; trailing bytes reject the request before the
        // database is touched.
        if (in.Remaining() != 0) throw BadRequest("add friend: bytes after the name");
        const auto refuse = [&r](Refusal why) { r.reply(eProtocal::addFriendFailed, One(why)); };
        const std::optional<Player> other = ByName(name);
        // The first reason that applies is the one sent. An existing row is looked for before the
        // limits, so asking again is answered with `alreadyAsked` even when a list is full.
        if (!other) return refuse(noSuchPlayer);
        if (other->uid == r.uid) return refuse(self);
        if (Related(r.uid, other->uid)) return refuse(alreadyAsked);
        // Counted before the insert: with a limit of 50, a player with 49 rows may still ask and
        // then has 50, and the next request is refused. Both sides are checked because the new row
        // counts for both.
        if (Count(r.uid) >= maxFriends) return refuse(myListFull);
        if (Count(other->uid) >= maxFriends) return refuse(theirListFull);
        SqlStatement(db(), "INSERT INTO friends (asker, asked) VALUES (?, ?)").Bind(1, r.uid).Bind(2, other->uid).Run();

        ByteStreamBuff asked;
        asked.Write_Int(other->uid);
        asked.Write_Int(services.IsOnline(other->uid) ? 1 : 0);
        asked.Write_UTF8String(other->name);
        asked.Write_Int(other->rank);
        asked.Write_Int(other->lv);
        r.reply(eProtocal::addFriend, asked.ToArray());
        // The asked player gets the asker's data without the online flag that the asker's own
        // reply carries. If the asker has no profile row, the request is stored but not announced.
        if (const std::optional<Player> me = ById(r.uid)) {
            ByteStreamBuff asker;
            asker.Write_Int(me->uid);
            asker.Write_UTF8String(me->name);
            asker.Write_Int(me->rank);
            asker.Write_Int(me->lv);
            services.SendTo(other->uid, eProtocal::reciveFriendAdd, asker.ToArray());
        }
    }

    void Confirm(LobbyRequest& r) {
        RequestReader in(r.body);
        const std::int32_t asker = in.Int();
        if (in.Remaining() != 0) throw BadRequest("confirm friend: bytes after the id");
        // The uid of the request is matched against `asked`, so a player cannot accept a request
        // it sent itself. With `accepted = 0` a second confirmation changes no row and is answered
        // as a failure. The list limit needs no check here, as the open request was already
        // counted for both.
        SqlStatement accept(db(), "UPDATE friends SET accepted = 1 WHERE asker = ? AND asked = ? AND accepted = 0");
        accept.Bind(1, asker).Bind(2, r.uid).Run();
        if (accept.Changes() != 1) {
            r.reply(eProtocal::confirmFriendRequestFail, One(asker));
            return;
        }
        r.reply(eProtocal::confirmFriendRequest, One(asker));
        // Each side is sent the id of the other one.
        services.SendTo(asker, eProtocal::confirmFriendRequest, One(r.uid));
    }

    void Delete(LobbyRequest& r) {
        RequestReader in(r.body);
        const std::int32_t other = in.Int();
        if (in.Remaining() != 0) throw BadRequest("delete friend: bytes after the id");
        // Does not look at `accepted`: the same statement declines a request, withdraws one's own
        // and ends a friendship.
        SqlStatement remove(db(), "DELETE FROM friends WHERE (asker = ?1 AND asked = ?2) OR (asker = ?2 AND asked = ?1)");
        remove.Bind(1, r.uid).Bind(2, other).Run();
        if (remove.Changes() == 0) {
            r.reply(eProtocal::deleteFriendFail, {});
            return;
        }
        r.reply(eProtocal::deleteFriend, One(other));
        services.SendTo(other, eProtocal::deleteFriend, One(r.uid));
    }

    // A player who never asked for its list was not announced, so no friend is told that it left.
    // Erasing first also makes a second call for the same player do nothing.
    void Leave(std::int32_t uid) {
        if (present.erase(uid) == 0) return;
        try {
            // There is no request to answer here, so a database error is logged and does not reach
            // the caller.
            TellFriends(uid, eProtocal::friendOffline);
        } catch (const std::exception& e) {
            platform::log(std::string("friends: ") + e.what());
        }
    }

private:
    sqlite3* db() { return services.Database().Handle(); }

    // Only accepted rows are used: an open request does not reveal to either side when the other
    // comes or goes.
    void TellFriends(std::int32_t uid, eProtocal id) {
        SqlStatement friends(db(), "SELECT CASE WHEN asker = ?1 THEN asked ELSE asker END FROM friends "
                                   "WHERE accepted = 1 AND (asker = ?1 OR asked = ?1)");
        friends.Bind(1, uid);
        while (friends.Row()) services.SendTo(friends.Int32(0), id, One(uid));
    }

    // `sql` must have one placeholder and select uid, name, rank and lv in this order. Only the
    // first row is read; no row gives an empty result.
    std::optional<Player> Find(const char* sql, const auto& key) {
        SqlStatement s(db(), sql);
        s.Bind(1, key);
        if (!s.Row()) return std::nullopt;
        return Player{s.Int32(0), s.Text(1), s.Int32(2), s.Int32(3)};
    }
    std::optional<Player> ByName(const std::string& name) {
        if (name.empty()) return std::nullopt;  // unnamed players cannot be asked by name
        return Find("SELECT uid, name, rank, lv FROM profiles WHERE name = ? LIMIT 1", name);
    }
    std::optional<Player> ById(std::int32_t uid) {
        return Find("SELECT uid, name, rank, lv FROM profiles WHERE uid = ?", std::int64_t(uid));
    }

    // The primary key stops only a repeated (asker, asked). The rows (1, 2) and (2, 1) could both
    // exist, so `Add` relies on this check in both directions to keep one row per pair.
    bool Related(std::int32_t a, std::int32_t b) {
        SqlStatement s(db(), "SELECT 1 FROM friends WHERE (asker = ?1 AND asked = ?2) OR (asker = ?2 AND asked = ?1)");
        s.Bind(1, a).Bind(2, b);
        return s.Row();
    }
    // Friends and open requests both ways: every row counts against the list's size.
    int Count(std::int32_t uid) {
        SqlStatement s(db(), "SELECT COUNT(*) FROM friends WHERE asker = ?1 OR asked = ?1");
        s.Bind(1, uid);
        return s.Row() ? s.Int32(0) : 0;
    }

    LobbyServices& services;
    int maxFriends = 50;
    std::set<std::int32_t> present;  // players whose friends were told they are online
};

} // namespace

void RegisterFriends(LobbyFeatures& features, LobbyServices& services) {
    // The handlers refer to the feature object itself, not to the local `f`, so they stay valid
    // after this function returns for as long as that object lives.
    auto& f = features.Keep(std::make_shared<FriendsFeature>(services));
    features.OnRequest(eProtocal::getFriendList, [&f](LobbyRequest& r) { f.List(r); });
    features.OnRequest(eProtocal::addFriend, [&f](LobbyRequest& r) { f.Add(r); });
    features.OnRequest(eProtocal::confirmFriendRequest, [&f](LobbyRequest& r) { f.Confirm(r); });
    features.OnRequest(eProtocal::deleteFriend, [&f](LobbyRequest& r) { f.Delete(r); });
    features.OnLeave([&f](std::int32_t uid) { f.Leave(uid); });
}
