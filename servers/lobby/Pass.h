#pragma once
// The season pass on the lobby server: buyPass (10056) and buyPassLv (10057). The server prices
// both from its table `pass_prices.csv`, checks the stored tickets, pass and level, and grants the
// rewards of the levels concerned from the client's own "pass" table, all in one transaction: the
// reply tells the client what it may now show, the database already holds it.
//
// Also the rewards that the pass and the activities share: coins, gems and chests added to the
// profile, and skins owned (by the skin table's SID).
#include "LobbyFeatures.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>

struct sqlite3;

namespace pass {

inline constexpr std::int32_t maxPassLevel = 50;

// What one request grants, added to the profile at once.
struct Grant {
    std::int64_t coin = 0, gem = 0, chest = 0;
    std::map<std::string, bool> skins;  // by name
};

// The skins of the skin table by name, and the granting of rewards.
struct Rewards {
    std::map<std::string, std::int32_t> sidByName;

    // Reads the skin table (the client's "skin" text) at `path`; throws std::runtime_error.
    void LoadSkinTable(const std::string& path);

    [[nodiscard]] bool OwnsSkin(sqlite3* db, std::int32_t uid, const std::string& name) const;
    // Adds a currency ("COIN", "GEM", "CHEST") or a skin by name to `g`; other names are logged.
    void Add(Grant& g, const std::string& item, std::int64_t amount) const;
    // Stores `g` for `uid` (inside the caller's transaction); amounts stay within int32.
    void Apply(sqlite3* db, std::int32_t uid, const Grant& g) const;
};

// A reply body of int32 values.
[[nodiscard]] Bytes IntsBody(std::initializer_list<std::int32_t> values);

// Settings: `pass.tables` (the folder of pass_prices.csv), `pass.texts` (the folder of the client's
// "pass" and "skin" tables).
void Register(LobbyFeatures& features, LobbyServices& services);

} // namespace pass
