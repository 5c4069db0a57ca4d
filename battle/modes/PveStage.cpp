/*
 * Drives the stage as a round loop over the battle manager's state. SetUp opens round 1,
 * RoundStart prepares the left heroes, and FrameRules creates waves and looks each frame for a
 * timeout, a beaten left camp or a dead boss. Scores decide the stage through stage::EndByScores;
 * otherwise NextRound_PVE clears the field, opens the shops and sets up the next round. The
 * isRechallenge flag links three places: FrameRules raises it, ReChallenge accepts the offer and
 * RoundStart lets it lapse.
 */
#include "battle/modes/PveStage.h"

#include "battle/BattleManager.h"
#include "battle/BattlePresenter.h"
#include "battle/modes/RoguelikeBuff.h"
#include "battle/modes/StageRounds.h"
#include "fighters/Hero.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

using platform::SceneObject;

PveStageRules::PveStageRules(int enemies, bool spread) : enemyHeroCount(enemies), spreadTeams(spread) {}

int PveStageRules::RoundMax(const BattleManager& bm) const {
    // A wave of one marks the solo limit mode, so another mode with single enemies would get that
    // mode's round count too.
    return enemyHeroCount == 1 ? bm.RoundMax_PVE_Solo_Limit : bm.RoundMax_PVE;
}

void PveStageRules::SpreadOutTeam(BattleManager&, std::vector<platform::Ref<SceneObject>>& team, int zz) {
    rounds::SpreadOutTeam(team, zz);
}

void PveStageRules::SetUp(BattleManager& bm) {
    bm.battleCDTime = static_cast<float>(bm.RoundTime_PVE);
    bm.Round = 1;
    bm.ReadyTime = 5.0f;
    bm.isRoundEnd = false;
    if (!spreadTeams) return;
    rounds::SpreadOutTeam(bm.leftCampHero, 3);
    rounds::SpreadOutTeam(bm.rightCampHero, 3);
}

void PveStageRules::RoundStart(BattleManager& bm) {
    if (bm.isRechallenge) {
        // Nobody took the offer during the countdown: the stage is lost, without slow motion.
        bm.isRechallenge = false;
        bm.GameOverSlowFrameCount = 0;
        bm.RightScore += 1;
        stage::EndByScores(bm);
        return;
    }
    for (int i = static_cast<int>(bm.leftCampHero.size()) - 1; i >= 0; --i) {
        Hero* hero = rounds::HeroOf(bm.leftCampHero[static_cast<std::size_t>(i)]);
        if (!hero) continue;
        hero->RecordLvExpCoin();
        bm.CreateBuffTower(&hero->sceneObject());
    }
}

// The clock is tested first: in a frame where it has run out, neither the left camp's defeat nor
// the boss's death is looked at.
void PveStageRules::FrameRules(BattleManager& bm) {
    const int roundMax = RoundMax(bm);
    BuffPointOnUpdate(bm);
    ItemDropOnUpdate(bm);
    Time_to_Create_PVE_Enemy(bm, enemyHeroCount);
    if (bm.battleCDTime <= 0.0f) {
        // Once the round is marked as ended, the frames that follow do not end it again.
        if (!bm.isRoundEnd) bm.RoundEnd(1);
    } else if (rounds::IsAllDie(bm.leftCampHero)) {
        if (CheckVIP(bm)) {
            // The flag has to be set before the call, because NextRound_PVE reads it to keep the
            // round number and skip the last-round defeat.
            bm.isRechallenge = true;
            NextRound_PVE(bm, roundMax);
        } else {
            bm.RightScore += 1;
            stage::EndByScores(bm);
        }
        // Leaving here keeps the check at the bottom from starting another round in the same
        // frame.
        return;
    } else if (const Hero* boss = rounds::HeroOf(bm.R_Boss); boss && boss->isDead) {
        bm.LeftScore += 1;
        stage::EndByScores(bm);
        return;
    }
    if (rounds::IsRoundEndTimeOver(bm)) NextRound_PVE(bm, roundMax);
}

void PveStageRules::Time_to_Create_PVE_Enemy(BattleManager& bm, int count) {
    // The timer is not consulted until the round is ready, so no timed wave appears during the
    // countdown.
    if (bm.isReady && MyTimer::isTimeOver(bm.PVE_Hero_CD)) Create_PVE_Enemy(bm, count, false);
}

void PveStageRules::NextRound_PVE(BattleManager& bm, int roundMax) {
    if (!bm.isRechallenge) {
        if (bm.Round == roundMax) {
            // The time of the last round has run out.
            bm.RightScore += 1;
            stage::EndByScores(bm);
            return;
        }
        bm.Round += 1;
    }
    bm.ReadyTime = static_cast<float>(bm.ReadyTime_PVE);
    bm.battleCDTime = static_cast<float>(bm.RoundTime_PVE);
    // The boss round gets 10 more on its clock: a RoundTime_PVE of 60 becomes 70.
    if (bm.Round == roundMax) {
        bm.isAlwaysBossBGM = true;
        bm.battleCDTime = static_cast<float>(bm.RoundTime_PVE + 10);
    }
    ClearField(bm);
    bm.isRoundEnd = false;
    bm.isReady = false;
    OpenShops(bm);
    rounds::ResetHero(bm.leftCampHero, bm.LeftBarrack, false);
    // Walking from the back keeps the indices still to visit valid if a removal shortens the list.
    for (int i = static_cast<int>(bm.rightCampHero.size()) - 1; i >= 0; --i)
        stage::RemoveHero(bm, bm.rightCampHero[static_cast<std::size_t>(i)].get());
    // The boss wave is created at once, during the break; in other rounds the wave waits for
    // readiness and for this timer.
    if (bm.Round == roundMax) Create_PVE_Enemy(bm, enemyHeroCount, true);
    else bm.PVE_Hero_CD = 10.0f;
    rounds::SpreadOutTeam(bm.leftCampHero, 3);
    if (BattlePresenter* view = bm.Presenter()) view->StageBreak(bm, bm.Round == roundMax);
}

void PveStageRules::ClearField(BattleManager& bm) {
    for (int i = static_cast<int>(bm.drop_items.size()) - 1; i >= 0; --i)
        if (auto* item = bm.drop_items[static_cast<std::size_t>(i)].get()) SceneObject::destroy(&item->sceneObject());
    bm.drop_items.clear();
    for (const ObjectRef& t : bm.leftTowers) {
        // The tower leaves allUnit before its object is destroyed, while the reference can still
        // be matched; its projectiles also go first, as they are found through its Unit.
        std::erase_if(bm.allUnit, [&t](const ObjectRef& r) { return r == t; });
        if (SceneObject* o = t.get()) {
            if (Unit* unit = o->getComponent<Unit>()) {
                if (BattleModeRules* rules = bm.Rules()) rules->DestroyProjectiles(bm, *unit);
            }
            SceneObject::destroy(o);
        }
    }
    bm.leftTowers.clear();
    for (const ObjectRef& p : bm.BuffPointList)
        if (SceneObject* o = p.get()) SceneObject::destroy(o);
    bm.BuffPointList.clear();
    // Soldiers are only marked dead here; their objects and list entries stay.
    for (ObjectList* soldiers : {&bm.leftSoldiers, &bm.rightSoldiers})
        for (const ObjectRef& s : *soldiers)
            if (Unit* unit = s ? s->getComponent<Unit>() : nullptr) unit->isDead = true;
}

void PveStageRules::OpenShops(BattleManager& bm) {
    for (const ObjectRef& ref : bm.leftCampHero) {
        Hero* hero = rounds::HeroOf(ref);
        if (!hero) continue;
        // Coins come first and new offers second, so that a computer-controlled hero in AISelect
        // buys from this round's offers with this round's money.
        hero->SafeChangeAttribute(ATTR::Coin, static_cast<float>(bm.PVE_Round_Coin));
        auto* shop = hero->getComponent<RoguelikeBuffManager>();
        if (!shop) continue;
        shop->GetNewRandomBuff();
        shop->AISelect();
    }
}

void PveStageRules::Create_PVE_Enemy(BattleManager& bm, int max, bool isBoss) {
    // Without a positive difficulty no enemy is made, not even the boss.
    if (bm.pve_difficult <= 0) return;
    for (int i = 0; i < max; ++i) {
        PlayerHeroInfo entry = RandomEenemyPHI(bm, i, bm.Round);
        SceneObject* o = bm.CreateHero(entry, false, 0);
        Hero* hero = o ? o->getComponent<Hero>() : nullptr;
        if (!hero) continue;
        hero->SetAIRank(entry);
        hero->SetPVERound(bm.Round, bm.pve_difficult);
        // Only the first enemy of a boss wave becomes the boss; R_Boss is the reference whose
        // death FrameRules takes as the win.
        if (i == 0 && isBoss) {
            bm.R_Boss = o;
            hero->SetBoss(eBossType::mode_pve, bm.pve_difficult);
        }
    }
}

PlayerHeroInfo PveStageRules::RandomEenemyPHI(const BattleManager& bm, int i, int round) {
    const auto hero = static_cast<UnitName>(platform::Random::range(0, 15));
    // The value grows by 100 a round and 1000 a difficulty step: round 2 at difficulty 3 gives
    // 3200. The index is shifted by 3, so the first enemy gets 3.
    return stage::CpuEnemy(i + 3, "敌人", hero, round * 100 + bm.pve_difficult * 1000, AI_Level::normal);
}

// One left hero with a VIP value above zero is enough for the whole camp.
bool PveStageRules::CheckVIP(const BattleManager& bm) {
    for (const ObjectRef& ref : bm.leftCampHero) {
        if (const Hero* hero = rounds::HeroOf(ref); hero && hero->attribute.get(ATTR::VIP) > 0.0f) {
            platform::log("vip");
            return true;
        }
    }
    platform::log("not vip");
    return false;
}

bool PveStageRules::ReChallenge(BattleManager& bm) {
    // An offer can be taken once; without an open one the call changes nothing and returns false.
    if (!bm.isRechallenge) return false;
    bm.isRechallenge = false;
    for (int i = static_cast<int>(bm.leftCampHero.size()) - 1; i >= 0; --i)
        if (Hero* hero = rounds::HeroOf(bm.leftCampHero[static_cast<std::size_t>(i)])) hero->ReChanllengeReset();
    // Accepting skips the rest of the countdown: the round is made ready and its waiting time set
    // to zero.
    bm.isReady = true;
    bm.ReadyTime = 0.0f;
    if (BattlePresenter* view = bm.Presenter()) view->BattleStarted(bm);
    return true;
}

void PveStageRules::BuffPointOnUpdate(BattleManager& bm) {
    // The points step through their own rules once those exist; a destroyed one leaves the list.
    std::erase_if(bm.BuffPointList, [](const ObjectRef& p) { return !p; });
}

void PveStageRules::ItemDropOnUpdate(BattleManager& bm) {
    // Erasing from the back leaves the positions still to visit unchanged. An entry whose object
    // is gone is erased without a destroy call.
    for (int i = static_cast<int>(bm.drop_items.size()) - 1; i >= 0; --i) {
        Item_Drop* item = bm.drop_items[static_cast<std::size_t>(i)].get();
        if (item && !item->isRemove) continue;
        if (item) SceneObject::destroy(&item->sceneObject());
        bm.drop_items.erase(bm.drop_items.begin() + i);
    }
}
