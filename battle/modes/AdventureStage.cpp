/*
 * Runs an adventure stage from its first batch of enemies to the result. SetUp sets the clock,
 * strengthens the team and notes whether a boss follows; FrameRules then sends a new batch
 * whenever adventure_enemy_remain is back at 0, and after the last batch the boss. A win or a
 * time-out adds a point to one side, ends the round and lets stage::EndByScores settle the battle,
 * so the score must be raised before that call.
 */
#include "battle/modes/AdventureStage.h"

#include "battle/modes/BattleEnd.h"

#include "battle/BattleManager.h"
#include "battle/modes/StageRounds.h"
#include "fighters/Hero.h"
#include "framework/data/AdventureManager.h"
#include "framework/data/HeroStrength.h"
#include "platform/core/Random.h"

using platform::SceneObject;

namespace {

// The stage being played; the table is read on first use.
const sAdventureLevel* currentStage() {
    AdventureManager& am = *AdventureManager::Instance();
    if (!am.isLoadCSV) am.LoadCSV_Adventure();
    // May be null; the callers test it and then leave the boss flag or the enemies' strength as
    // they were.
    return am.GetAdventureLevel();
}

} // namespace

void AdventureRules::SpreadOutTeam(BattleManager&, std::vector<platform::Ref<SceneObject>>& team, int zz) {
    rounds::SpreadOutTeam(team, zz);
}

void AdventureRules::SetUp(BattleManager& bm) {
    bm.Round = 1;
    bm.ReadyTime = 5.0f;
    bm.battleCDTime = static_cast<float>(bm.RoundTime_Adventure);
    bm.isRoundEnd = false;
    const sStrength s = HeroStrength::Instance()->GetAllStrength();
    const int players = BattlePlayersInfo::Instance()->PlayersCount;
    for (int i = 0; i < players && i < static_cast<int>(bm.allHero.size()); ++i) {
        Hero* hero = rounds::HeroOf(bm.allHero[static_cast<std::size_t>(i)]);
        if (!hero) continue;
        // Every team member is strengthened, reserves included; only the first stays visible on
        // the field.
        hero->SetStrength(s);
        if (i != 0) hero->ChangeHeroHide(true);
    }
    if (const sAdventureLevel* level = currentStage()) {
        if (level->adventureType == eAdventureType::normal) bm.adventure_boss = false;
        else if (level->adventureType == eAdventureType::boss) bm.adventure_boss = true;
    }
}

void AdventureRules::FrameRules(BattleManager& bm) {
    // This runs before the victory test on purpose: creating the last batch sets the remaining
    // count to 3, so the stage is not taken as cleared in the same frame.
    if (bm.adventure_enemy_remain == 0 && bm.adventure_enemy_batch < bm.adventure_enemy_batch_max) {
        bm.adventure_enemy_batch += 1;
        Create_Adventure_Enemy(bm);
    }
    AdventureManager::Instance()->CalculateChangeHeroCD();
    if (bm.isRoundEnd) return;
    if (bm.battleCDTime <= 0.0f) {
        bm.RightScore += 1;
        bm.RoundEnd();
        stage::EndByScores(bm);
        // The time-out decides: a batch or boss beaten in this same frame changes nothing.
        return;
    }
    if (bm.adventure_enemy_batch != bm.adventure_enemy_batch_max || bm.adventure_enemy_remain != 0) return;
    if (bm.adventure_boss) {
        // The boss counts as one remaining enemy, which holds off the victory below. Clearing the
        // flag makes it appear once, so the next time the count reaches 0 the stage is won.
        bm.adventure_enemy_remain = 1;
        bm.adventure_boss = false;
        CreateAdventureBoss(bm);
        return;
    }
    bm.LeftScore += 1;
    bm.RoundEnd();
    stage::EndByScores(bm);
}

void AdventureRules::GameOverResult(BattleManager& bm) { stage::EndByScores(bm); }

void AdventureRules::Create_Adventure_Enemy(BattleManager& bm) {
    bm.adventure_enemy_remain = 3;
    const sAdventureLevel* level = currentStage();
    for (int i = 0; i < 3; ++i) {
        PlayerHeroInfo entry = RandomEenemyPHI_Adventure(i);
        SceneObject* o = bm.CreateHero(entry, false, 0);
        Hero* hero = o ? o->getComponent<Hero>() : nullptr;
        if (!hero) continue;
        hero->SetAIRank(entry);
        // The qualified call picks the base version that takes a stage level; the plain name would
        // find the hero's own, used in SetUp with sStrength.
        if (level) hero->Unit::SetStrength(*level);
    }
}

void AdventureRules::CreateAdventureBoss(BattleManager& bm) {
    PlayerHeroInfo entry = BossEntry();
    SceneObject* o = bm.CreateHero(entry, false, 1);
    // Stored before the null test, so a failed creation leaves no earlier boss in AdventureBoss.
    bm.AdventureBoss = o;
    Hero* hero = o ? o->getComponent<Hero>() : nullptr;
    if (!hero) return;
    hero->SetAIRank(entry);
    hero->attribute.set(ATTR::Level, 10.0f);
    hero->SetBoss(eBossType::adventure, 10);
}

PlayerHeroInfo AdventureRules::RandomEenemyPHI_Adventure(int i) {
    const auto hero = static_cast<UnitName>(platform::Random::range(0, 15));
    // i from 0 to 2 gives the numbers 3 to 5, distinct from the boss's 7.
    return stage::CpuEnemy(i + 3, "敌人", hero, 1000, AI_Level::rookie);
}

PlayerHeroInfo AdventureRules::BossEntry() { return stage::CpuEnemy(7, "强敌", UnitName::Monk, 1000, AI_Level::superman); }

int AdventureRules::Stars(BattleManager& bm) { return battleend::AdventureStars(bm); }
