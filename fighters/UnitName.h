#pragma once
// The fifteen heroes. A hero's scene object, its templates and its table rows bear the value's name.
#include "framework/core/EnumNames.h"

enum class UnitName : int {
    SwordMaster, Hunter, Captain, Boxer, Assassin, Alita, Monk, Hulk,
    Sickle, Hammer, Spear, DrillMaster, Tachi, Viking, Fencer,
    count,  // none
};

template <>
struct EnumNames<UnitName> {
    static constexpr std::string_view names[] = {
        "SwordMaster", "Hunter", "Captain", "Boxer", "Assassin", "Alita", "Monk", "Hulk",
        "Sickle", "Hammer", "Spear", "DrillMaster", "Tachi", "Viking", "Fencer"};
    static constexpr auto entries = contiguousEnum<UnitName>(names);
};
