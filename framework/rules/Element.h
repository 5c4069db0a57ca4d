#pragma once
// The five elements that adventure skill and ultimate hits lay on heroes. The value names are also
// reaction names and, behind "element_", the names of the icon sprites.
#include "framework/core/EnumNameTable.h"

#include <string_view>

enum class Element { fire = 0, water = 1, metal = 2, wood = 3, earth = 4, count = 5 };
inline constexpr int elementCount = 5;

inline constexpr std::string_view elementNames[] = {"fire", "water", "metal", "wood", "earth", "count"};
template <>
struct EnumNameTable<Element> : GaplessEnumNames<Element, elementCount, elementNames> {};
[[nodiscard]] constexpr std::string_view toString(Element e) noexcept { return enumName(e); }
