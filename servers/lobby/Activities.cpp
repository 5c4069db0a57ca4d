/*
 * Serves the lobby's reward activities: seven-day, growth, invitation, invite code and one-time
 * rewards. At start the reward table is read and the SQL tables are created; then one handler per
 * request is registered, all working on a shared ActivityState. Requests either report state or
 * collect an item. A collection checks the claim and the player's progress, records the claim and
 * grants the reward within one transaction. Progress is computed from the database for every
 * request, not stored.
 */
#include "Activities.h"

#include "MetaGame.h"
#include "Pass.h"
#include "RequestReader.h"

#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

using meta::Statement;
using meta::Transaction;

// The primary keys carry the rules: a player can claim an item of an activity once and can have
// one inviter. In invite_codes, uid is the invited player. The index serves the counts by inviter.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS activity_claims (
    uid INTEGER NOT NULL, activity TEXT NOT NULL, item INTEGER NOT NULL, day INTEGER NOT NULL,
    PRIMARY KEY (uid, activity, item)
);
CREATE TABLE IF NOT EXISTS activity_start (uid INTEGER PRIMARY KEY, first_day INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS invite_codes (uid INTEGER PRIMARY KEY, inviter INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS invite_codes_by_inviter ON invite_codes(inviter);
)sql";

// One row of activity_rewards.csv.
struct Item {
    std::string measure;  // day, lv, rank, invites, invitelv, none, rmb
    std::int32_t target = 0;
    std::string reward;  // COIN, GEM or a skin name (its amount: the gems when it is owned already)
    std::int32_t amount = 0;
};

// Rejects a request with a body. The return value is always 0 and the handlers ignore it.
std::int32_t NoBody(const LobbyRequest& r) {
    if (!r.body.empty()) throw BadRequest("this request carries no body");
    return 0;
}

// Reads the single argument of a request; bytes left over after it make the request bad.
std::int32_t OneInt(const LobbyRequest& r) {
    RequestReader in(r.body);
    const std::int32_t v = in.Int();
    if (in.Remaining() != 0) throw BadRequest("one int32 expected");
    return v;
}

// The tables, settings and queries behind the handlers. The tables are filled before the first
// handler is registered and not changed afterwards, so pointers from Find() stay valid.
struct ActivityState {
    explicit ActivityState(LobbyServices& s) : services(s), db(s.Database().Handle()) {}
    LobbyServices& services;
    sqlite3* db = nullptr;
    pass::Rewards rewards;
    std::map<std::string, std::map<std::int32_t, Item>> items;  // activity -> item number -> row
    // How many players may enter the code of one inviter; replaced by a setting at registration.
    std::int32_t inviteMax = 20;

    // Days since 1970-01-01 of today (UTC) or of `activity.date`.
    std::int64_t Today() const {
        using namespace std::chrono;
        const std::string fixed = services.Setting("activity.date", "");
        if (!fixed.empty()) {
            // The date is written as one number: 20240315 splits into 2024, 20240315 / 100 % 100 =
            // 3 and 20240315 % 100 = 15. A number that is no calendar date, such as 20240230, is
            // logged and the clock is used.
            const std::int32_t d = meta::Number(fixed, "activity.date");
            const year_month_day ymd{year{d / 10000}, month{unsigned(d / 100 % 100)}, day{unsigned(d % 100)}};
            if (ymd.ok()) return sys_days(ymd).time_since_epoch().count();
            platform::log("activity.date is no date; today is used");
        }
        return floor<days>(system_clock::now()).time_since_epoch().count();
    }

    // Runs a query for one integer; `fallback` is returned when there is no row, so a player
    // without a profile has level 0. Both values are always bound: a query that needs only the
    // first carries "?2 = ?2", which is true for any integer, so that the second parameter exists.
    std::int64_t Single(const char* sql, std::int64_t a, std::int64_t b = 0, std::int64_t fallback = 0) const {
        Statement s(db, sql);
        s.Bind(1, a).Bind(2, b);
        return s.Step() ? s.Int(0) : fallback;
    }

    // A claim is the presence of a row; its day does not matter here.
    bool Claimed(std::int32_t uid, const std::string& activity, std::int32_t item) const {
        Statement s(db, "SELECT 1 FROM activity_claims WHERE uid = ? AND activity = ? AND item = ?");
        s.Bind(1, uid).Bind(2, activity).Bind(3, item);
        return s.Step();
    }

    const Item* Find(const std::string& activity, std::int32_t item) const {
        const auto a = items.find(activity);
        if (a == items.end()) return nullptr;
        const auto i = a->second.find(item);
        return i == a->second.end() ? nullptr : &i->second;
    }

    // The progress of `uid` in what `measure` counts.
    std::int64_t Progress(std::int32_t uid, const std::string& measure) const {
        // The measure names come from the reward table. One not listed here, "none" included,
        // counts as 0, so its item can be collected only with a target of 0 or less.
        if (measure == "lv") return Single("SELECT lv FROM profiles WHERE uid = ?1 AND ?2 = ?2", uid);
        if (measure == "rank") return Single("SELECT rank FROM profiles WHERE uid = ?1 AND ?2 = ?2", uid);
        if (measure == "rmb") return Single("SELECT rmb FROM profiles WHERE uid = ?1 AND ?2 = ?2", uid);
        if (measure == "invites") return Single("SELECT COUNT(*) FROM invite_codes WHERE inviter = ?1 AND ?2 = ?2", uid);
        // The sum of the invited players' levels. SUM over no rows is NULL, which COALESCE turns
        // into 0.
        if (measure == "invitelv")
            return Single("SELECT COALESCE(SUM(p.lv), 0) FROM invite_codes i JOIN profiles p ON p.uid = i.uid "
                          "WHERE i.inviter = ?1 AND ?2 = ?2", uid);
        // Unlike the other measures this one can write: DaysOpen() stores the player's first day.
        if (measure == "day") return DaysOpen(uid);
        return 0;
    }

    // How many days of the seven-day activity are open: from the player's first day on, one a day.
    std::int64_t DaysOpen(std::int32_t uid) const {
        const std::int64_t today = Today();
        Statement start(db, "INSERT OR IGNORE INTO activity_start (uid, first_day) VALUES (?, ?)");
        // Only the first call for a player inserts a row; later ones are ignored and keep the
        // original day.
        start.Bind(1, uid).Bind(2, today).Run();
        const std::int64_t first = Single("SELECT first_day FROM activity_start WHERE uid = ?1 AND ?2 = ?2", uid, 0, today);
        // The first day itself counts as 1, so three days later the result is 4. It stays at 7
        // afterwards, and at 1 if today lies before the stored day, as it can with a fixed date.
        return std::clamp<std::int64_t>(today - first + 1, 1, 7);
    }

    // Collects item `item` of `activity` once when its target is reached; the item number, or 0.
    std::int32_t Collect(std::int32_t uid, const std::string& activity, std::int32_t item) {
        const Item* row = Find(activity, item);
        if (!row) return 0;
        // Covers the checks as well as the writes, so a claim and its reward are stored together.
        // Each refusal returns 0 before the commit.
        Transaction t(db);
        if (Claimed(uid, activity, item) || Progress(uid, row->measure) < row->target) return 0;
        // Taken once, for both the daily check and the claim row. A player with five days open and
        // nothing claimed may take any one of items 1 to 5 today, and the next one tomorrow.
        const std::int64_t today = Today();
        // A day's reward once a day: one seven-day claim per calendar day.
        if (activity == "day" &&
            Single("SELECT COUNT(*) FROM activity_claims WHERE uid = ?1 AND activity = 'day' AND day = ?2", uid, today) > 0)
            return 0;
        // The day is stored for every activity, though only the "day" activity reads it back.
        Statement claim(db, "INSERT INTO activity_claims (uid, activity, item, day) VALUES (?, ?, ?, ?)");
        claim.Bind(1, uid).Bind(2, activity).Bind(3, item).Bind(4, today).Run();
        Grant(uid, *row);
        t.Commit();
        return item;
    }

    // Opens no transaction of its own; both callers hold one, so the grant is committed together
    // with the row that justifies it.
    void Grant(std::int32_t uid, const Item& row) const {
        pass::Grant g;
        // Currency is added by its amount. For a skin the amount is the substitute: a row with
        // amount 50 gives one skin, or 50 gems to a player who owns it.
        if (row.reward == "COIN" || row.reward == "GEM") rewards.Add(g, row.reward, row.amount);
        else if (rewards.OwnsSkin(db, uid, row.reward)) rewards.Add(g, "GEM", row.amount);
        else rewards.Add(g, row.reward, 1);
        rewards.Apply(db, uid, g);
    }

    // One int per item from 1 to `count`, 1 for claimed and 0 for not.
    Bytes Flags(std::int32_t uid, const std::string& activity, std::int32_t count) const {
        ByteStreamBuff b;
        for (std::int32_t i = 1; i <= count; ++i) b.Write_Int(Claimed(uid, activity, i) ? 1 : 0);
        return b.ToArray();
    }

    Bytes SevenDays(std::int32_t uid) {
        // DaysOpen() may insert the first day, so merely looking at the activity starts the
        // player's seven days. The commit keeps that row.
        Transaction t(db);
        const std::int32_t open = static_cast<std::int32_t>(DaysOpen(uid));
        t.Commit();
        // The body is eight ints: with three days open and the first two claimed it reads 3, 1, 1,
        // 0, 0, 0, 0, 0.
        Bytes out = pass::IntsBody({open});
        const Bytes flags = Flags(uid, "day", 7);
        out.insert(out.end(), flags.begin(), flags.end());
        return out;
    }

    // Nine ints: the inviter's uid or 0 for none, the number of invited players, the sum of their
    // levels, and six claim flags. The sum is capped at INT32_MAX, as the body carries 32-bit
    // values.
    Bytes InviteState(std::int32_t uid) const {
        const auto inviter = static_cast<std::int32_t>(Single("SELECT inviter FROM invite_codes WHERE uid = ?1 AND ?2 = ?2", uid));
        Bytes out = pass::IntsBody({inviter, static_cast<std::int32_t>(Progress(uid, "invites")),
                          static_cast<std::int32_t>(std::min<std::int64_t>(Progress(uid, "invitelv"), INT32_MAX))});
        const Bytes flags = Flags(uid, "invite", 6);
        out.insert(out.end(), flags.begin(), flags.end());
        return out;
    }

    // 10077: this player entered the code of `inviter`. 1 accepted (with its reward), 0 refused.
    std::int32_t EnterCode(std::int32_t uid, std::int32_t inviter) {
        // The code is the inviter's uid. The reward row is optional: without it a code is still
        // accepted, but grants nothing.
        const Item* row = Find("code", 1);
        Transaction t(db);
        // Refuses the player's own code and a uid without a profile.
        if (inviter == uid || Single("SELECT COUNT(*) FROM profiles WHERE uid = ?1 AND ?2 = ?2", inviter) == 0) return 0;
        // A player can enter one code ever; checking first gives a plain refusal instead of a
        // primary key conflict on the insert.
        if (Single("SELECT COUNT(*) FROM invite_codes WHERE uid = ?1 AND ?2 = ?2", uid) > 0) return 0;
        // Counted inside the transaction that adds the new row. With a limit of 20, the 20th
        // player is accepted and the 21st refused.
        if (Progress(inviter, "invites") >= inviteMax) return 0;
        Statement add(db, "INSERT INTO invite_codes (uid, inviter) VALUES (?, ?)");
        add.Bind(1, uid).Bind(2, inviter).Run();
        if (row) Grant(uid, *row);
        t.Commit();
        return 1;
    }

    // 10084: 1 collectable, -1 collected, 0 not yet earned.
    std::int32_t OnceState(std::int32_t uid) const {
        const Item* row = Find("once", 1);
        if (!row) return 0;
        // Tested before the progress, which stays at or above the target after collecting and
        // would show the item as collectable again.
        if (Claimed(uid, "once", 1)) return -1;
        return Progress(uid, row->measure) >= row->target ? 1 : 0;
    }
};

// Fills the state from the two CSV files. Any bad row throws, and RegisterActivities() then leaves
// all activities off rather than running with part of the table.
void LoadTables(ActivityState& s, const std::string& tables, const std::string& texts) {
    // The highest item number of each activity. These match the counts passed to Flags(), so each
    // item that can be loaded there is also reported to the client.
    static const std::map<std::string, std::int32_t> counts = {{"day", 7}, {"growth", 8}, {"invite", 6}, {"code", 1}, {"once", 1}};
    for (const auto& row : meta::ReadTable(tables + "/activity_rewards.csv", 6)) {
        const auto count = counts.find(row[0]);
        const std::int32_t item = meta::Number(row[1], "activity_rewards.csv");
        if (count == counts.end() || item < 1 || item > count->second)
            throw std::runtime_error("activity_rewards.csv: no item " + row[1] + " of " + row[0]);
        // The columns in order: activity, item number, measure, target, reward, amount.
        const Item i{row[2], meta::Number(row[3], "activity_rewards.csv"), row[4], meta::Number(row[5], "activity_rewards.csv")};
        if (i.amount < 0) throw std::runtime_error("activity_rewards.csv: an amount must not be negative");
        // A later row for the same activity and item replaces the earlier one.
        s.items[row[0]][item] = i;
    }
    s.rewards.LoadSkinTable(texts + "/skin.csv");
}

} // namespace

// Does all that can fail before the first handler is registered. On an error it logs and returns,
// so the lobby runs on without these requests.
void RegisterActivities(LobbyFeatures& features, LobbyServices& services) {
    auto state = std::make_shared<ActivityState>(services);
    try {
        LoadTables(*state, services.Setting("activity.tables", LOBBY_META_TABLES), services.Setting("activity.texts", LOBBY_META_TEXTS));
        state->inviteMax = meta::Number(services.Setting("activity.invite.max", "20"), "activity.invite.max");
        meta::Exec(state->db, schema);
    } catch (const std::exception& e) {
        platform::log(std::string("activities off: ") + e.what());
        return;
    }
    // The handlers below hold this reference, so the state has to live as long as they do; that is
    // why it is handed to `features`.
    ActivityState& s = features.Keep(std::move(state));
    // Registers a collect request: the client sends an item number and gets the same number back,
    // or 0 when refused. The inner lambda copies the id and the activity name, because it runs
    // after this function has returned.
    const auto collect = [&features, &s](eProtocal id, std::string activity) {
        features.OnRequest(id, [&s, id, activity](LobbyRequest& r) { r.reply(id, pass::IntsBody({s.Collect(r.uid, activity, OneInt(r))})); });
    };
    features.OnRequest(eProtocal::refresh7DayReward, [&s](LobbyRequest& r) {
        NoBody(r);
        r.reply(eProtocal::refresh7DayReward, s.SevenDays(r.uid));
    });
    collect(eProtocal::get7DayReward, "day");
    // The reply holds eight flags only; the client gets no progress value with them.
    features.OnRequest(eProtocal::refreshGrowUpReward, [&s](LobbyRequest& r) {
        NoBody(r);
        r.reply(eProtocal::refreshGrowUpReward, s.Flags(r.uid, "growth", 8));
    });
    collect(eProtocal::getGrowUpReward, "growth");
    features.OnRequest(eProtocal::refreshInviteReward, [&s](LobbyRequest& r) {
        NoBody(r);
        r.reply(eProtocal::refreshInviteReward, s.InviteState(r.uid));
    });
    collect(eProtocal::getInviteReward, "invite");
    // A malformed body throws in OneInt() before anything is looked up or written.
    features.OnRequest(eProtocal::inviteCode, [&s](LobbyRequest& r) {
        r.reply(eProtocal::inviteCode, pass::IntsBody({s.EnterCode(r.uid, OneInt(r))}));
    });
    features.OnRequest(eProtocal::refreshRMB6Reward, [&s](LobbyRequest& r) {
        NoBody(r);
        r.reply(eProtocal::refreshRMB6Reward, pass::IntsBody({s.OnceState(r.uid)}));
    });
    // This activity has the single item 1, so the request has no argument and the number is fixed
    // here.
    features.OnRequest(eProtocal::getRMB6Reward, [&s](LobbyRequest& r) {
        NoBody(r);
        r.reply(eProtocal::getRMB6Reward, pass::IntsBody({s.Collect(r.uid, "once", 1)}));
    });
}
