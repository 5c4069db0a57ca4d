#pragma once
// The adventure growth of heroes and equipment: upHeroStar (10110), upHeroLv (10111), upEquipStar
// (10112) and upEquipLv (10113). The server decides each upgrade from what it stores: stars and
// levels here, pieces in the draws' piece stock, stones in the profile; the stone costs per level are
// the client's own tables "ad_hero_level_req" and "ad_equip_level_req". An upgrade the player cannot
// pay, or one past five stars or the level cap, is refused with a log line and no reply. It also
// answers the adventure state after login (10107) with these records, unless a feature registered
// before it answers that.
#include "LobbyFeatures.h"

#include <cstdint>
#include <string>

struct sqlite3;

namespace herogrowth {

inline constexpr int maxStars = 5;
inline constexpr int maxLevel = 50;

// Pieces 2 to 8 of the adventure text of `uid`, joined by ";": hero pieces, stars and levels (15
// each), equipment pieces, stars and levels (50 each, by `Equipment`), then the piece-draw wallet.
[[nodiscard]] std::string AdventureArrays(sqlite3* db, std::int32_t uid);

void Register(LobbyFeatures& features, LobbyServices& services);

} // namespace herogrowth
