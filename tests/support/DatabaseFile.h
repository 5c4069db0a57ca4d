#pragma once
// A second connection to a server's SQLite file, as an operator's tool would open it, to set and
// read a player's stored values beside the running server.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

class DatabaseFile {
public:
    DatabaseFile() = default;
    ~DatabaseFile() { close(); }
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    void open(const std::filesystem::path& file) {
        close();
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
    }
    void close() {
        if (db) sqlite3_close(db);
        db = nullptr;
    }
    void sql(const std::string& statement) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    }
    // The first column of the first row, or -999 when there is none.
    std::int64_t value(const std::string& query) {
        sqlite3_stmt* s = nullptr;
        std::int64_t v = -999;
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            v = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return v;
    }

private:
    sqlite3* db = nullptr;
};
