#pragma once
// What the ball game and the wagon escort share: spreading a team out along z with the round
// machinery of battle/modes/Rounds.h, and the end of the battle, which the scores decide.
#include "battle/BattleModeRules.h"

#include <vector>

class FieldModeRules : public BattleModeRules {
public:
    // The k-th hero of `team` moves by (0, 0, -zz + k zz) on the navigation mesh, its position cut to
    // 2 decimals; a lone hero moves by -1.
    void SpreadOutTeam(BattleManager& bm, std::vector<platform::Ref<platform::SceneObject>>& team, int zz) override;
    // The battle is over: the camp with more points wins, equal points are a draw.
    void GameOverResult(BattleManager& bm) override;

    void SpreadBothTeams(BattleManager& bm, int zz);
};
