/*
 * Keeps players' career statistics and daily task rows in SQLite and answers four lobby requests
 * from them. Registration makes the tables first and installs the handlers only when that worked.
 * The SQL mostly goes through `prepare` and `step`, which fold a compile error and a run error
 * into one result to test. The task handlers load a row, which also applies the change of day in
 * memory, and must store it again for that change to last. An update compares the row before and
 * after to work out rewards, then writes both in one transaction.
 */
#include "ProfileTasks.h"

#include "MatchProgress.h"
#include "RequestReader.h"

#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>

namespace {

// Run at each registration, so an existing table is left as it is, and a column added here does
// not reach it. Every column except `uid` needs a default, because `ensureRow` inserts the uid
// alone. The default of `hero_locks` is fifteen zeros, the length `heroLocksValid` asks for.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS player_stats (
    uid INTEGER PRIMARY KEY,
    win INTEGER NOT NULL DEFAULT 0, lose INTEGER NOT NULL DEFAULT 0, draw INTEGER NOT NULL DEFAULT 0,
    kill INTEGER NOT NULL DEFAULT 0, assi INTEGER NOT NULL DEFAULT 0, combo INTEGER NOT NULL DEFAULT 0,
    dps INTEGER NOT NULL DEFAULT 0, post INTEGER NOT NULL DEFAULT 0, guard INTEGER NOT NULL DEFAULT 0,
    praise INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS player_tasks (
    uid INTEGER PRIMARY KEY,
    date INTEGER NOT NULL DEFAULT 0,
    p1 INTEGER NOT NULL DEFAULT 0, p2 INTEGER NOT NULL DEFAULT 0, p3 INTEGER NOT NULL DEFAULT 0,
    p4 INTEGER NOT NULL DEFAULT 0,
    c1 INTEGER NOT NULL DEFAULT 0, c2 INTEGER NOT NULL DEFAULT 0, c3 INTEGER NOT NULL DEFAULT 0,
    c4 INTEGER NOT NULL DEFAULT 0, c5 INTEGER NOT NULL DEFAULT 0,
    pve_solo_limit_level INTEGER NOT NULL DEFAULT 0,
    hero_locks TEXT NOT NULL DEFAULT '000000000000000'
);
)sql";

struct StatementClose {
    void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementClose>;

// Gives null when the SQL does not compile, for example when a table is missing. Callers pass the
// result straight to `step`, which reports null as an error.
Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return nullptr;
    return Statement(raw);
}

// Binds the values in order from ?1 and steps once; SQLITE_ROW or SQLITE_DONE, or an error code.
template <class... V>
int step(const Statement& s, const V&... values) {
    // With this test a caller checks one result for both compiling and running.
    if (!s) return SQLITE_ERROR;
    int i = 0;
    // The comma fold below runs left to right, so the first value becomes ?1 whatever its place in
    // the SQL. Anything but a std::string is bound as a 64-bit integer, so a bool counts as 0 or
    // 1.
    const auto bind = [&](const auto& v) {
        ++i;
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
            sqlite3_bind_text(s.get(), i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_int64(s.get(), i, std::int64_t(v));
    };
    (bind(values), ...);
    // The statement is not reset, so a row it stopped on stays readable until the statement is
    // closed.
    return sqlite3_step(s.get());
}

// A NULL column reads as 0. A plain cast would turn a sum of 3,000,000,000 into -1,294,967,296;
// the clamp gives 2,147,483,647.
std::int32_t columnInt(const Statement& s, int column) {
    // Career sums grow without bound in the table; the reply's int32 fields show at most the limit.
    return std::int32_t(std::clamp<std::int64_t>(sqlite3_column_int64(s.get(), column), INT32_MIN, INT32_MAX));
}

// SQLite cannot bind a table name, so it is joined into the text; pass only literals here. The
// insert ends with SQLITE_DONE whether the row is new or was already there, so true means that the
// row exists.
bool ensureRow(sqlite3* db, const char* table, std::int32_t uid) {
    const std::string sql = std::string("INSERT OR IGNORE INTO ") + table + " (uid) VALUES (?1)";
    return step(prepare(db, sql.c_str()), uid) == SQLITE_DONE;
}

// Read this directly after the failed call, since a later call on the same connection may replace
// the message.
std::string sqlError(sqlite3* db) { return sqlite3_errmsg(db); }

// The daily tasks' date as YYYYMMDD, in UTC, or the fixed one of the settings.
std::int32_t taskDate(const LobbyServices& services) {
    const std::string fixed = services.Setting("tasks.date", "");
    if (!fixed.empty()) {
        try {
            // Text that does not start with a number and a value beyond int both throw, and then
            // the clock's date is used.
            return std::stoi(fixed);
        } catch (const std::exception&) {
            platform::log("tasks.date is not a number; today's date is used");
        }
    }
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm_year counts from 1900 and tm_mon from 0: 5 March 2025 is 125, 2, 5 and gives 20250000 +
    // 300 + 5 = 20250305.
    return (utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday;
}

// One row of `player_tasks` in memory. A progress of -1 marks a complete task, other values are
// the count so far; a challenge is 0 until done.
struct TaskRow {
    std::int32_t date = 0;
    std::array<std::int32_t, 4> progress{};
    std::array<std::int32_t, 5> challenges{};
    std::int32_t pveLevel = 0;
    std::string locks;
};

// The player's task row for `today`: a row of another day starts the day's four tasks again (the
// challenges stay).
TaskRow loadTasks(sqlite3* db, std::int32_t uid, std::int32_t today) {
    // The row must exist before the SELECT, so a player's first request gets the defaults instead
    // of an error.
    if (!ensureRow(db, "player_tasks", uid)) throw std::runtime_error(sqlError(db));
    Statement s = prepare(db, "SELECT date, p1, p2, p3, p4, c1, c2, c3, c4, c5, pve_solo_limit_level, hero_locks "
                              "FROM player_tasks WHERE uid = ?1");
    if (step(s, uid) != SQLITE_ROW) throw std::runtime_error(sqlError(db));
    TaskRow row;
    row.date = columnInt(s, 0);
    for (int i = 0; i < 4; ++i) row.progress[std::size_t(i)] = columnInt(s, 1 + i);
    for (int i = 0; i < 5; ++i) row.challenges[std::size_t(i)] = columnInt(s, 5 + i);
    row.pveLevel = columnInt(s, 10);
    // The text belongs to the statement and goes when `s` is closed, so it is copied into the row.
    const unsigned char* text = sqlite3_column_text(s.get(), 11);
    row.locks = text ? reinterpret_cast<const char*>(text) : "";
    // The test is for a different date, not an older one, so a `tasks.date` set back also restarts
    // the tasks. {-1, 3, 0, 0} stored on 20250304 becomes four zeros on 20250305. Only the copy in
    // memory changes here.
    if (row.date != today) {
        row.date = today;
        row.progress = {};
    }
    return row;
}

// An UPDATE that matches no row also ends with SQLITE_DONE, so `loadTasks` must have made the
// player's row first.
void storeTasks(sqlite3* db, std::int32_t uid, const TaskRow& r) {
    Statement s = prepare(db, "UPDATE player_tasks SET date = ?2, p1 = ?3, p2 = ?4, p3 = ?5, p4 = ?6, c1 = ?7, c2 = ?8, "
                              "c3 = ?9, c4 = ?10, c5 = ?11, pve_solo_limit_level = ?12, hero_locks = ?13 WHERE uid = ?1");
    if (step(s, uid, r.date, r.progress[0], r.progress[1], r.progress[2], r.progress[3], r.challenges[0], r.challenges[1],
             r.challenges[2], r.challenges[3], r.challenges[4], r.pveLevel, r.locks) != SQLITE_DONE)
        throw std::runtime_error(sqlError(db));
}

void requireEnd(const RequestReader& body) {
    if (body.Remaining() != 0) throw BadRequest("bytes after the request's fields");
}

// 10041: a player's career statistics with the name and rank of the profile.
void refreshPlayerInfo(LobbyServices& services, LobbyRequest& request) {
    RequestReader body(request.body);
    // The uid comes from the body, not from the session, so one player can look at another's
    // statistics.
    const std::int32_t uid = body.Int();
    requireEnd(body);
    sqlite3* db = services.Database().Handle();
    ByteStreamBuff reply;
    Statement profile = prepare(db, "SELECT rank, name FROM profiles WHERE uid = ?1");
    // An unknown uid is still answered, with rank 0, ten zeros and an empty name, so the reply has
    // the same fields in every case.
    const bool known = step(profile, uid) == SQLITE_ROW;
    Statement stats = prepare(db, "SELECT win, lose, draw, kill, assi, combo, dps, post, guard, praise "
                                  "FROM player_stats WHERE uid = ?1");
    // A player without a recorded battle has a profile but perhaps no statistics row. That gives
    // zeros beside the real rank and name, and this read makes no row.
    const bool played = known && step(stats, uid) == SQLITE_ROW;
    reply.Write_Int(known ? columnInt(profile, 0) : 0);
    for (int i = 0; i < 10; ++i) reply.Write_Int(played ? columnInt(stats, i) : 0);
    const unsigned char* name = known ? sqlite3_column_text(profile.get(), 1) : nullptr;
    reply.Write_UTF8String(name ? reinterpret_cast<const char*>(name) : "");
    request.reply(eProtocal::refreshPlayerInfo, reply.ToArray());
}

// The order of writes is the wire layout. With the flag: date, four tasks, five challenges, level
// and locks; without it only the nine numbers in the middle.
void writeTaskFields(ByteStreamBuff& out, const TaskRow& row, bool withDateAndLevel) {
    if (withDateAndLevel) out.Write_Int(row.date);
    for (std::int32_t p : row.progress) out.Write_Int(p);
    for (std::int32_t c : row.challenges) out.Write_Int(c);
    if (!withDateAndLevel) return;
    out.Write_Int(row.pveLevel);
    out.Write_UTF8String(row.locks);
}

// 10097 (no body): the day's task progress, the challenges, the endless round and the hero locks.
void taskInfo(LobbyServices& services, LobbyRequest& request) {
    requireEnd(RequestReader(request.body));
    sqlite3* db = services.Database().Handle();
    const TaskRow row = loadTasks(db, request.uid, taskDate(services));
    // Makes a change of day last; on the same day the same values are written back.
    storeTasks(db, request.uid, row);
    ByteStreamBuff reply;
    writeTaskFields(reply, row, true);
    request.reply(eProtocal::taskInfo_new, reply.ToArray());
}

// Empty text is accepted and means no change: `updateTaskProgress` then keeps the stored locks.
bool heroLocksValid(const std::string& locks) {
    return locks.empty() ||
           (locks.size() == 15 && std::all_of(locks.begin(), locks.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

struct Gains {
    std::int32_t passExp = 0, coins = 0;
};

// Pays only for the step from not complete to complete, so the same report sent again gives
// nothing. From {-1, -1, 5, 0} to four times -1, two tasks are new: 200, and 100 more for the full
// set, 300 in all.
Gains GainsOf(const TaskRow& before, const TaskRow& after) {
    Gains g;
    int completeNow = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (after.progress[i] == -1) ++completeNow;
        if (before.progress[i] != -1 && after.progress[i] == -1) g.passExp += 100;
    }
    // Without the first condition, each later update of a day with all four tasks complete would
    // pay the bonus again.
    if (g.passExp > 0 && completeNow == 4) g.passExp += 100;
    // Coins by challenge position: the first and the fifth done in one update give 100 + 200 =
    // 300. Challenges are not reset with the day, so each pays once for a stored row.
    constexpr std::array<std::int32_t, 5> challengeCoins{100, 100, 150, 150, 200};
    for (std::size_t k = 0; k < 5; ++k)
        if (before.challenges[k] == 0 && after.challenges[k] > 0) g.coins += challengeCoins[k];
    return g;
}

// Pass experience adds 100 at a time as the client adds it: a level at each 1,000, up to the last.
void addGains(LobbyDatabase& database, std::int32_t uid, const Gains& g) {
    // Reads the profile and writes back absolute values, so it runs inside the caller's
    // transaction. A throw here makes the caller roll back the task row too.
    std::string error;
    const std::optional<Profile> p = database.LoadProfile(uid, error);
    if (!p) throw std::runtime_error(error);
    std::int64_t passlv = p->passlv, passExp = p->passExp;
    // At level 3 with 950, a gain of 300 goes 1,050, which is level 4 with 50 left, then 150, then
    // 250. At the last level the experience goes on growing without a new level.
    for (std::int32_t left = g.passExp; left > 0; left -= 100) {
        passExp += std::min(left, 100);
        if (passExp >= passExpPerLevel && passlv < maxPassLevel) {
            ++passlv;
            passExp -= passExpPerLevel;
        }
    }
    // Added in 64 bits, so the sum is capped at the int32 limit instead of wrapping.
    const std::int64_t coin = std::min<std::int64_t>(std::int64_t(p->coin) + g.coins, INT32_MAX);
    sqlite3* db = database.Handle();
    if (step(prepare(db, "UPDATE profiles SET passlv = ?2, passExp = ?3, coin = ?4 WHERE uid = ?1"), uid, passlv,
             std::min<std::int64_t>(passExp, INT32_MAX), coin) != SQLITE_DONE)
        throw std::runtime_error(sqlError(db));
}

// 10096: the client's progress after a battle. A task the server holds complete stays complete, a
// challenge once done stays done, the endless round only rises. Answered with the confirmed state
// (10061).
void updateTaskProgress(LobbyServices& services, LobbyRequest& request) {
    // The whole body is read and checked before the database is touched, so a bad request changes
    // nothing.
    RequestReader body(request.body);
    std::array<std::int32_t, 4> progress{};
    std::array<std::int32_t, 5> challenges{};
    for (std::int32_t& p : progress) {
        p = body.Int();
        if (p < -1 || p > 1000000) throw BadRequest("task progress out of range");
    }
    for (std::int32_t& c : challenges) {
        c = body.Int();
        if (c < 0 || c > 1) throw BadRequest("challenge state out of range");
    }
    const std::int32_t pveLevel = body.Int();
    if (pveLevel < 0 || pveLevel > 100000) throw BadRequest("endless round out of range");
    const std::string locks = body.Text();
    if (!heroLocksValid(locks)) throw BadRequest("hero locks are not fifteen digits");
    requireEnd(body);

    sqlite3* db = services.Database().Handle();
    TaskRow row = loadTasks(db, request.uid, taskDate(services));
    // Copied after `loadTasks` has applied the change of day. Otherwise a task completed yesterday
    // would still be -1 in `before`, and completing it today would pay nothing.
    const TaskRow before = row;
    // An open task takes the reported value as it is, even a lower one; only -1 is final for the
    // day.
    for (std::size_t i = 0; i < 4; ++i)
        if (row.progress[i] != -1) row.progress[i] = progress[i];
    for (std::size_t i = 0; i < 5; ++i) row.challenges[i] = std::max(row.challenges[i], challenges[i]);
    row.pveLevel = std::max(row.pveLevel, pveLevel);
    if (!locks.empty()) row.locks = locks;
    // What the client adds when it reads the answer, kept here too so that a new login has it: 100
    // pass experience a task newly complete (100 more when that completes all four), the coins of a
    // challenge newly done.
    const Gains gains = GainsOf(before, row);
    // The completed task and its reward belong together. If only the task row were kept, the next
    // comparison would find it complete already and the reward would be lost.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    try {
        storeTasks(db, request.uid, row);
        if (gains.passExp > 0 || gains.coins > 0) addGains(services.Database(), request.uid, gains);
        // A failed commit throws into the handler below, so it is rolled back like a failed write.
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlError(db));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Sent after the commit, so the client sees the state that was stored.
    ByteStreamBuff reply;
    writeTaskFields(reply, row, false);
    request.reply(eProtocal::updateTaskProccess, reply.ToArray());
}

// 10068 (no body): the account and every record of the player here, all or nothing; 1 or 0.
void deleteAccount(LobbyServices& services, LobbyRequest& request) {
    requireEnd(RequestReader(request.body));
    sqlite3* db = services.Database().Handle();
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    // `accounts` must stay last, because sqlite3_changes counts only the rows of the latest
    // DELETE. The others may match nothing, which still counts as success. After a first failure
    // the rest are skipped.
    for (const char* sql : {"DELETE FROM player_tasks WHERE uid = ?1", "DELETE FROM player_stats WHERE uid = ?1",
                            "DELETE FROM real_names WHERE uid = ?1", "DELETE FROM profiles WHERE uid = ?1",
                            "DELETE FROM accounts WHERE uid = ?1"})
        ok = ok && step(prepare(db, sql), request.uid) == SQLITE_DONE;
    ok = ok && sqlite3_changes(db) == 1;  // the account itself was there
    if (ok) ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        // Logged before the ROLLBACK, which could replace the error message.
        platform::log("account " + std::to_string(request.uid) + " not deleted: " + sqlError(db));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        platform::log("account " + std::to_string(request.uid) + " deleted");
    }
    ByteStreamBuff reply;
    reply.Write_Int(ok ? 1 : 0);
    request.reply(eProtocal::deleteAccount, reply.ToArray());
}

} // namespace

bool RecordBattle(LobbyDatabase& database, std::int32_t uid, const BattleRecord& r, std::string& error) {
    sqlite3* db = database.Handle();
    Statement s = prepare(db, "UPDATE player_stats SET win = win + ?2, lose = lose + ?3, draw = draw + ?4, "
                              "kill = kill + ?5, assi = assi + ?6, combo = combo + ?7, dps = dps + ?8, post = post + ?9, "
                              "guard = guard + ?10 WHERE uid = ?1");
    // A negative count is taken as 0, so one record cannot lower a career sum.
    const auto nonNegative = [](std::int32_t v) { return std::max(v, 0); };
    // The three comparisons bind 0 or 1, so outcome 2 adds 0, 0, 1. Any other outcome adds to none
    // of the three, while the other counts are still added. The update is stepped only once the
    // row exists.
    if (!ensureRow(db, "player_stats", uid) ||
        step(s, uid, r.outcome == 1, r.outcome == 0, r.outcome == 2, nonNegative(r.kill), nonNegative(r.assi),
             nonNegative(r.combo), nonNegative(r.dps), nonNegative(r.post), nonNegative(r.guard)) != SQLITE_DONE) {
        error = sqlError(db);
        return false;
    }
    return true;
}

// The addition happens inside the UPDATE, so no value is read first. A player's first praise makes
// the row.
bool AddPraise(LobbyDatabase& database, std::int32_t uid, std::string& error) {
    sqlite3* db = database.Handle();
    if (!ensureRow(db, "player_stats", uid) ||
        step(prepare(db, "UPDATE player_stats SET praise = praise + 1 WHERE uid = ?1"), uid) != SQLITE_DONE) {
        error = sqlError(db);
        return false;
    }
    return true;
}

void RegisterProfileTasks(LobbyFeatures& features, LobbyServices& services) {
    char* message = nullptr;
    // Without the tables none of the four handlers is registered.
    if (sqlite3_exec(services.Database().Handle(), schema, nullptr, nullptr, &message) != SQLITE_OK) {
        platform::log(std::string("profile and task tables not made: ") + (message ? message : "?"));
        sqlite3_free(message);
        return;
    }
    // The handlers hold this pointer, so `services` must outlive them.
    LobbyServices* s = &services;
    features.OnRequest(eProtocal::refreshPlayerInfo, [s](LobbyRequest& r) { refreshPlayerInfo(*s, r); });
    features.OnRequest(eProtocal::taskInfo_new, [s](LobbyRequest& r) { taskInfo(*s, r); });
    features.OnRequest(eProtocal::updateTaskProccess_new, [s](LobbyRequest& r) { updateTaskProgress(*s, r); });
    features.OnRequest(eProtocal::deleteAccount, [s](LobbyRequest& r) { deleteAccount(*s, r); });
}
