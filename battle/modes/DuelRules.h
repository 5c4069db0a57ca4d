#pragma once
// The duels played in rounds: Solo (best of five by knock-out or health, a chest at a time) and Duo
// (two against two, at most five rounds, no chests).
#include "battle/BattleModeRules.h"

class SoloRules : public BattleModeRules {
public:
    void SpreadOutTeam(BattleManager& bm, std::vector<platform::Ref<platform::SceneObject>>& team, int zz) override;
    void FrameRules(BattleManager& bm) override;
    // The end pause is over: the next round, or the end once a camp has more than two points.
    static void NextRound_Solo(BattleManager& bm);
};

class DuoRules : public SoloRules {
public:
    void SetUp(BattleManager& bm) override;
    void FrameRules(BattleManager& bm) override;
    // The end pause is over: the next round, or the end at exactly three points or after round five.
    static void NextRound_Duo(BattleManager& bm);
};
