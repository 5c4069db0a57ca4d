/*
 * Turns rank points into a title by integer division.
 */
#include "framework/core/PlayerRank.h"

std::string PlayerRank::GetRankString(int rank) {
    static const char* const tiers[] = {"青铜", "白银", "黄金", "铂金", "钻石", "皇冠", "王牌"};
    if (rank < 1000) return {};
    if (rank >= 4500) return "战神";
    const int tier = (rank - 1000) / 500;
    // For 1730, 730 / 500 is tier 1 and 5 - 230 / 100 is step 3.
    const int step = 5 - ((rank - 1000) % 500) / 100;
    return std::string(tiers[tier]) + std::to_string(step);
}
