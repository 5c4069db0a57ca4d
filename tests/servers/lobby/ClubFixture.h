#pragma once
// The lobby server started as a process on loopback with its own database file, players logged in
// over bare connections, and the stored profiles set and read beside it (a second connection to the
// same file, as an operator's tool would).
#include "support/LobbyClient.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>

struct ClubServer {
    explicit ClubServer(const std::map<std::string, std::string>& settings = {}) {
        std::vector<std::string> options;
        for (const auto& [key, value] : settings) options.insert(options.end(), {"--set", key + "=" + value});
        process = std::make_unique<lobbytest::LobbyProcess>(folder.path / "lobby.db", std::move(options));
        EXPECT_NE(process->port, 0);
    }
    [[nodiscard]] std::uint16_t port() const { return process->port; }

    // A logged-in player: its connection and the id, coins and club id of its login reply.
    struct Player {
        std::unique_ptr<lobbytest::RawClient> client;
        int uid = 0, coin = 0, cid = 0;
    };
    Player login(const std::string& account) {
        Player p;
        p.client = std::make_unique<lobbytest::RawClient>(port());
        p.client->login(account, "secret1");
        const auto reply = p.client->next(std::chrono::milliseconds(5000));
        EXPECT_TRUE(reply) << "no login reply for " << account;
        if (!reply) return p;
        ByteStreamBuff in(reply->_data);
        p.uid = in.Read_Int();
        (void)in.Read_Int();
        p.coin = in.Read_Int();
        (void)in.Read_Int();
        p.cid = in.Read_Int();
        return p;
    }

    // Runs one statement with integer and text parameters; the first column of its first row, or -1.
    long long sql(const std::string& statement, const std::vector<std::string>& params = {}) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open((folder.path / "lobby.db").c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, statement.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        for (std::size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(s, static_cast<int>(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
        long long first = -1;
        if (sqlite3_step(s) == SQLITE_ROW) first = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
        return first;
    }
    void setProfile(int uid, int coin, const std::string& name, int rank = 0) {
        sql("UPDATE profiles SET coin = ?1, name = ?2, rank = ?3 WHERE uid = ?4",
            {std::to_string(coin), name, std::to_string(rank), std::to_string(uid)});
    }
    long long coins(int uid) { return sql("SELECT coin FROM profiles WHERE uid = ?1", {std::to_string(uid)}); }
    long long profileClub(int uid) { return sql("SELECT cid FROM profiles WHERE uid = ?1", {std::to_string(uid)}); }
    long long memberClub(int uid) {
        return sql("SELECT club_id FROM club_members WHERE uid = ?1", {std::to_string(uid)});
    }

    TempFolder folder{"club-test"};
    std::unique_ptr<lobbytest::LobbyProcess> process;
};
