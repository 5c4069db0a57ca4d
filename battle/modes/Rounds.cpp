/*
 * Scores a round, holds the slow end pause, then puts heroes and timers back for the next one. All
 * state lives in the BattleManager passed in. AllDeadOrLive decides the round and leaves
 * isRoundEnd as the guard against a second score; a time-out goes on to CompareHPRate, which in
 * the wheel modes also writes the roster. IsRoundEndTimeOver then counts roundEndTime down over
 * later frames, and its single true result is the moment for a caller to reset heroes.
 * NextRoundTimers clears the guard, so scoring can start again.
 */
#include "battle/modes/Rounds.h"

#include "fighters/Buffs.h"
#include "fighters/Combo.h"
#include "fighters/Elements.h"
#include "fighters/Hero.h"
#include "fighters/HeroCompanions.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "platform/nav/NavMeshAgent.h"

using platform::SceneObject;
using platform::Vec3;

namespace rounds {

namespace {

bool IsWheel(GameMode m) { return m == GameMode::Solo_Wheel || m == GameMode::Solo_Wheel_Random; }

} // namespace

Hero* HeroOf(const ObjectRef& o) { return o ? o->getComponent<Hero>() : nullptr; }

void RoundEnd(BattleManager& bm, int seconds) { bm.RoundEnd(seconds); }

bool IsRoundEndTimeOver(BattleManager& bm) {
    // A pause that never started or has already run out gives false, so the frame that crosses
    // zero is the only one that reports true.
    if (!(bm.roundEndTime > 0.0f)) return false;
    MyTimer::isSlow = true;
    // Time is taken off at twice the frame step: a step of 0.05 removes 0.1. The slow flag is set
    // again on each call while the pause lasts and is dropped only by the crossing frame, so the
    // calls must go on until true.
    bm.roundEndTime -= 2.0f * MyTimer::deltaTime();
    if (bm.roundEndTime <= 0.0f) {
        MyTimer::isSlow = false;
        return true;
    }
    return false;
}

bool IsAllDie(const ObjectList& heroes) {
    for (const ObjectRef& h : heroes) {
        const SceneObject* o = h.get();
        const Unit* u = o ? o->getComponent<Unit>() : nullptr;
        // One living unit settles the answer. Empty references and objects without a Unit are
        // passed over, so they count as fallen.
        if (u && !u->isDead) return false;
    }
    return true;
}

void AllDeadOrLive(BattleManager& bm) {
    // Once time is up the health comparison alone decides, and the return keeps the knock-out
    // tests below from adding another point.
    if (bm.battleCDTime <= 0.0f) {
        if (!bm.isRoundEnd) {
            RoundEnd(bm);
            CompareHPRate(bm);
        }
        return;
    }
    if (IsAllDie(bm.leftCampHero)) {
        if (!bm.isRoundEnd) {
            bm.RightScore += 1;
            RoundEnd(bm);
        }
    } else if (IsAllDie(bm.rightCampHero) && !bm.isRoundEnd) {
        bm.LeftScore += 1;
        RoundEnd(bm);
    }
}

float HPRateSum(const ObjectList& heroes) {
    float sum = 0.0f;
    for (const ObjectRef& h : heroes) {
        SceneObject* o = h.get();
        Unit* u = o ? o->getComponent<Unit>() : nullptr;
        if (!u) continue;
        // Cutting happens per hero before adding: shares of 0.58 and 0.37 count as 0.5 + 0.3, not
        // 0.95.
        const float full = u->HPMax();
        // A hero without full health (a content fault) adds nothing rather than a division by zero.
        if (full > 0.0f) sum += MyFloat::GetNew(u->attribute.get(ATTR::HP) / full, 1);
    }
    return sum;
}

void CompareHPRate(BattleManager& bm) {
    const float left = HPRateSum(bm.leftCampHero);
    const float right = HPRateSum(bm.rightCampHero);
    // The cut shares make near results equal: a lone hero at 0.58 against one at 0.51 is 0.5 to
    // 0.5, so both camps score.
    if (left > right) {
        bm.LeftScore += 1;
    } else if (right > left) {
        bm.RightScore += 1;
    } else {
        bm.LeftScore += 1;
        bm.RightScore += 1;
        bm.isDraw = true;
    }
    if (IsWheel(BattlePlayersInfo::Instance()->gameMode)) WriteWheelCarry(bm);
}

void WriteWheelCarry(BattleManager& bm) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // Position is both the index in allHero and the roster key, so the order of allHero must match
    // the roster. A missing entry or hero skips that position and leaves its old carry-over.
    for (int pos = 0; pos < 2 && pos < static_cast<int>(bm.allHero.size()); ++pos) {
        PlayerHeroInfo* phi = bpi.GetPHIbyPos(pos);
        const ObjectRef& ref = bm.allHero[static_cast<std::size_t>(pos)];
        const Hero* hero = HeroOf(ref);
        if (!phi || !hero) continue;
        phi->wheel_HP = MyFloat::truncateToInt32(hero->attribute.get(ATTR::HP));
        phi->wheel_SEN_Count = hero->attribute.get(ATTR::SENCount);
        phi->wheel_SEN = hero->attribute.get(ATTR::SEN);
        phi->kill = hero->KillCount;
        phi->assi = hero->AssiCount;
        const Combo* combo = ref->getComponent<Combo>();
        phi->combo = combo ? combo->MaxCombo : 0;
        phi->dps = MyFloat::truncateToInt32(hero->DPSCount);
        phi->post = hero->GetPostScore();
        phi->guard = hero->GetGuardScore();
        phi->die = hero->DieCount;
    }
}

void ResetHero(const ObjectList& heroes, const ObjectRef& go, bool isRechallenge) {
    for (const ObjectRef& ref : heroes) {
        Hero* hero = HeroOf(ref);
        if (!hero) continue;
        if (auto* shadows = ref->getComponent<HeroShadowManager>()) shadows->isShadowTime = false;
        if (auto* combo = ref->getComponent<Combo>()) combo->ResetComboCounts();
        if (auto* buffs = ref->getComponent<BuffManager>()) buffs->DieToRemoveAll();
        if (auto* elements = ref->getComponent<ElementManager>()) elements->DieToRemoveAll();
        // The new place is stored before RebornInit so that it is already set when the rebirth
        // runs.
        if (go) hero->RebornPos = go->transform().position();
        hero->SetBoss(eBossType::none, 0);
        hero->RebornInit(false);
        hero->ReleaseButtonB();
        hero->ReleaseButtonG();
        hero->ReleaseJoyStick();
        hero->SetTrigger("Trigger_resetIdle");
        if (isRechallenge) hero->ReChanllengeReset();
    }
}

void ResetAllHero(BattleManager& bm, bool isRechallenge) {
    ResetHero(bm.leftCampHero, bm.LeftBarrack, isRechallenge);
    ResetHero(bm.rightCampHero, bm.RightBarrack, isRechallenge);
}

void SpreadOutTeam(const ObjectList& team, int zz) {
    if (team.size() == 1) zz = 1;
    for (std::size_t k = 0; k < team.size(); ++k) {
        SceneObject* o = team[k].get();
        if (!o) continue;
        // With zz = 2 three heroes move by -2, 0 and 2. The index k counts empty entries too, so a
        // gap keeps its place in the spread.
        const float dz = static_cast<float>(-zz + static_cast<int>(k) * zz);
        auto* agent = o->getComponent<platform::nav::NavMeshAgent>();
        if (!agent) {
            const Vec3 p = o->transform().position();
            o->transform().setLocalPosition(Vec3{MyFloat::GetNew(p.x, 2), 0.0f, MyFloat::GetNew(p.z + dz, 2)});
            continue;
        }
        // The agent may write the transform only during this move. The result is then cut to two
        // decimals on the ground plane and the agent is detached again, so it cannot shift the
        // hero between steps.
        agent->updatePosition = true;
        agent->move(Vec3{0.0f, 0.0f, dz});
        const Vec3 p = o->transform().position();
        o->transform().setLocalPosition(Vec3{MyFloat::GetNew(p.x, 2), 0.0f, MyFloat::GetNew(p.z, 2)});
        agent->updatePosition = false;
    }
}

void ClearChestItems(BattleManager& bm) {
    // The signed index lets an empty list start at -1 and skip the loop.
    for (int i = static_cast<int>(bm.chestItems.size()) - 1; i >= 0; --i)
        if (ChestItem* item = bm.chestItems[static_cast<std::size_t>(i)].get()) SceneObject::destroy(&item->sceneObject());
    bm.chestItems.clear();
}

void NextRoundTimers(BattleManager& bm, int roundTime) {
    bm.isRoundEnd = false;
    bm.isReady = false;
    bm.ReadyTime = 3.0f;
    bm.battleCDTime = static_cast<float>(roundTime);
}

} // namespace rounds
