#pragma once
// What an online battle brings a player: rank points, pass experience (1,000 a pass level, as the
// client counts it), experience (100 × the level to reach the next) and coins, by its outcome. The
// lobby server stores the new values and sends them in game over (10013).
#include <cstdint>

struct MatchProgress {
    std::int32_t rank = 0, passlv = 0, passExp = 0, lv = 1, exp = 0, coin = 0;
    bool operator==(const MatchProgress&) const = default;
};

enum class MatchOutcome : std::int32_t { loss = 0, win = 1, draw = 2 };

inline constexpr std::int32_t passExpPerLevel = 1000;
inline constexpr std::int32_t maxPassLevel = 100;
inline constexpr std::int32_t maxPlayerLevel = 100;

// The values after one battle; nothing falls below 0 and no field overflows.
[[nodiscard]] MatchProgress Advance(MatchProgress before, MatchOutcome outcome);
