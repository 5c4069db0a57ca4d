#pragma once
// The rows of the table "levelitemsingleton": attribute upgrades in two levels per kind, priced in
// coins. Cell 0 the kind, cell 1 the level tag, cell 2 "<ATTR>:<amount>", cell 3 the cost.
#include "framework/core/EnumNameTable.h"
#include "framework/rules/HeroEnums.h"

#include <string>
#include <string_view>

namespace tables {
class Row;
}

enum class LevelItem : int { HP = 0, EN = 1, DMG = 2, ATK_HP = 3, ATK_EN = 4, ATK_AM = 5, BLOCK = 6, DODGE = 7, COMBO = 8, COIN = 9, count = 10 };

inline constexpr int levelItemCount = 10;
inline constexpr std::string_view levelItemNames[] = {"HP", "EN", "DMG", "ATK_HP", "ATK_EN", "ATK_AM",
                                                       "BLOCK", "DODGE", "COMBO", "COIN", "count"};
template <>
struct EnumNameTable<LevelItem> : GaplessEnumNames<LevelItem, levelItemCount, levelItemNames> {};

[[nodiscard]] constexpr std::string_view toString(LevelItem e) noexcept { return enumName(e); }

struct sLevelItem {
    ATTR _attr = ATTR::count;
    float _attr_f = 0.0f;
    std::string name;  // the key: the kind's name followed by the level tag ("HPA")
    std::string lv;
    int cost = 0;
};

// One row as the holder stores it; throws tables::TableError naming the cell that does not convert.
[[nodiscard]] sLevelItem parseLevelItemRow(const tables::Row& row);
