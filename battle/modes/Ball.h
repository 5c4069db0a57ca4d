#pragma once
// The ball game: a camp scores by driving the ball into the other camp's goal; the battle ends at
// SoccerModeWinMaxCount goals for one camp or after MaxGameTime seconds of running time.
#include "battle/modes/FieldModeRules.h"

class BallRules : public FieldModeRules {
public:
    void SetUp(BattleManager& bm) override;
    void FrameRules(BattleManager& bm) override;
    void NextRound(BattleManager& bm);
};
