#pragma once
// The battle's side of the four tutorials: no start countdown; the lessons on the main camera do
// the rest (they pause the battle, drop chests, add heroes). No rules run in the logic frames, so a
// tutorial battle never ends by itself.
#include "battle/BattleModeRules.h"

class TutorialRules : public BattleModeRules {
public:
    void SetUp(BattleManager& bm) override;
};
