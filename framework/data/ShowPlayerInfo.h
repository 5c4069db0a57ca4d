#pragma once
// The battle statistics of the player being shown, and the full marks against which a participant's
// statistics are scored at the end of every battle.
#include "framework/core/Singleton.h"

#include <array>
#include <string>

class PlayerHeroInfo;

class ShowPlayerInfo : public Singleton<ShowPlayerInfo> {
public:
    std::string name = "玩家";
    int rank = 1;
    int win = 1, lose = 1, draw = 1;
    int kill = 1, assi = 1, combo = 1, dps = 1, guard = 1, post = 1;
    int praise = 0;
    float post_base = 100.0f;
    float combo_base = 10.0f;
    float guard_base = 100.0f;
    float dps_base = 3000.0f;
    float assi_base = 2.0f;
    float kill_base = 5.0f;

    // The battle score of one participant, 20 to 100: the mean of the six statistics' shares of their
    // full marks (each at most 1), in percent.
    [[nodiscard]] int GetScore(const PlayerHeroInfo& phi) const;
    // Copies the participant's six statistics in (name, rank, game counts and praise stay) and scores
    // them: the result screen shows one participant of the last battle this way.
    int InputPolygonValues(const PlayerHeroInfo& phi);
    // Asks the lobby for a player's career statistics (10041).
    static void SendRefreshPlayerInfo(int uid);

    // The six axes of the profile polygon, 0 to 1: post, combo, guard, damage, damage and assists
    // together (0.3 and 0.7), kills; with `isAverage` from the per-game averages.
    [[nodiscard]] std::array<float, 6> GetPolygonValues(bool isAverage) const;
    [[nodiscard]] int playGameCount() const;    // 0 when no games
    [[nodiscard]] int GetAllGameCount() const;  // at least 1, the divisor of the averages
    [[nodiscard]] float GetWinningPercent() const;
    [[nodiscard]] float GetAverageKill() const;
    [[nodiscard]] float GetAverageAssi() const;
    [[nodiscard]] float GetAverageCombo() const;
    [[nodiscard]] float GetAveragePost() const;
    [[nodiscard]] int GetAverageDPS() const;
    [[nodiscard]] int GetAverageGuard() const;
};
