#pragma once
// Enumerations double as names: table cells, asset names and preference keys are enum value names.
// An enumeration opts in by specialising EnumNameTable<E> with `entries`, its (value, name) pairs; the
// helpers below convert both ways. Names compare exactly (case as the enumeration spells it).
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

template <class E>
struct EnumNameTable;  // static constexpr std::pair<E, std::string_view> entries[] (or std::array)

// The first N names of a gapless enumeration as (value, name) pairs (its `count` left out).
template <class E, std::size_t N, class Names>
constexpr std::array<std::pair<E, std::string_view>, N> contiguousEnum(const Names& names) {
    std::array<std::pair<E, std::string_view>, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = {E(i), names[i]};
    return out;
}

template <class E>
[[nodiscard]] constexpr std::optional<E> enumFromName(std::string_view name) {
    for (const auto& [value, text] : EnumNameTable<E>::entries)
        if (text == name) return value;
    return std::nullopt;
}

// The name of `value`; empty for a value the enumeration does not name.
template <class E>
[[nodiscard]] constexpr std::string_view enumName(E value) {
    for (const auto& [v, text] : EnumNameTable<E>::entries)
        if (v == value) return text;
    return {};
}

template <class E>
[[nodiscard]] constexpr std::size_t enumCount() {
    return std::size(EnumNameTable<E>::entries);
}
