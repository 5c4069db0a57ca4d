#pragma once
// The player-versus-computer stages (PVE_1 to PVE_5, PVE_Solo_Limit): the left camp survives rounds of
// computer waves, shops roguelike buffs between rounds and wins by killing the boss of the last round
// in time. A VIP player may fight a lost round once more.
#include "battle/BattleModeRules.h"
#include "framework/data/PlayerHeroInfo.h"

class PveStageRules : public BattleModeRules {
public:
    // Waves of `enemyHeroCount` enemies: three in PVE_1 to PVE_5 (RoundMax_PVE rounds), one in
    // PVE_Solo_Limit (RoundMax_PVE_Solo_Limit rounds); `spreadTeams` spreads both camps on the first
    // frame (PVE_1 to PVE_5).
    PveStageRules(int enemyHeroCount, bool spreadTeams);

    void SpreadOutTeam(BattleManager& bm, std::vector<platform::Ref<platform::SceneObject>>& team, int zz) override;
    void SetUp(BattleManager& bm) override;
    void RoundStart(BattleManager& bm) override;
    void FrameRules(BattleManager& bm) override;
    bool ReChallenge(BattleManager& bm) override;

    // The rounds of the stage, from the battle manager's settings.
    [[nodiscard]] int RoundMax(const BattleManager& bm) const;
    void NextRound_PVE(BattleManager& bm, int roundMax);
    void Create_PVE_Enemy(BattleManager& bm, int max, bool isBoss);
    void Time_to_Create_PVE_Enemy(BattleManager& bm, int count);
    [[nodiscard]] static PlayerHeroInfo RandomEenemyPHI(const BattleManager& bm, int i, int round);
    [[nodiscard]] static bool CheckVIP(const BattleManager& bm);
    static void BuffPointOnUpdate(BattleManager& bm);
    static void ItemDropOnUpdate(BattleManager& bm);

private:
    // The per-round clean-up of NextRound_PVE: pickups, talent towers, buff points, soldiers.
    static void ClearField(BattleManager& bm);
    // Coins and the roguelike shop of every left hero.
    static void OpenShops(BattleManager& bm);

    int enemyHeroCount;
    bool spreadTeams;
};
