#include "battle/modes/FieldModeRules.h"

#include "battle/BattleManager.h"
#include "battle/modes/BattleEnd.h"
#include "fighters/Hero.h"
#include "fighters/HeroCompanions.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "platform/nav/NavMeshAgent.h"

using platform::SceneObject;
using platform::Vec3;

namespace {

void ResetHeroes(const ObjectList& heroes, const ObjectRef& base) {
    const Vec3 at = base ? base->transform().position() : Vec3{};
    for (const ObjectRef& o : heroes) {
        Hero* h = o ? o->getComponent<Hero>() : nullptr;
        if (!h) continue;
        if (auto* shadows = o->getComponent<HeroShadowManager>()) shadows->isShadowTime = false;
        if (auto* combo = o->getComponent<Combo>()) combo->ResetComboCounts();
        if (auto* buffs = o->getComponent<BuffManager>()) buffs->DieToRemoveAll();
        if (auto* elements = o->getComponent<ElementManager>()) elements->DieToRemoveAll();
        h->RebornPos = at;
        h->SetBoss(eBossType::none, 0);
        h->RebornInit(false);
        h->ReleaseButtonB();
        h->ReleaseButtonG();
        h->ReleaseJoyStick();
        h->SetTrigger("Trigger_resetIdle");
    }
}

} // namespace

void FieldModeRules::SpreadOutTeam(BattleManager&, std::vector<platform::Ref<SceneObject>>& team, int zz) {
    if (team.size() == 1) zz = 1;
    for (std::size_t k = 0; k < team.size(); ++k) {
        SceneObject* o = team[k].get();
        auto* agent = o ? o->getComponent<platform::nav::NavMeshAgent>() : nullptr;
        if (!agent) continue;
        agent->updatePosition = true;
        agent->move(Vec3{0.0f, 0.0f, static_cast<float>(-zz + static_cast<int>(k) * zz)});
        const Vec3 p = o->transform().position();
        o->transform().setLocalPosition(Vec3{MyFloat::GetNew(p.x, 2), 0.0f, MyFloat::GetNew(p.z, 2)});
        agent->updatePosition = false;
    }
}

void FieldModeRules::SpreadBothTeams(BattleManager& bm, int zz) {
    SpreadOutTeam(bm, bm.leftCampHero, zz);
    SpreadOutTeam(bm, bm.rightCampHero, zz);
}

void FieldModeRules::GameOverResult(BattleManager& bm) { battleend::GameOverResult(bm); }

bool FieldModeRules::IsRoundEndTimeOver(BattleManager& bm) {
    if (!(bm.roundEndTime > 0.0f)) return false;
    MyTimer::isSlow = true;
    bm.roundEndTime -= 2.0f * MyTimer::deltaTime();
    if (bm.roundEndTime <= 0.0f) {
        MyTimer::isSlow = false;
        return true;
    }
    return false;
}

void FieldModeRules::ResetAllHero(BattleManager& bm) {
    ResetHeroes(bm.leftCampHero, bm.LeftBarrack);
    ResetHeroes(bm.rightCampHero, bm.RightBarrack);
}
