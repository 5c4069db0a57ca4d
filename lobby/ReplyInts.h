#pragma once
// The leading int32 fields of a reply body (little-endian, as the body codec writes them), read
// all at once: nothing for a body too short to hold them, so a cut reply changes nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

template <std::size_t N>
[[nodiscard]] std::optional<std::array<std::int32_t, N>> ReadReplyInts(std::span<const std::uint8_t> body) {
    if (body.size() < N * 4) return std::nullopt;
    std::array<std::int32_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        const std::uint32_t v = std::uint32_t(body[i * 4]) | std::uint32_t(body[i * 4 + 1]) << 8 |
                                std::uint32_t(body[i * 4 + 2]) << 16 | std::uint32_t(body[i * 4 + 3]) << 24;
        out[i] = static_cast<std::int32_t>(v);
    }
    return out;
}
