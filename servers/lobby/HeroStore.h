#pragma once
// The lobby server's hero and skin choice, item information and store: selectHero (10043), buySkin
// (10059), buyCoin (10054), buyGem (10055) and itemInfo (10105). Every purchase is decided here from
// the server's own prices (the skin table, the coin and gem offers) and the stored currencies; the
// client's request names only what it wants.
#include "LobbyFeatures.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace herostore {

// One row of the skin table, as the server prices it.
struct Skin {
    std::int32_t sid = 0;
    std::string name;  // hero_skin_colour
    std::int32_t hero = 0, skin = 0, color = 0;
    std::string item;  // "COIN", "GEM", "STONE", "PASS", "GPASS" or "ROLL"
    std::int32_t num = 0;
    std::string req = "NULL";
};

// The skin table's text (header row, then SID,name,item,num,req); a row that does not read throws
// std::runtime_error naming it.
[[nodiscard]] std::vector<Skin> ReadSkinTable(std::string_view text);

// An offer list "amount:tickets,amount:tickets"; a malformed entry throws std::runtime_error.
struct Offer {
    std::int32_t amount = 0, tickets = 0;
};
[[nodiscard]] std::vector<Offer> ReadOffers(std::string_view text);

// The hero, skin and colour a player chose last (hero 0 in skin 0 colour 0 before any choice).
struct HeroChoice {
    std::int32_t hero = 0, skin = 0, color = 0;
};
[[nodiscard]] HeroChoice LoadHeroChoice(sqlite3* db, std::int32_t uid);

void Register(LobbyFeatures& features, LobbyServices& services);

} // namespace herostore
