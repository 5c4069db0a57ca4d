#pragma once
// UnitName as an enum-name table for the table readers (the fifteen heroes, without `count`).
#include "framework/core/EnumNames.h"
#include "framework/core/UnitName.h"

template <>
struct EnumNames<UnitName> {
    static constexpr auto entries = [] {
        std::array<std::pair<UnitName, std::string_view>, unitNameCount> out{};
        for (int i = 0; i < unitNameCount; ++i) out[std::size_t(i)] = {UnitName(i), unitNameNames[std::size_t(i)]};
        return out;
    }();
};
