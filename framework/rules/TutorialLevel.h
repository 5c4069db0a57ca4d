#pragma once
// The lessons of the scripted tutorials. A value's name is its row key in the "tutorial" table.
#include "framework/core/EnumNameTable.h"

enum class TutorialLevel : int {
    move = 0, a, b, armor, getArmor, buffPoint, ab, bb, aab, aaaa, j, ja, rise, g, perfectG, d, moved, s, u,
    sphere, cola, combo, teamCombo, atkRank, chicken, pistol, gem, complete, completeAdvance, airAttack,
    backAttack,
};

inline constexpr int tutorialLevelCount = 31;

inline constexpr std::string_view tutorialLevelNames[] = {
    "move", "a", "b", "armor", "getArmor", "buffPoint", "ab", "bb", "aab", "aaaa", "j", "ja", "rise", "g",
    "perfectG", "d", "moved", "s", "u", "sphere", "cola", "combo", "teamCombo", "atkRank", "chicken", "pistol",
    "gem", "complete", "completeAdvance", "airAttack", "backAttack",
};
template <>
struct EnumNameTable<TutorialLevel> : GaplessEnumNames<TutorialLevel, tutorialLevelCount, tutorialLevelNames> {};
