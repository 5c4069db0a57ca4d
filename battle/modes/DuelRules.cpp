/*
 * Carries the round-based duels from one round to the next. Each logic frame runs the shared round
 * checks, and once these report the end pause over, the scores decide between ending the battle
 * and starting another round. Solo steps its chests before those checks.
 */
#include "battle/modes/DuelRules.h"

#include "battle/BattlePresenter.h"
#include "battle/modes/BattleEnd.h"
#include "battle/modes/FieldSteps.h"
#include "battle/modes/Rounds.h"

void SoloRules::SpreadOutTeam(BattleManager&, std::vector<platform::Ref<platform::SceneObject>>& team, int zz) {
    rounds::SpreadOutTeam(team, zz);
}

void SoloRules::FrameRules(BattleManager& bm) {
    fieldobjects::ChestItemOnUpdate(bm);
    rounds::AllDeadOrLive(bm);
    if (rounds::IsRoundEndTimeOver(bm)) NextRound_Solo(bm);
}

void SoloRules::NextRound_Solo(BattleManager& bm) {
    rounds::ClearChestItems(bm);
    if (bm.LeftScore > 2 || bm.RightScore > 2) {
        battleend::GameOverResult(bm);
        return;
    }
    bm.Round += 1;
    rounds::ResetAllHero(bm, false);
    rounds::NextRoundTimers(bm, bm.RoundTime_Solo);
    // Time left over from the last round is dropped, so the new round's chest timer starts from
    // 15.
    bm.chestTime = 15.0f;
}

void DuoRules::SetUp(BattleManager& bm) {
    bm.battleCDTime = static_cast<float>(bm.RoundTime_Duo);
    if (BattlePresenter* view = bm.Presenter()) view->ShowMapName(bm);
    bm.Round = 1;
    bm.ReadyTime = 5.0f;
    bm.isRoundEnd = false;
    rounds::SpreadOutTeam(bm.leftCampHero, 1);
    rounds::SpreadOutTeam(bm.rightCampHero, 1);
}

void DuoRules::FrameRules(BattleManager& bm) {
    rounds::AllDeadOrLive(bm);
    if (rounds::IsRoundEndTimeOver(bm)) NextRound_Duo(bm);
}

void DuoRules::NextRound_Duo(BattleManager& bm) {
    rounds::ClearChestItems(bm);
    // Round still holds the round just played, so this check must come before the increment: at
    // 2:1 after round five the battle ends.
    if (bm.LeftScore == 3 || bm.RightScore == 3 || bm.Round == 5) {
        battleend::GameOverResult(bm);
        return;
    }
    rounds::NextRoundTimers(bm, bm.RoundTime_Duo);
    bm.Round += 1;
    rounds::ResetAllHero(bm, false);
    // Spreading shifts heroes from where they stand, so it has to follow the reset.
    rounds::SpreadOutTeam(bm.leftCampHero, 1);
    rounds::SpreadOutTeam(bm.rightCampHero, 1);
}
