/*
 * Reads and overwrites a player's balances over one SQLite connection that each StoreDb opens and
 * closes itself. Uid turns an account name into the uid that keys Set and Get. Every call
 * prepares, binds, steps and finalizes its own statement, so none is left open when the destructor
 * closes the connection.
 */
#pragma once
// Sets a player's stored currencies in a lobby server's database, as an operator would, while the
// server runs (SQLite locks the file between the two connections).
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace storetest {

struct Wallet {
    std::int32_t coin = 0, gem = 0, ticket = 0;
};

class StoreDb {
public:
    explicit StoreDb(const std::filesystem::path& file) {
        sqlite3_open(file.string().c_str(), &db);
        // A step that meets the other connection's lock retries for up to 5000 ms instead of
        // failing at once.
        sqlite3_busy_timeout(db, 5000);
    }
    ~StoreDb() { sqlite3_close(db); }
    StoreDb(const StoreDb&) = delete;
    StoreDb& operator=(const StoreDb&) = delete;

    // Overwrites all three columns; a uid without a profiles row changes nothing, as no row is
    // inserted.
    void Set(std::int32_t uid, Wallet w) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "UPDATE profiles SET coin = ?, gem = ?, ticket = ? WHERE uid = ?", -1, &s, nullptr);
        sqlite3_bind_int(s, 1, w.coin);
        sqlite3_bind_int(s, 2, w.gem);
        sqlite3_bind_int(s, 3, w.ticket);
        sqlite3_bind_int(s, 4, uid);
        sqlite3_step(s);
        sqlite3_finalize(s);
    }
    [[nodiscard]] Wallet Get(std::int32_t uid) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT coin, gem, ticket FROM profiles WHERE uid = ?", -1, &s, nullptr);
        sqlite3_bind_int(s, 1, uid);
        // Stays -1 throughout when no row comes back, which tells a missing profile from an empty
        // wallet.
        Wallet w{-1, -1, -1};
        if (sqlite3_step(s) == SQLITE_ROW) w = {sqlite3_column_int(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int(s, 2)};
        sqlite3_finalize(s);
        return w;
    }
    [[nodiscard]] std::int32_t Uid(const std::string& account) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT uid FROM accounts WHERE account = ?", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, account.c_str(), -1, SQLITE_TRANSIENT);
        // 0 is the answer when no account matches.
        std::int32_t uid = 0;
        if (sqlite3_step(s) == SQLITE_ROW) uid = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        return uid;
    }

private:
    sqlite3* db = nullptr;
};

} // namespace storetest
