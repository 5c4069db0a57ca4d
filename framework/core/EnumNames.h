#pragma once
// Value <-> name conversion for the game's enumerations whose values run 0 to N - 1 without gaps.
// Names are used as strings all over the game (preference keys, asset names, table cells, animation
// states), so the spelling is part of the contract and the match is exact.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

template <class E, std::size_t N>
struct EnumNames {
    std::array<std::string_view, N> names;

    // The value's name; "" for a number that names no value.
    [[nodiscard]] constexpr std::string_view toString(E e) const noexcept {
        const auto i = static_cast<long long>(e);
        return i >= 0 && static_cast<std::size_t>(i) < N ? names[static_cast<std::size_t>(i)]
                                                          : std::string_view{};
    }

    // The value of a name, spelled exactly; nullopt for any other text.
    [[nodiscard]] constexpr std::optional<E> parse(std::string_view name) const noexcept {
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == name) return static_cast<E>(i);
        return std::nullopt;
    }

    // The value of a number from outside (a table cell, a replay, an input code); nullopt when it is
    // not one of the N values.
    [[nodiscard]] constexpr std::optional<E> fromInt(long long i) const noexcept {
        if (i < 0 || i >= static_cast<long long>(N)) return std::nullopt;
        return static_cast<E>(i);
    }
};

// The names are listed in value order; a wrong count fails to compile.
template <class E, std::size_t N>
constexpr EnumNames<E, N> makeEnumNames(const std::string_view (&names)[N]) {
    EnumNames<E, N> out{};
    for (std::size_t i = 0; i < N; ++i) out.names[i] = names[i];
    return out;
}
