#pragma once
// The fighters' enumerations as enum-name tables for the table readers (without their `count`).
#include "framework/rules/HeroEnums.h"
#include "framework/core/EnumNameTable.h"
#include "framework/core/UnitName.h"

template <>
struct EnumNameTable<UnitName> {
    static constexpr auto entries = contiguousEnum<UnitName, unitNameCount>(unitNameNames);
};

template <>
struct EnumNameTable<ATTR> {
    static constexpr auto entries = contiguousEnum<ATTR, std::size_t(ATTR::count)>(attrNames);
};

template <>
struct EnumNameTable<ePvePoint> {
    static constexpr auto entries = contiguousEnum<ePvePoint, pvePointCount>(pvePointNames);
};
