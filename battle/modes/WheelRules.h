#pragma once
// The rotation duels Solo_Wheel and Solo_Wheel_Random: each of the players at positions 0 and 1
// brings a line-up of three heroes; a camp that loses a round plays its next hero, and the winner's
// hero plays on with the health it ended with plus 200.
#include "battle/BattleModeRules.h"
#include "framework/core/UnitName.h"

class PlayerHeroInfo;

class WheelRules : public BattleModeRules {
public:
    void SpreadOutTeam(BattleManager& bm, std::vector<platform::Ref<platform::SceneObject>>& team, int zz) override;
    void RoundStart(BattleManager& bm) override;
    void FrameRules(BattleManager& bm) override;

    // The end pause is over: the next round with the next heroes, or the end once a camp has more
    // than two points.
    static void NextRound_Solo_Wheel(BattleManager& bm);
    // A player's pick for its line-up (the pick screen's input command).
    static void SelectWheelHero(BattleManager& bm, int heroPos, UnitName hero);
    // At the end of the first countdown: a computer player's line-up is three random heroes, a
    // human's is filled up to three with random ones.
    static void AutoSelectWheelHero();
    // One random hero not yet in the line-up, with its skin and colour from the player's skins.
    static void RandomHeroAddList(PlayerHeroInfo& phi);
    // Every hero replaced by the line-up hero each camp plays now, with the carried values.
    static void ChangeWheelHero(BattleManager& bm);

private:
    bool carried = false;  // this round's carry-over is in the roster
};
