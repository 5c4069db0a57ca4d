/*
 * Hands spreading and the battle's end to shared code; spreading both camps goes through the
 * virtual method, left camp first, so an override applies to both.
 */
#include "battle/modes/FieldModeRules.h"

#include "battle/BattleManager.h"
#include "battle/modes/BattleEnd.h"
#include "battle/modes/Rounds.h"

void FieldModeRules::SpreadOutTeam(BattleManager&, std::vector<platform::Ref<platform::SceneObject>>& team, int zz) {
    rounds::SpreadOutTeam(team, zz);
}

void FieldModeRules::SpreadBothTeams(BattleManager& bm, int zz) {
    SpreadOutTeam(bm, bm.leftCampHero, zz);
    SpreadOutTeam(bm, bm.rightCampHero, zz);
}

void FieldModeRules::GameOverResult(BattleManager& bm) { battleend::GameOverResult(bm); }
