/*
 * Wraps one SQLite statement from prepare to finalize. Values are bound first, by parameter
 * numbers that start at 1; Row then steps to a result row, and its columns, numbered from 0, are
 * read before the next step.
 */
#pragma once
// A prepared statement with bound parameters, finalized with its scope; a failing step throws, so a
// feature's handler stops there and the server logs the refusal.
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

class SqlStatement {
public:
    SqlStatement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("statement: ") + sqlite3_errmsg(db));
    }
    ~SqlStatement() { sqlite3_finalize(stmt); }
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;
    SqlStatement& Bind(int i, std::int64_t v) {
        sqlite3_bind_int64(stmt, i, v);
        return *this;
    }
    SqlStatement& Bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary string may
        // be bound.
        sqlite3_bind_text(stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    bool Row() {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(std::string("query: ") + sqlite3_errmsg(sqlite3_db_handle(stmt)));
    }
    // Takes a single step and drops any row; a failure throws from Row.
    void Run() { (void)Row(); }
    [[nodiscard]] std::int64_t Int(int col) const { return sqlite3_column_int64(stmt, col); }
    [[nodiscard]] std::int32_t Int32(int col) const { return sqlite3_column_int(stmt, col); }
    [[nodiscard]] std::string Text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        // A NULL column reads as an empty string. The length is asked for after the text, since
        // fetching the text may convert the value.
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))) : std::string();
    }
    [[nodiscard]] int Changes() const { return sqlite3_changes(sqlite3_db_handle(stmt)); }

private:
    sqlite3_stmt* stmt = nullptr;
};
