#pragma once
// The lobby server on loopback with its meta-game, a logged-in bare client, and a second
// connection to its database file to set and read a player's stored values. The server runs as its
// own process: the client's and the server's connection records share a name, so the two cannot be
// linked into one binary.
#include "support/DatabaseFile.h"
#include "support/LobbyClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace std::chrono_literals;

struct MetaLobby {
    MetaLobby() {
        server = std::make_unique<lobbytest::LobbyProcess>(
            folder.path / "lobby.db", std::vector<std::string>{"--hash-workers", "1", "--set", "meta.seed=7"});
        EXPECT_NE(server->port, 0) << "no lobby server";
        database.open(folder.path / "lobby.db");
    }
    ~MetaLobby() {
        server.reset();
        database.close();
    }
    MetaLobby(const MetaLobby&) = delete;
    MetaLobby& operator=(const MetaLobby&) = delete;

    // A new player logged in on `c`; its uid.
    std::int32_t login(lobbytest::RawClient& c, const std::string& account) {
        c.login(account, "pw");
        const auto reply = c.next(10000ms);
        if (!reply) {
            ADD_FAILURE() << "no login reply";
            return 0;
        }
        ByteStreamBuff body(reply->_data);
        return body.Read_Int();
    }
    void sql(const std::string& statement) { database.sql(statement); }
    std::int64_t value(const std::string& query) { return database.value(query); }
    // The next frame of `id` on `c` (others are skipped).
    static std::optional<Bytes> await(lobbytest::RawClient& c, eProtocal id) {
        while (auto f = c.next(5000ms))
            if (f->_protocallType == id) return f->_data;
        return std::nullopt;
    }
    // One request, and the reply of the same id.
    static std::optional<Bytes> ask(lobbytest::RawClient& c, eProtocal id, const ByteStreamBuff& body = {}) {
        c.send(DataToBytes(id, body.ToArray()));
        return await(c, id);
    }
    [[nodiscard]] std::uint16_t port() const { return server->port; }

    TempFolder folder{"meta-server"};
    std::unique_ptr<lobbytest::LobbyProcess> server;
    DatabaseFile database;
};

class MetaServerTest : public ::testing::Test {
protected:
    std::int32_t login(lobbytest::RawClient& c, const std::string& account) { return lobby.login(c, account); }
    void sql(const std::string& s) { lobby.sql(s); }
    std::int64_t value(const std::string& q) { return lobby.value(q); }
    static std::optional<Bytes> ask(lobbytest::RawClient& c, eProtocal id, const ByteStreamBuff& body = {}) {
        return MetaLobby::ask(c, id, body);
    }
    MetaLobby lobby;
};
