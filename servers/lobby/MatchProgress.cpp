/*
 * Computes a player's new progress from its old values and a battle's outcome, without touching
 * storage.
 */
#include "MatchProgress.h"

#include <algorithm>
#include <limits>

namespace {

struct Gain {
    std::int32_t rank, passExp, exp, coin;
};

constexpr Gain gainOf(MatchOutcome o) {
    switch (o) {
    case MatchOutcome::win: return {20, 200, 60, 100};
    case MatchOutcome::draw: return {0, 120, 40, 60};
    case MatchOutcome::loss: break;
    }
    return {-10, 80, 25, 30};
}

// Adds in 64 bits and then clamps, so a rank of 5 after a loss gives 5 - 10 = -5, stored as 0.
std::int32_t add(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t(a) + b;
    return std::int32_t(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

MatchProgress Advance(MatchProgress p, MatchOutcome outcome) {
    const Gain g = gainOf(outcome);
    p.rank = add(p.rank, g.rank);
    p.coin = add(p.coin, g.coin);
    p.lv = std::clamp(p.lv, 1, maxPlayerLevel);
    p.exp = add(p.exp, g.exp);
    // Level 2 with 190 experience and a win reaches 250, pays 200 and becomes level 3 with 50
    // left.
    while (p.lv < maxPlayerLevel && p.exp >= 100 * p.lv) {
        p.exp -= 100 * p.lv;
        ++p.lv;
    }
    p.passlv = std::clamp(p.passlv, 0, maxPassLevel);
    p.passExp = add(p.passExp, g.passExp);
    while (p.passlv < maxPassLevel && p.passExp >= passExpPerLevel) {
        p.passExp -= passExpPerLevel;
        ++p.passlv;
    }
    // At the top pass level the bar stops at 999, one short of another level.
    if (p.passlv == maxPassLevel) p.passExp = std::min(p.passExp, passExpPerLevel - 1);
    return p;
}
