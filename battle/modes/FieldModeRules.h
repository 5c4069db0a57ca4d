#pragma once
// What the ball game and the wagon escort share of the round machinery: spreading a team out along
// z, the slow-motion pause at a round's end, putting every hero back at its base, and the end of the
// battle, which the scores decide.
#include "battle/BattleModeRules.h"

#include <vector>

class FieldModeRules : public BattleModeRules {
public:
    // The k-th hero of `team` moves by (0, 0, -zz + k zz) on the navigation mesh, its position cut to
    // 2 decimals; a lone hero moves by -1.
    void SpreadOutTeam(BattleManager& bm, std::vector<platform::Ref<platform::SceneObject>>& team, int zz) override;
    // The battle is over: the camp with more points wins, equal points are a draw.
    void GameOverResult(BattleManager& bm) override;

    // Steps the end pause in slow motion; true on the logic frame on which it ends.
    static bool IsRoundEndTimeOver(BattleManager& bm);
    // Every hero back at its camp's base at full health, its buffs, elements, combo and controls reset.
    static void ResetAllHero(BattleManager& bm);
    void SpreadBothTeams(BattleManager& bm, int zz);
};
