#pragma once
// The fifteen heroes. A hero's scene object, its templates, its skin bundles and several preference
// keys bear the value's name, so the names are part of the contract; `count` stands for none.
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

// The value's name; "" for a number that names no value.
[[nodiscard]] constexpr std::string_view toString(UnitName un) noexcept {
    const auto i = static_cast<std::size_t>(un);
    return i < unitNameNames.size() ? unitNameNames[i] : std::string_view{};
}

// The value of a name, spelled exactly; nullopt for any other text.
[[nodiscard]] constexpr std::optional<UnitName> parseUnitName(std::string_view name) noexcept {
    for (std::size_t i = 0; i < unitNameNames.size(); ++i)
        if (unitNameNames[i] == name) return static_cast<UnitName>(i);
    return std::nullopt;
}
