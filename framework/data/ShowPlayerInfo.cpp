#include "framework/data/ShowPlayerInfo.h"

#include "framework/data/PlayerHeroInfo.h"

#include <algorithm>

int ShowPlayerInfo::GetScore(const PlayerHeroInfo& phi) const {
    // Single precision and this order of sums, so every client computes the same score.
    const auto share = [](int s, float base) { return std::min(float(s) / base, 1.0f); };
    float sum = share(phi.post, post_base);
    sum += share(phi.combo, combo_base);
    sum += share(phi.guard, guard_base);
    sum += share(phi.dps, dps_base);
    sum += share(phi.assi, assi_base);
    sum += share(phi.kill, kill_base);
    const float score = std::max(sum * 100.0f / 6.0f, 20.0f);
    return static_cast<int>(score);
}
