#pragma once
// The fifteen heroes. A hero's scene object, its templates, its skin bundles and several preference
// keys bear the value's name, so the names are part of the contract; `count` stands for none.
#include "framework/core/EnumNameTable.h"

#include <array>
#include <optional>
#include <string_view>

enum class UnitName {
    SwordMaster = 0,
    Hunter = 1,
    Captain = 2,
    Boxer = 3,
    Assassin = 4,
    Alita = 5,
    Monk = 6,
    Hulk = 7,
    Sickle = 8,
    Hammer = 9,
    Spear = 10,
    DrillMaster = 11,
    Tachi = 12,
    Viking = 13,
    Fencer = 14,
    count = 15,
};

inline constexpr int unitNameCount = 15;  // heroes, without `count`

inline constexpr std::array<std::string_view, unitNameCount + 1> unitNameNames = {
    "SwordMaster", "Hunter", "Captain", "Boxer", "Assassin", "Alita", "Monk", "Hulk",
    "Sickle", "Hammer", "Spear", "DrillMaster", "Tachi", "Viking", "Fencer", "count",
};

template <>
struct EnumNameTable<UnitName> : GaplessEnumNames<UnitName, unitNameCount, unitNameNames> {};

// The value's name ("count" for `count`); "" for a number that names no value.
[[nodiscard]] constexpr std::string_view toString(UnitName un) noexcept { return enumName(un); }

// The value of a name, spelled exactly ("count" reads back as `count`, no hero); nullopt for any other
// text.
[[nodiscard]] constexpr std::optional<UnitName> parseUnitName(std::string_view name) noexcept {
    if (name == unitNameNames[unitNameCount]) return UnitName::count;
    return enumFromName<UnitName>(name);
}
