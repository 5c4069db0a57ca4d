#pragma once
// The shared random generator: one per engine world (World.h), seedable. Battle code draws only from it, only
// inside logic frames.
//
// Algorithm (fixed: lockstep peers and stored replays depend on it):
//   seed s (32-bit)  ->  x = s, y = x * 1812433253 + 1, z = y * 1812433253 + 1, w = z * 1812433253 + 1
//                        (all mod 2^32)
//   next()           ->  t = x ^ (x << 11); x = y; y = z; z = w; w = w ^ (w >> 19) ^ t ^ (t >> 8);
//                        return w
//   range(a, b) int  ->  a <= v < b: a + next() mod (b - a); a == b gives a; a > b gives
//                        a - next() mod (a - b), so b < v <= a
//   range(a, b) float -> a <= v <= b: t = (next() & 0x7FFFFF) / 8388607 in float; a + (b - a) * t
#include <array>
#include <cstdint>

namespace platform {

class Random {
public:
    static void initState(std::int32_t seed) noexcept;
    [[nodiscard]] static std::int32_t range(std::int32_t a, std::int32_t b) noexcept;
    [[nodiscard]] static float range(float a, float b) noexcept;
    [[nodiscard]] static float value() noexcept { return range(0.0f, 1.0f); }
    [[nodiscard]] static std::uint32_t next() noexcept;

    using State = std::array<std::uint32_t, 4>;
    [[nodiscard]] static State state() noexcept;
    static void setState(const State& s) noexcept;
    // The state before any seed: initState(1).
    static constexpr State defaultState = {1u, 1812433254u, 3713081631u, 1196254248u};
};

} // namespace platform
