#pragma once
// Enumerations double as names: table cells, asset names, animation states, preference keys and log
// lines are enum value names, so the spelling is part of the contract and names compare exactly.
//
// The one way to name an enumeration: specialise EnumNameTable<E> with `entries`, its (value, name)
// pairs, the values outside text may name. A gapless enumeration (values 0 to N - 1) derives the
// specialisation from its names in value order with GaplessEnumNames; a last name beyond the N values
// names the bound (`count`): it prints, but no outside text or number reads as it.
//
//   enum class Element { fire, water, count };
//   inline constexpr std::string_view elementNames[] = {"fire", "water", "count"};
//   template <> struct EnumNameTable<Element> : GaplessEnumNames<Element, 2, elementNames> {};
//   enumName(Element::water) == "water"; enumFromName<Element>("count") == nullopt
#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

template <class E>
struct EnumNameTable;  // static constexpr std::pair<E, std::string_view> entries[] (or std::array)

// The first N names of a gapless enumeration as (value, name) pairs.
template <class E, std::size_t N, class Names>
constexpr std::array<std::pair<E, std::string_view>, N> contiguousEnum(const Names& names) {
    std::array<std::pair<E, std::string_view>, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = {E(i), names[i]};
    return out;
}

template <class E, std::size_t N, const auto& Names>
struct GaplessEnumNames {
    static_assert(std::size(Names) == N || std::size(Names) == N + 1, "one name per value, and at most the bound");
    static constexpr auto entries = contiguousEnum<E, N>(Names);
    static constexpr std::string_view boundName = std::size(Names) > N ? Names[N] : std::string_view{};
};

namespace enum_names_detail {
template <class E>
concept HasBoundName = requires { EnumNameTable<E>::boundName; };

// The entry of `value`: at its own index when the table is in value order (every gapless one),
// else found by a scan.
template <class E>
constexpr const std::pair<E, std::string_view>* find(E value) {
    const auto& entries = EnumNameTable<E>::entries;
    const auto i = static_cast<long long>(value);
    if (i >= 0 && static_cast<std::size_t>(i) < std::size(entries) && entries[std::size_t(i)].first == value)
        return &entries[std::size_t(i)];
    for (const auto& entry : entries)
        if (entry.first == value) return &entry;
    return nullptr;
}
} // namespace enum_names_detail

template <class E>
[[nodiscard]] constexpr std::size_t enumCount() {
    return std::size(EnumNameTable<E>::entries);
}

// The name of `value`; empty for a value the enumeration does not name.
template <class E>
[[nodiscard]] constexpr std::string_view enumName(E value) {
    if (const auto* entry = enum_names_detail::find(value)) return entry->second;
    if constexpr (enum_names_detail::HasBoundName<E>) {
        if (static_cast<long long>(value) == static_cast<long long>(enumCount<E>())) return EnumNameTable<E>::boundName;
    }
    return {};
}

// The value of a name, spelled exactly; nullopt for any other text.
template <class E>
[[nodiscard]] constexpr std::optional<E> enumFromName(std::string_view name) {
    for (const auto& [value, text] : EnumNameTable<E>::entries)
        if (text == name) return value;
    return std::nullopt;
}

// The value of a number from outside (a table cell, a replay, an input code); nullopt when it is not
// one of the named values.
template <class E>
[[nodiscard]] constexpr std::optional<E> enumFromInt(long long i) {
    for (const auto& [value, text] : EnumNameTable<E>::entries)
        if (static_cast<long long>(value) == i) return value;
    return std::nullopt;
}
