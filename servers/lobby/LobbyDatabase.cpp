/*
 * Stores accounts, profiles and real names through one SQLite connection. Open makes the file,
 * restricts it, applies the schema and only then hands out an object. The query methods prepare a
 * statement, bind, step it and let the Statement wrapper finalize it on return; failures come back
 * as a result value with a text in `error`. CreateAccount puts its two inserts into one explicit
 * transaction, and SetPassword falls back on it for an account that is not stored.
 */
#include "LobbyDatabase.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Finalizes the statement on every way out of a method, early returns included.
struct StatementFree {
    void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFree>;

// sqlite3_close refuses while a statement is unfinalized, so statements that features prepare
// through Handle have to be finalized before the database object goes.
struct DatabaseClose {
    void operator()(sqlite3* db) const noexcept { sqlite3_close(db); }
};

// Runs at each Open, so every statement has to leave a file that already has its tables as it is.
// A column added here does not reach an existing table, because IF NOT EXISTS skips the whole
// CREATE. AUTOINCREMENT hands out the stored sequence plus one: a new file gets 9999 and its first
// account 10000; on a later Open the row exists and the count stays.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    uid INTEGER PRIMARY KEY AUTOINCREMENT,
    account TEXT NOT NULL UNIQUE,
    method INTEGER NOT NULL,
    salt BLOB NOT NULL,
    password_hash BLOB NOT NULL
);
CREATE TABLE IF NOT EXISTS profiles (
    uid INTEGER PRIMARY KEY REFERENCES accounts(uid),
    name TEXT NOT NULL DEFAULT '',
    gem INTEGER NOT NULL DEFAULT 0, coin INTEGER NOT NULL DEFAULT 0, rank INTEGER NOT NULL DEFAULT 0,
    cid INTEGER NOT NULL DEFAULT 0, rmb INTEGER NOT NULL DEFAULT 0, vip INTEGER NOT NULL DEFAULT 0,
    lv INTEGER NOT NULL DEFAULT 1, exp INTEGER NOT NULL DEFAULT 0, passlv INTEGER NOT NULL DEFAULT 0,
    passExp INTEGER NOT NULL DEFAULT 0, gpass INTEGER NOT NULL DEFAULT 0, stone INTEGER NOT NULL DEFAULT 0,
    chest INTEGER NOT NULL DEFAULT 0, ticket INTEGER NOT NULL DEFAULT 0, head INTEGER NOT NULL DEFAULT 0,
    playerAge INTEGER NOT NULL DEFAULT 0, headFrame INTEGER NOT NULL DEFAULT 0, bar_bg INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS real_names (
    uid INTEGER PRIMARY KEY REFERENCES accounts(uid),
    name TEXT NOT NULL,
    id_number TEXT NOT NULL
);
-- Accounts start at 10000, so that a player id has five digits like the real ones.
INSERT OR IGNORE INTO sqlite_sequence (name, seq) SELECT 'accounts', 9999
    WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'accounts');
)sql";

} // namespace

struct LobbyDatabase::Impl {
    std::unique_ptr<sqlite3, DatabaseClose> db;

    // Describes the latest SQLite call on this connection, so it is read before a rollback or
    // another call replaces it.
    std::string lastError() const { return sqlite3_errmsg(db.get()); }

    // Null means the statement did not compile and `error` says why; callers test that before they
    // bind.
    Statement prepare(const char* sql, std::string& error) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr) != SQLITE_OK) {
            error = lastError();
            return nullptr;
        }
        return Statement(raw);
    }
    // Our own constant statements (no outside input).
    bool exec(const char* sql, std::string& error) {
        if (sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        error = lastError();
        return false;
    }
    // The result is ignored: if SQLite has already ended the transaction itself, there is nothing
    // left to undo.
    void rollback() { sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr); }
    // Runs a statement that returns no rows; false with `error` when it fails.
    bool run(const Statement& statement, std::string& error) {
        if (sqlite3_step(statement.get()) == SQLITE_DONE) return true;
        error = lastError();
        return false;
    }
};

namespace {

// Copies the bytes because SQLite's pointer lasts only until the statement is stepped or
// finalized. An empty blob comes back as null with a size of 0, which makes an empty vector.
std::vector<std::uint8_t> columnBytes(const Statement& statement, int column) {
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement.get(), column));
    return std::vector<std::uint8_t>(bytes, bytes + sqlite3_column_bytes(statement.get(), column));
}

} // namespace

LobbyDatabase::LobbyDatabase(std::unique_ptr<Impl> opened) : impl(std::move(opened)) {}
LobbyDatabase::~LobbyDatabase() = default;
sqlite3* LobbyDatabase::Handle() const noexcept { return impl->db.get(); }

std::unique_ptr<LobbyDatabase> LobbyDatabase::Open(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    // An error is not looked at here: without the directory the open below fails and reports it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // The file holds the password hashes: its owner alone may read it, also when it was made
    // before with wider rights. SQLite gives its journal the rights of the database file.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    const bool tightened = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!tightened) {
        error = "cannot restrict " + path.string() + " to its owner: " + std::strerror(errno);
        return nullptr;
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.string().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto impl = std::make_unique<Impl>();
    // Taken over before rc is checked: a failed open usually still returns a handle, which holds
    // the error text and has to be closed.
    impl->db.reset(raw);
    if (rc != SQLITE_OK) {
        error = raw ? impl->lastError() : "cannot open " + path.string();
        return nullptr;
    }
    // The lobby server and the web host share the file: a writer waits for the other's transaction.
    sqlite3_busy_timeout(raw, 5000);
    // The schema is our own constant text; no outside input reaches it.
    char* message = nullptr;
    if (sqlite3_exec(raw, schema, nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? message : impl->lastError();
        sqlite3_free(message);
        return nullptr;
    }
    return std::unique_ptr<LobbyDatabase>(new LobbyDatabase(std::move(impl)));
}

LobbyDatabase::Found LobbyDatabase::FindAccount(const std::string& account, StoredAccount& out, std::string& error) {
    Statement find = impl->prepare("SELECT uid, salt, password_hash FROM accounts WHERE account = ?1", error);
    if (!find) return Found::failed;
    sqlite3_bind_text(find.get(), 1, account.data(), int(account.size()), SQLITE_TRANSIENT);
    const int step = sqlite3_step(find.get());
    // An unknown account and a failed query stay apart, because the login path registers an
    // account that is reported as not found.
    if (step == SQLITE_DONE) return Found::no;
    if (step != SQLITE_ROW) {
        error = impl->lastError();
        return Found::failed;
    }
    out.uid = sqlite3_column_int(find.get(), 0);
    out.salt = columnBytes(find, 1);
    out.hash = columnBytes(find, 2);
    return Found::yes;
}

LobbyDatabase::Created LobbyDatabase::CreateAccount(const std::string& account, std::int32_t method,
                                                    std::span<const std::uint8_t> salt,
                                                    std::span<const std::uint8_t> hash, std::int32_t& uid,
                                                    std::string& error) {
    // IMMEDIATE takes the write lock now, so waiting for the other process happens before anything
    // is inserted.
    if (!impl->exec("BEGIN IMMEDIATE", error)) return Created::failed;
    Statement insert = impl->prepare("INSERT INTO accounts (account, method, salt, password_hash) VALUES (?1, ?2, ?3, ?4)", error);
    if (!insert) return impl->rollback(), Created::failed;
    sqlite3_bind_text(insert.get(), 1, account.data(), int(account.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert.get(), 2, method);
    sqlite3_bind_blob(insert.get(), 3, salt.data(), int(salt.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert.get(), 4, hash.data(), int(hash.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert.get()) != SQLITE_DONE) {
        // Read before the rollback, which would replace the code. Only the UNIQUE rule on
        // `account` gives this one, so the caller can tell a taken name from a real failure.
        const bool exists = sqlite3_extended_errcode(impl->db.get()) == SQLITE_CONSTRAINT_UNIQUE;
        error = impl->lastError();
        impl->rollback();
        return exists ? Created::exists : Created::failed;
    }
    // uid is an INTEGER PRIMARY KEY and so is the rowid itself; the profile row is stored under
    // the same number. The caller may use uid only on Created::yes, since a later step can still
    // roll the account back.
    uid = std::int32_t(sqlite3_last_insert_rowid(impl->db.get()));
    Statement profile = impl->prepare("INSERT INTO profiles (uid) VALUES (?1)", error);
    if (!profile) return impl->rollback(), Created::failed;
    sqlite3_bind_int(profile.get(), 1, uid);
    if (!impl->run(profile, error) || !impl->exec("COMMIT", error)) return impl->rollback(), Created::failed;
    return Created::yes;
}

std::optional<Profile> LobbyDatabase::LoadProfile(std::int32_t uid, std::string& error) {
    Statement load = impl->prepare(
        "SELECT name, gem, coin, rank, cid, rmb, vip, lv, exp, passlv, passExp, gpass, stone, chest, ticket, head, "
        "playerAge, headFrame, bar_bg FROM profiles WHERE uid = ?1",
        error);
    if (!load) return std::nullopt;
    sqlite3_bind_int(load.get(), 1, uid);
    if (sqlite3_step(load.get()) != SQLITE_ROW) {
        error = "no profile for " + std::to_string(uid);
        return std::nullopt;
    }
    Profile p;
    p.UID = uid;
    const unsigned char* name = sqlite3_column_text(load.get(), 0);
    p.name = name ? reinterpret_cast<const char*>(name) : "";
    // The order has to match the SELECT: column 0 is the name, so fields[0] (gem) reads column 1
    // and fields[17] (bar_bg) reads column 18. A new field goes into both lists at the same place.
    std::int32_t* fields[] = {&p.gem, &p.coin, &p.rank, &p.cid, &p.rmb, &p.vip, &p.lv, &p.exp, &p.passlv,
                              &p.passExp, &p.gpass, &p.stone, &p.chest, &p.ticket, &p.head, &p.playerAge,
                              &p.headFrame, &p.bar_bg};
    for (int i = 0; i < int(std::size(fields)); ++i) *fields[i] = sqlite3_column_int(load.get(), i + 1);
    return p;
}

bool LobbyDatabase::SetPassword(const std::string& account, std::int32_t method, std::span<const std::uint8_t> salt,
                                std::span<const std::uint8_t> hash, std::string& error) {
    Statement update = impl->prepare("UPDATE accounts SET salt = ?2, password_hash = ?3 WHERE account = ?1", error);
    if (!update) return false;
    sqlite3_bind_text(update.get(), 1, account.data(), int(account.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(update.get(), 2, salt.data(), int(salt.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(update.get(), 3, hash.data(), int(hash.size()), SQLITE_TRANSIENT);
    if (!impl->run(update, error)) return false;
    // SQLite counts the rows the UPDATE matched, even when the values are unchanged, so 0 means
    // that the account does not exist. `method` matters only for the account created then.
    if (sqlite3_changes(impl->db.get()) > 0) return true;
    std::int32_t uid = 0;
    switch (CreateAccount(account, method, salt, hash, uid, error)) {
    case Created::yes: return true;
    case Created::exists: return SetPassword(account, method, salt, hash, error);  // made meanwhile
    case Created::failed: break;
    }
    return false;
}

bool LobbyDatabase::SetRealName(std::int32_t uid, const std::string& name, const std::string& idNumber,
                                std::string& error) {
    // uid is the primary key, so a second call for the same player replaces the earlier name and
    // number.
    Statement insert = impl->prepare("INSERT OR REPLACE INTO real_names (uid, name, id_number) VALUES (?1, ?2, ?3)", error);
    if (!insert) return false;
    sqlite3_bind_int(insert.get(), 1, uid);
    sqlite3_bind_text(insert.get(), 2, name.data(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.get(), 3, idNumber.data(), int(idNumber.size()), SQLITE_TRANSIENT);
    return impl->run(insert, error);
}
