#pragma once
// The lobby server started as a process on loopback with its own database file, and a way to put
// mails into a player's box beside it (a second connection to the same file, as an operator's tool
// would).
#include "support/LobbyClient.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>

struct MailServer {
    explicit MailServer(const std::map<std::string, std::string>& settings = {}) {
        std::vector<std::string> options;
        for (const auto& [key, value] : settings) options.insert(options.end(), {"--set", key + "=" + value});
        process = std::make_unique<lobbytest::LobbyProcess>(folder.path / "lobby.db", std::move(options));
        EXPECT_NE(process->port, 0);
    }
    [[nodiscard]] std::uint16_t port() const { return process->port; }

    // A mail for `uid`, stored as the server keeps it.
    void addMail(int uid, const std::string& title, const std::string& reward, int num, const std::string& dline = "2099-12-31") {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder.path / "lobby.db").c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     "INSERT INTO mails (uid, title, content, reward, num, edate, dline) "
                                     "VALUES (?1, ?2, '正文', ?3, ?4, '2024-01-02', ?5)",
                                     -1, &s, nullptr),
                  SQLITE_OK);
        sqlite3_bind_int(s, 1, uid);
        sqlite3_bind_text(s, 2, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, reward.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 4, num);
        sqlite3_bind_text(s, 5, dline.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }

    TempFolder folder{"mail-test"};
    std::unique_ptr<lobbytest::LobbyProcess> process;
};
