// The lobby server's request handling on arbitrary bodies: every feature of the feature list, reached
// through its seam as the server's loop reaches it, under arbitrary and registered message ids, from
// two logged-in players and a connection that has not logged in. Nothing may crash or leak, a refused
// request throws nothing but std::exception, and no stored currency goes below zero.
//
// One input is a run of requests, each: a flags byte (sender in bits 0-1: none, first, second
// player; bit 2: a raw id follows as two bytes, little-endian, else one byte picks a registered id),
// the id, a length byte (255: the rest of the input) and that many body bytes. Every input starts
// on freshly registered features and an emptied database, so a finding replays on its own.
#include "LobbyConnection.h"
#include "LobbyDatabase.h"
#include "LobbyFeatures.h"

#include "platform/core/Log.h"
#include "support/TempFolder.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class FuzzServices final : public LobbyServices {
public:
    explicit FuzzServices(LobbyDatabase& database) : db(database) {}
    LobbyDatabase& Database() override { return db; }
    bool SendTo(std::int32_t uid, eProtocal, const Bytes&) override { return online.contains(uid); }
    [[nodiscard]] bool IsOnline(std::int32_t uid) const override { return online.contains(uid); }
    [[nodiscard]] std::string Setting(std::string_view key, std::string_view fallback) const override {
        return key == "meta.seed" ? std::string("1") : std::string(fallback);
    }
    std::set<std::int32_t> online;

private:
    LobbyDatabase& db;
};

std::int32_t makeAccount(LobbyDatabase& db, const std::string& account) {
    const std::array<std::uint8_t, 16> salt{}, hash{};
    std::int32_t uid = 0;
    std::string error;
    if (db.CreateAccount(account, 1, salt, hash, uid, error) != LobbyDatabase::Created::yes) {
        platform::log("fuzz: cannot make an account: " + error);
        std::abort();
    }
    return uid;
}

// Currencies are int32 on the wire and never negative in the store.
void checkStoredValues(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM profiles WHERE gem < 0 OR coin < 0 OR ticket < 0 OR chest < 0",
                           -1, &s, nullptr) != SQLITE_OK)
        std::abort();
    const bool bad = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) != 0;
    sqlite3_finalize(s);
    if (bad) std::abort();
}

// The database file of the whole run, opened once: the players' rows are wiped before each input
// (and the account numbers start again), so that every input meets the same store.
LobbyDatabase& SharedDatabase() {
    static TempFolder folder{"fuzz-lobby"};
    static std::unique_ptr<LobbyDatabase> db = [] {
        std::string error;
        auto opened = LobbyDatabase::Open(folder.path / "lobby.db", error);
        if (!opened) std::abort();
        // Nothing here needs to survive a power cut; the fuzzer wants speed.
        sqlite3_exec(opened->Handle(), "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
        return opened;
    }();
    return *db;
}

void WipeRows(sqlite3* db) {
    std::vector<std::string> tables;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    // The names come from the file's own schema, never from the input.
    std::string sql = "BEGIN;";
    for (const std::string& t : tables) sql += "DELETE FROM \"" + t + "\";";
    sql += "DELETE FROM sqlite_sequence WHERE name <> 'accounts'; UPDATE sqlite_sequence SET seq = 9999; COMMIT;";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// One server's worth of features on the wiped database.
struct Lobby {
    LobbyDatabase& db = SharedDatabase();
    std::unique_ptr<FuzzServices> services;
    LobbyFeatures features;
    std::vector<eProtocal> registered;
    std::array<LobbyConnection, 3> connections{};

    Lobby() {
        WipeRows(db.Handle());
        services = std::make_unique<FuzzServices>(db);
        for (std::size_t i = 1; i < connections.size(); ++i) {
            connections[i].id = i + 1;
            connections[i].uid = makeAccount(db, "fuzz-player-" + std::to_string(i));
            services->online.insert(connections[i].uid);
        }
        connections[0].id = 1;
        // Enough of every currency that the draws, chests and purchases get past their price checks.
        sqlite3_exec(db.Handle(), "UPDATE profiles SET gem = 100000, coin = 100000, ticket = 100000, chest = 5", nullptr,
                     nullptr, nullptr);
        RegisterLobbyFeatures(features, *services);
        for (const auto& [id, entry] : features.requests) registered.push_back(id);
    }

    // As the server's dispatch does: a request before a login is refused unless its handler takes
    // one; a handler's std::exception is a refused request, anything else escapes and aborts.
    void Request(LobbyConnection& c, eProtocal id, std::span<const std::uint8_t> body) {
        const auto feature = features.requests.find(id);
        if (feature == features.requests.end()) return;
        if (feature->second.needsLogin && c.uid == 0) return;
        LobbyRequest request{c, c.uid, body, [](eProtocal, const Bytes& reply) {
                                 if (reply.size() > 16u * 1024 * 1024) std::abort();
                             }};
        try {
            feature->second.handler(request);
        } catch (const std::exception&) {
        }
    }

    void TickAndLeave() {
        const auto start = LobbyServices::Clock::now();
        for (int i = 1; i <= 3; ++i)
            for (const LobbyFeatures::Tick& tick : features.ticks) {
                try {
                    tick(start + std::chrono::seconds(20 * i));
                } catch (const std::exception&) {
                }
            }
        for (std::size_t i = 1; i < connections.size(); ++i) {
            services->online.erase(connections[i].uid);
            for (const LobbyFeatures::Leave& leave : features.leaves) {
                try {
                    leave(connections[i].uid);
                } catch (const std::exception&) {
                }
            }
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // FUZZ_LOUD=1 in the environment prints the server's log lines, for replaying a finding.
    platform::LogCapture quiet(std::getenv("FUZZ_LOUD") == nullptr);
    Lobby lobby;
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t flags = data[at++];
        LobbyConnection& sender = lobby.connections[(flags & 3u) % lobby.connections.size()];
        eProtocal id{};
        if (flags & 4u) {
            if (size - at < 2) break;
            id = static_cast<eProtocal>(data[at] | (data[at + 1] << 8));
            at += 2;
        } else {
            if (at >= size || lobby.registered.empty()) break;
            id = lobby.registered[data[at++] % lobby.registered.size()];
        }
        std::size_t length = at < size ? data[at++] : 0;
        if (length == 255 || length > size - at) length = size - at;
        lobby.Request(sender, id, std::span(data + at, length));
        at += length;
    }
    lobby.TickAndLeave();
    checkStoredValues(lobby.db.Handle());
    return 0;
}
