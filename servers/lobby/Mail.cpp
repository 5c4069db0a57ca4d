/*
 * Keeps players' mails in SQLite and answers three requests: list them, collect their rewards,
 * delete the collected ones. RegisterMail creates the tables and one MailState that the handlers
 * share by reference. Listing first adds the welcome mail if it is due, and collecting pays into
 * the profiles table, which must be in the same database.
 */
#include "Mail.h"

#include "RequestReader.h"
#include "SqlStatement.h"

#include "framework/net/ByteStreamBuff.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace {

// AUTOINCREMENT never reuses the mid of a deleted mail, so a late request can't hit a newer one,
// and mids start at 1, which leaves 0 free to mean all. mail_welcomed is separate from mails so
// that deleting the welcome mail doesn't bring it back.
constexpr const char* schema = R"(
CREATE TABLE IF NOT EXISTS mails (
    mid INTEGER PRIMARY KEY AUTOINCREMENT,
    uid INTEGER NOT NULL,
    title TEXT NOT NULL, content TEXT NOT NULL, reward TEXT NOT NULL, num INTEGER NOT NULL,
    edate TEXT NOT NULL, dline TEXT NOT NULL,
    received INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS mails_by_uid ON mails(uid);
CREATE TABLE IF NOT EXISTS mail_welcomed (uid INTEGER PRIMARY KEY);
)";

using Statement = SqlStatement;

// A transaction that rolls back unless committed.
class Transaction {
public:
    // IMMEDIATE takes the write lock at the start, so no other connection can write between a read
    // and the update that relies on it. SQLite doesn't nest BEGIN, so only one Transaction may be
    // open per connection.
    explicit Transaction(sqlite3* connection) : db(connection) { Statement(db, "BEGIN IMMEDIATE").Run(); }
    ~Transaction() {
        if (!done) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        Statement(db, "COMMIT").Run();
        // Set only after COMMIT has run; if that throws, the destructor still rolls back.
        done = true;
    }

private:
    sqlite3* db;
    bool done = false;
};

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

// Negative values become 0 and 3000000000 becomes 2147483647, so the result fits the 32-bit fields
// of the replies.
std::int32_t Clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
}

struct MailState {
    LobbyServices& services;
    sqlite3* db;

    // The welcome mail, once per player, when a title is set.
    void Welcome(std::int32_t uid) {
        const std::string title = services.Setting("mail.welcome.title", "");
        // Returns before the player is marked, so a title set later still reaches players who
        // listed their mails without one.
        if (title.empty()) return;
        std::int64_t num = 0;
        const std::string numText = services.Setting("mail.welcome.num", "500");
        const auto [end, ec] = std::from_chars(numText.data(), numText.data() + numText.size(), num);
        // The whole text must be a number: "500" gives 500, while "5x", an empty text or one too
        // large for 64 bits gives 0, and the mail is then sent with that amount.
        if (ec != std::errc{} || end != numText.data() + numText.size()) num = 0;
        Transaction t(db);
        Statement mark(db, "INSERT OR IGNORE INTO mail_welcomed (uid) VALUES (?1)");
        mark.Bind(1, uid).Run();
        // sqlite3_changes reports the latest insert, update or delete on the connection, so
        // nothing may run between the insert and this test. The mark and the mail commit together,
        // so neither exists without the other.
        if (sqlite3_changes(db) == 0) return;  // already given
        Statement add(db, "INSERT INTO mails (uid, title, content, reward, num, edate, dline) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        add.Bind(1, uid)
            .Bind(2, title)
            .Bind(3, services.Setting("mail.welcome.content", ""))
            .Bind(4, services.Setting("mail.welcome.reward", "COIN"))
            .Bind(5, Clamp32(num))
            .Bind(6, Today())
            .Bind(7, services.Setting("mail.welcome.dline", "2099-12-31"))
            .Run();
        t.Commit();
    }

    Bytes List(std::int32_t uid) {
        Statement q(db, "SELECT mid, title, content, reward, num, edate, dline, received FROM mails "
                        "WHERE uid = ?1 ORDER BY mid");
        q.Bind(1, uid);
        // The count goes first in the reply but is known only after the last row, so the mails are
        // written to their own buffer and appended. A player with none gets just the count 0.
        ByteStreamBuff mails;
        std::int32_t count = 0;
        while (q.Row()) {
            ++count;
            mails.Write_Int(static_cast<std::int32_t>(q.Int(0)));
            mails.Write_UTF8String(q.Text(1));
            mails.Write_UTF8String(q.Text(2));
            mails.Write_UTF8String(q.Text(3));
            mails.Write_Int(Clamp32(q.Int(4)));
            mails.Write_UTF8String(q.Text(5));
            mails.Write_UTF8String(q.Text(6));
            mails.Write_Int(q.Int(7) != 0 ? 1 : 0);
        }
        ByteStreamBuff body;
        body.Write_Int(count);
        Bytes out = body.ToArray();
        const Bytes rest = mails.ToArray();
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }

    // Collects the uncollected mails `mid` (0: all) of `uid`: marks them and adds their rewards to
    // the profile in one transaction, so a mail pays out once however often it is asked for.
    Bytes Claim(std::int32_t uid, std::int32_t mid) {
        // Opened before the SELECT so that the rows summed are the same rows the UPDATE marks.
        Transaction t(db);
        Statement q(db, "SELECT reward, num FROM mails WHERE uid = ?1 AND received = 0 AND (?2 = 0 OR mid = ?2)");
        q.Bind(1, uid).Bind(2, mid);
        std::int64_t coins = 0, gems = 0, chests = 0;
        while (q.Row()) {
            const std::string reward = q.Text(0);
            const std::int64_t num = std::max<std::int64_t>(q.Int(1), 0);
            // Any other reward text adds nothing to the sums, though its mail is marked received
            // as well.
            if (reward == "COIN") coins += num;
            else if (reward == "GEM") gems += num;
            else if (reward == "CHEST") chests += num;
        }
        Statement mark(db, "UPDATE mails SET received = 1 WHERE uid = ?1 AND received = 0 AND (?2 = 0 OR mid = ?2)");
        mark.Bind(1, uid).Bind(2, mid).Run();
        // Clamped after summing in 64 bits: two mails of 2000000000 coins pay 2147483647.
        const std::int32_t c = Clamp32(coins), g = Clamp32(gems), h = Clamp32(chests);
        // MIN stops the balance at the 32-bit maximum. The reply carries the amounts before this
        // cap: with 2147483600 coins and a reward of 100, the profile ends at 2147483647 and the
        // reply says 100.
        Statement pay(db, "UPDATE profiles SET coin = MIN(coin + ?2, 2147483647), gem = MIN(gem + ?3, 2147483647), "
                          "chest = MIN(chest + ?4, 2147483647) WHERE uid = ?1");
        pay.Bind(1, uid).Bind(2, c).Bind(3, g).Bind(4, h).Run();
        t.Commit();
        // Built only once the payment is committed. A mid that is unknown, already collected or
        // another player's matched no row, so its reply has three zeros.
        ByteStreamBuff body;
        body.Write_Int(mid);
        body.Write_Int(c);
        body.Write_Int(g);
        body.Write_Int(h);
        return body.ToArray();
    }

    // Uncollected mails stay, so no unpaid reward is lost.
    void DeleteCollected(std::int32_t uid) {
        Statement(db, "DELETE FROM mails WHERE uid = ?1 AND received = 1").Bind(1, uid).Run();
    }
};

} // namespace

void RegisterMail(LobbyFeatures& features, LobbyServices& services) {
    sqlite3* db = services.Database().Handle();
    char* error = nullptr;
    if (sqlite3_exec(db, schema, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied first because sqlite3_free releases its memory.
        const std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("mail tables: " + text);
    }
    // The handlers capture this object by reference, so it must live as long as they do, which is
    // why features keeps it.
    MailState& state = features.Keep(std::make_shared<MailState>(MailState{services, db}));
    features.OnRequest(eProtocal::getMail, [&state](LobbyRequest& r) {
        if (!r.body.empty()) throw BadRequest("getMail takes no body");
        // Runs before List so that a new welcome mail is already in this reply.
        state.Welcome(r.uid);
        r.reply(eProtocal::getMail, state.List(r.uid));
    });
    features.OnRequest(eProtocal::getMailReward, [&state](LobbyRequest& r) {
        RequestReader in(r.body);
        const std::int32_t mid = in.Int();
        // Bytes left after the one integer are refused, as is a negative mid; 0 passes and
        // collects everything.
        if (in.Remaining() != 0 || mid < 0) throw BadRequest("getMailReward body");
        r.reply(eProtocal::getMailReward, state.Claim(r.uid, mid));
    });
    features.OnRequest(eProtocal::deleteMail, [&state](LobbyRequest& r) {
        state.DeleteCollected(r.uid);
        r.reply(eProtocal::deleteMail, {});
    });
}
