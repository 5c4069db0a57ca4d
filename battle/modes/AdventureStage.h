#pragma once
// The adventure stages: the player's team of up to three heroes, one on the field at a time, against
// five batches of three computer enemies and, on every stage type but `normal`, a boss; clearing
// everything within the time wins. Stars reward a victory by the time left and the team's health.
#include "battle/BattleModeRules.h"
#include "framework/data/PlayerHeroInfo.h"

class AdventureRules : public BattleModeRules {
public:
    void SpreadOutTeam(BattleManager& bm, std::vector<platform::Ref<platform::SceneObject>>& team, int zz) override;
    void SetUp(BattleManager& bm) override;
    void FrameRules(BattleManager& bm) override;
    void GameOverResult(BattleManager& bm) override;

    void Create_Adventure_Enemy(BattleManager& bm);
    void CreateAdventureBoss(BattleManager& bm);
    [[nodiscard]] static PlayerHeroInfo RandomEenemyPHI_Adventure(int i);
    [[nodiscard]] static PlayerHeroInfo BossEntry();
    // The stars of a victory: 1, one more with over 20 s left, one more when every left hero has at
    // least 80 % of its health (hidden team heroes too).
    [[nodiscard]] static int Stars(BattleManager& bm);
};
