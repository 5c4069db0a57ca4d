/*
 * Lists the battle modes and tutorials under fixed numbers, sorts them into groups by value range,
 * and ties each value to its name. The predicates compare numbers, so the order of the enum is
 * part of their logic. The name table at the end must gain an entry whenever a mode is added.
 */
#pragma once
// The game modes. The lobby sends the value as an int; the name keys the "gamemode" table.
#include "framework/core/EnumNameTable.h"

enum class GameMode : int {
    // Below every real mode, so both range tests answer false for it.
    NoMode = -1,
    Standard = 0, Capture, Gem, Boss, Ball, Roguelike_PVP, Wagon, Level_PVP, Solo,
    PVE_1, PVE_2, PVE_3, PVE_4, PVE_5, HardCore, Duo,
    PVE_Solo_1, PVE_Solo_2, PVE_Solo_3, PVE_Solo_4, PVE_Solo_5,
    Solo_Wheel, Moba, PVE_Solo_Limit, Solo_Wheel_Random, Adventure,
    // Counted on from Standard = 0: Adventure is 25, so this is 26. A new battle mode belongs
    // before it, or the count misses it.
    GameMode_count,  // number of battle modes
    // The jump to 100 leaves room for battle modes to grow without moving the tutorials, which run
    // from 100 to 103.
    BasicTutor = 100, MediumTutor, AdvancedTutor, HeroTutor,
};

// The four tutorials.
[[nodiscard]] constexpr bool isTutorialMode(GameMode m) noexcept {
    // A tutorial placed outside these two ends would not be recognised.
    return m >= GameMode::BasicTutor && m <= GameMode::HeroTutor;
}
// The PvE stages against waves of computer heroes (the five levels and the limit challenge).
[[nodiscard]] constexpr bool isPveMode(GameMode m) noexcept {
    // PVE_1 to PVE_5 are 9 to 13 and PVE_Solo_Limit is 23, so it needs its own test. PVE_Solo_1 to
    // PVE_Solo_5 (16 to 20) give false.
    return (m >= GameMode::PVE_1 && m <= GameMode::PVE_5) || m == GameMode::PVE_Solo_Limit;
}

template <>
struct EnumNameTable<GameMode> {
    // Value and name are paired by hand because the numbers have gaps (-1, then 0 to 26, then 100
    // to 103), so a position in a list could not serve as the value.
    static constexpr std::pair<GameMode, std::string_view> entries[] = {
        {GameMode::NoMode, "NoMode"}, {GameMode::Standard, "Standard"}, {GameMode::Capture, "Capture"},
        {GameMode::Gem, "Gem"}, {GameMode::Boss, "Boss"}, {GameMode::Ball, "Ball"},
        {GameMode::Roguelike_PVP, "Roguelike_PVP"}, {GameMode::Wagon, "Wagon"},
        {GameMode::Level_PVP, "Level_PVP"}, {GameMode::Solo, "Solo"}, {GameMode::PVE_1, "PVE_1"},
        {GameMode::PVE_2, "PVE_2"}, {GameMode::PVE_3, "PVE_3"}, {GameMode::PVE_4, "PVE_4"},
        {GameMode::PVE_5, "PVE_5"}, {GameMode::HardCore, "HardCore"}, {GameMode::Duo, "Duo"},
        {GameMode::PVE_Solo_1, "PVE_Solo_1"}, {GameMode::PVE_Solo_2, "PVE_Solo_2"},
        {GameMode::PVE_Solo_3, "PVE_Solo_3"}, {GameMode::PVE_Solo_4, "PVE_Solo_4"},
        {GameMode::PVE_Solo_5, "PVE_Solo_5"}, {GameMode::Solo_Wheel, "Solo_Wheel"}, {GameMode::Moba, "Moba"},
        {GameMode::PVE_Solo_Limit, "PVE_Solo_Limit"}, {GameMode::Solo_Wheel_Random, "Solo_Wheel_Random"},
        {GameMode::Adventure, "Adventure"}, {GameMode::GameMode_count, "GameMode_count"},
        {GameMode::BasicTutor, "BasicTutor"}, {GameMode::MediumTutor, "MediumTutor"},
        {GameMode::AdvancedTutor, "AdvancedTutor"}, {GameMode::HeroTutor, "HeroTutor"},
    };
};
