/*
 * Sends soldiers onto the field from two kinds of spawn point, both stepped through bm->allUnit. A
 * Barrack alternates melee and ranged soldiers on a countdown whose length depends on the game
 * mode. A NeutralPoint keeps at most one living melee soldier and looks once a minute whether it
 * needs replacing.
 */
#include "battle/modes/Barrack.h"

#include "battle/BattleManager.h"
#include "battle/BattlePresenter.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Log.h"

using platform::SceneObject;

namespace {

GameMode Mode() { return BattlePlayersInfo::Instance()->gameMode; }

} // namespace

//-----------------------------------------------------------------------------
// Barrack
//-----------------------------------------------------------------------------

void Barrack::onCreate() {
    Unit::onCreate();
    unitType = eUnitType::building;
    // Must follow Unit::onCreate, which resets the attributes.
    attribute.set(ATTR::HP, 0.0f);
}

void Barrack::onFirstFrame() {
    if (bm) {
        bm->allUnit.emplace_back(&sceneObject());
        bm->barracks.emplace_back(&sceneObject());
    }
    Init();
}

void Barrack::Init() {
    waitTime = Mode() == GameMode::Moba ? 10.0f : 1.0f;
    isMelee = true;
}

float Barrack::PauseAfterPair(GameMode mode) noexcept {
    if (mode == GameMode::Moba) return 30.0f;
    if (mode == GameMode::PVE_Solo_Limit) return 10.0f;
    // The PvE stages' pause; a mode without a pause of its own takes it too, so its barracks keep
    // sending waves instead of falling silent after one pair.
    return 6.0f;
}

void Barrack::OnUpdate() {
    // The countdown stands still until the battle is ready. A waitTime of 0 or less means switched
    // off, so each spawn below has to set a new positive wait.
    if (waitTime <= 0.0f || !bm || !bm->isReady) return;
    waitTime -= MyTimer::deltaTime();
    if (waitTime > 0.0f) return;
    const GameMode mode = Mode();
    const eSoldierType kind = isMelee ? eSoldierType::SoldierMelee : eSoldierType::SoldierRange;
    // In PVE_Solo_Limit a ranged soldier follows the melee one after 8 s and the next pair starts
    // 10 s later. In Moba, with the first wait of 10 s, soldiers come at about 10, 12 and 42 s.
    if (isMelee) waitTime = mode == GameMode::PVE_Solo_Limit ? 8.0f : 2.0f;
    else waitTime = PauseAfterPair(mode);
    isMelee = !isMelee;
    CreateSoldier(*bm, kind, camp, type, transform().position(), nullptr);
}

//-----------------------------------------------------------------------------
// Neutral point
//-----------------------------------------------------------------------------

void NeutralPoint::onCreate() {
    Unit::onCreate();
    type = eBarrackType::neutral;
    camp = eCamp::neutral;
    if (SceneObject* c = cube.get()) c->setActive(false);
}

void NeutralPoint::onFirstFrame() {
    if (bm) bm->allUnit.emplace_back(&sceneObject());
}

void NeutralPoint::OnUpdate() {
    // The minute runs on while the soldier lives, and it is looked at only when the minute is up:
    // one that dies 5 s after a check is replaced 55 s later.
    dt += MyTimer::deltaTime();
    if (dt < 60.0f) return;
    dt = 0.0f;
    const Unit* last = soldierMelee ? soldierMelee->getComponent<Unit>() : nullptr;
    if (last && !last->isDead) return;
    Spawn();
}

void NeutralPoint::Spawn() {
    if (!bm) return;
    bm->isCreateNeedNextUpdate = true;
    const platform::Vec3 at = transform().position();
    SceneObject* o = AssetBundleLoader::Instance()->GetPrefab("SoldierMelee", at, platform::Quat{});
    Soldier* s = o ? o->getComponent<Soldier>() : nullptr;
    if (!s) {
        platform::log("no soldier template SoldierMelee");
        // Destroyed before it enters any list, so the battle never steps a unit without a Soldier.
        if (o) SceneObject::destroy(o);
        return;
    }
    soldierMelee = o;
    bm->allUnit.emplace_back(o);
    bm->neutralSoldiers.emplace_back(o);
    s->camp = camp;
    s->InitHP();
    s->SetType(eSoldierType::SoldierMelee);
    s->SetDirection(direction);
    s->barType = type;
    s->InitNavMeshAgent(at);
    // Comes last so that the bar is made for a finished soldier. The last argument is true when
    // the soldier is not of the local player's camp.
    if (BattlePresenter* view = bm->Presenter())
        view->UnitBarCreated(*bm, *o, eUnitType::soldier, camp != bm->MyHeroCamp);
}
