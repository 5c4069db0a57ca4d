#include "battle/modes/StageRounds.h"

#include "battle/modes/BattleEnd.h"

#include "battle/modes/AdventureStage.h"
#include "fighters/Buffs.h"
#include "fighters/Combo.h"
#include "fighters/Elements.h"
#include "fighters/Hero.h"
#include "fighters/HeroCompanions.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "platform/nav/NavMeshAgent.h"

#include <algorithm>

namespace stage {

Hero* HeroOf(const ObjectRef& o) { return o ? o->getComponent<Hero>() : nullptr; }

bool AllDie(const ObjectList& heroes) {
    return std::all_of(heroes.begin(), heroes.end(), [](const ObjectRef& h) {
        const Hero* hero = HeroOf(h);
        return !hero || hero->isDead;
    });
}

bool IsRoundEndTimeOver(BattleManager& bm) {
    if (bm.roundEndTime <= 0.0f) return false;
    MyTimer::isSlow = true;
    bm.roundEndTime -= 2.0f * MyTimer::deltaTime();
    if (bm.roundEndTime > 0.0f) return false;
    MyTimer::isSlow = false;
    return true;
}

void ResetHero(const ObjectList& heroes, const ObjectRef& go, bool isRechallenge) {
    for (const ObjectRef& ref : heroes) {
        Hero* hero = HeroOf(ref);
        if (!hero) continue;
        if (auto* shadows = hero->getComponent<HeroShadowManager>()) shadows->isShadowTime = false;
        if (auto* combo = hero->getComponent<Combo>()) combo->ResetComboCounts();
        if (auto* buffs = hero->getComponent<BuffManager>()) buffs->DieToRemoveAll();
        if (auto* elements = hero->getComponent<ElementManager>()) elements->DieToRemoveAll();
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

void SpreadOutTeam(const ObjectList& team, int zz) {
    if (team.size() == 1) zz = 1;
    for (std::size_t k = 0; k < team.size(); ++k) {
        platform::SceneObject* o = team[k].get();
        if (!o) continue;
        auto* agent = o->getComponent<platform::nav::NavMeshAgent>();
        const float dz = static_cast<float>(-zz + static_cast<int>(k) * zz);
        if (agent) {
            agent->updatePosition = true;
            agent->move(platform::Vec3{0.0f, 0.0f, dz});
        } else {
            o->transform().setPosition(o->transform().position() + platform::Vec3{0.0f, 0.0f, dz});
        }
        const platform::Vec3 p = o->transform().position();
        o->transform().setLocalPosition(platform::Vec3{MyFloat::GetNew(p.x, 2), 0.0f, MyFloat::GetNew(p.z, 2)});
        if (agent) agent->updatePosition = false;
    }
}

void RemoveHero(BattleManager& bm, platform::SceneObject* hero) {
    if (!hero) return;
    for (ObjectList* l : {&bm.allUnit, &bm.allHero, &bm.leftCampHero, &bm.leftCampUnit, &bm.rightCampHero,
                          &bm.rightCampUnit})
        std::erase_if(*l, [hero](const ObjectRef& r) { return r.get() == hero; });
    bm.DestroyHero(hero);
}

void EndByScores(BattleManager& bm) { battleend::GameOverResult(bm); }

} // namespace stage
