#pragma once
// The lane mode's rules: the map's towers and bosses on the first frame, income every second of
// running time, the bosses growing at 240 s and 480 s, and the end: a fallen base tower, or 20
// minutes of running time, decided by the kill scores. The minimap's icons are kept here too, once
// per rendered frame, for the screens to show.
#include "battle/BattleModeRules.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/modes/LaneMinimap.h"

class LaneRules : public BattleModeRules {
public:
    void SpreadOutTeam(BattleManager& bm, std::vector<platform::Ref<platform::SceneObject>>& team, int zz) override;
    void SetUp(BattleManager& bm) override;
    void FrameRules(BattleManager& bm) override;
    void DestroyProjectiles(BattleManager& bm, Unit& u) override;
    void RefreshStatus(BattleManager& bm) override;
    // The battle ends by the kill scores.
    void GameOverResult(BattleManager& bm) override;
    // The battle ends in favour of `camp` (the other camp's base fell).
    void MobaCampWinGameOverResult(BattleManager& bm, eCamp camp);

    void CreateMobaBoss(BattleManager& bm);
    void ChangeMobaBossLv(BattleManager& bm, int lv);

    [[nodiscard]] const MobaMap& Map() const noexcept { return map; }
    [[nodiscard]] MobaMap& Map() noexcept { return map; }

private:
    PlayerHeroInfo bossEntry;  // shared by both bosses
    MobaMap map;
    bool mapMade = false;
};

// Registers the lane map's component types (towers, barracks, neutral points, soldiers).
void RegisterLaneTypes();
