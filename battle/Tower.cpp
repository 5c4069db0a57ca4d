/*
 * Runs a defence tower: it looks for an enemy at intervals, fires bullets and steps them, and
 * takes hits until it falls. The first frame measures the attack range from the red rectangle and
 * enters the tower in its camp's unit list, after which the battle step drives targeting and
 * shooting. Towers further back cannot be hit while those in front stand, and the fall of a base
 * decides a lane battle. The bullet functions at the end are shared with soldiers.
 */
#include "battle/Tower.h"

#include "battle/BattleManager.h"
#include "battle/modes/LaneRules.h"
#include "battle/modes/Soldier.h"
#include "fighters/AttackString.h"
#include "fighters/Damage.h"
#include "fighters/Hero.h"
#include "fighters/Projectile.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>
#include <string_view>

using platform::SceneObject;
using platform::Vec3;

namespace {

const Unit* UnitOf(const SceneObject* o) { return o ? o->getComponent<Unit>() : nullptr; }

// A reference that is empty or has no Unit counts as fallen, so a scene without a front tower
// leaves the one behind it open to attack.
bool Fallen(const ObjectRef& tower) {
    const Unit* u = UnitOf(tower.get());
    return !u || u->isDead;
}

// The nearest living unit of `list` by the flat distance; on a tie the entry nearer the front wins.
SceneObject* Nearest(const ObjectList& list, Vec3 from) {
    SceneObject* best = nullptr;
    float bestDistance = 0.0f;
    // Runs from back to front, and the comparison below accepts equal distances, so the lowest
    // index wins a tie. The order must stay fixed for the choice to be repeatable.
    for (std::size_t i = list.size(); i-- > 0;) {
        SceneObject* o = list[i].get();
        const Unit* u = UnitOf(o);
        if (!u || u->isDead) continue;
        const Vec3 p = o->transform().position();
        const float dx = p.x - from.x;
        // Depth counts half: a unit 4 away in z is as near as one 2 away in x.
        const float dz = (p.z - from.z) / 2.0f;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (!best || d <= bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

int Tower::FullHP(eTowerType t) noexcept {
    switch (t) {
    case eTowerType::big: return 8000;
    case eTowerType::pve: return 1000;
    case eTowerType::small: break;
    }
    return 4000;
}

void Tower::onCreate() {
    Unit::onCreate();
    unitType = eUnitType::tower;
    maxHP = FullHP(type);
    attribute.set(ATTR::HP_Max, static_cast<float>(maxHP));
    // HP is copied from HP_Max, so the maximum has to be set first.
    attribute.set(ATTR::HP, attribute.get(ATTR::HP_Max));
}

void Tower::onFirstFrame() {
    if (platform::Transform* shake = transform().find("Base/Crystal")) shakePart = &shake->sceneObject();
    float w = 0.0f, d = 0.0f;
    if (SceneObject* rect = redRect.get()) {
        if (const auto* mesh = rect->getComponent<platform::MeshRenderer>()) {
            // The bounds are measured before the rectangle is hidden. Extents are half sizes, so
            // an extent of 3 gives a width of 6 and a range from 3 left to 3 right of the tower.
            const platform::Bounds b = mesh->worldBounds();
            w = b.extents.x * 2.0f;
            d = b.extents.z * 2.0f;
        }
        rect->setActive(false);
    }
    // The range is centred on the tower, not on the rectangle, and is fixed here once. Without a
    // rectangle or mesh it shrinks to the tower's own point.
    const Vec3 p = transform().position();
    minX = p.x - w / 2.0f;
    maxX = p.x + w / 2.0f;
    minZ = p.z - d / 2.0f;
    maxZ = p.z + d / 2.0f;
    if (!bm) return;
    // Neutral towers enter neither list.
    if (camp == eCamp::leftCamp) bm->leftCampUnit.emplace_back(&sceneObject());
    else if (camp == eCamp::rightCamp) bm->rightCampUnit.emplace_back(&sceneObject());
}

void Tower::onFrame() {
    // The crystal spins for show on real time; it changes nothing in the battle.
    if (SceneObject* c = crystal.get()) {
        const platform::Quat turn = platform::Quat::euler({0.0f, 45.0f * platform::Time::unscaledDeltaTime(), 0.0f});
        c->transform().setLocalRotation(c->transform().localRotation() * turn);
    }
}

std::pair<float, float> Tower::GetBodyRangeX() {
    const float x = transform().position().x;
    return {x - 0.8f, x + 0.8f};
}

DefendAttribute Tower::GetDefendAttribute() {
    // A tower faces the opposing side: left for the right camp, right for the others.
    return DefendAttribute{.hitter = &sceneObject(),
                           .direct = camp == eCamp::rightCamp ? eDirection::left : eDirection::right,
                           .baseDef = 10.0f};
}

void Tower::OnUpdate() {
    SceneObject* rect = redRect.get();
    if (isDead) {
        if (rect) rect->setActive(false);
        return;
    }
    if (SceneObject* shake = shakePart.get()) UpdateHitShake(shake->transform());
    // Bullets in flight move on every step, so this stands before the 0.2 s gate below.
    OnUpdateProjectiles();
    const float step = MyTimer::deltaTime();
    // This timer also runs while there is no target, so an enemy arriving after a quiet spell is
    // shot at on the next check.
    bulletDeltaTime += step;
    dt += step;
    // Targets are sought only every 0.2 s, and the remainder is dropped. With steps of 0.03 s a
    // check comes every 0.21 s, so the 2 s reload ends at the tenth check, after 2.1 s.
    if (dt < 0.2f) return;
    dt = 0.0f;
    isEnemyInRange = false;
    // Hidden before the search, because FindTarget shows it again when the player's own hero is
    // the target.
    if (rect) rect->setActive(false);
    SceneObject* t = FindTarget();
    Enemy = t;
    if (bulletDeltaTime >= 2.0f && t) {
        // Set only on a check that shoots and cleared by the next one; between shots Enemy tells
        // whether there is a target.
        isEnemyInRange = true;
        bulletDeltaTime = 0.0f;
        Shoot(*t);
    }
}

SceneObject* Tower::FindTarget() {
    if (!bm || camp == eCamp::neutral) return nullptr;
    BattleManager& b = *bm;
    // Soldiers are listed before heroes, so a soldier in range draws the fire even when a hero
    // stands closer.
    const ObjectList* lists[2] = {camp == eCamp::rightCamp ? &b.leftSoldiers : &b.rightSoldiers,
                                  camp == eCamp::rightCamp ? &b.leftCampHero : &b.rightCampHero};
    const Vec3 me = transform().position();
    for (const ObjectList* list : lists) {
        // Only the nearest of each list is tested: a farther unit inside the rectangle is not seen.
        SceneObject* o = Nearest(*list, me);
        if (!o || !IsInRange(o->transform().position())) continue;
        if (o == b.MyHero.get() && type != eTowerType::pve)
            if (SceneObject* rect = redRect.get()) rect->setActive(true);
        return o;
    }
    return nullptr;
}

void Tower::Shoot(SceneObject& target) {
    const Unit* u = UnitOf(&target);
    if (!u || u->isDead) return;
    const Vec3 me = transform().position();
    const Vec3 to = target.transform().position();
    // A target at exactly the tower's x counts as being on the right.
    const int d = to.x < me.x ? -1 : 1;
    const std::optional<AttackString> s = ParseAttackString("N0P200H1S50");
    if (!s) return;
    AttackAttribute aa;
    // A PvE tower shoots as itself, not as its owner hero: the hit is a tower's (no block reward, no
    // life steal or combo for a hero standing elsewhere).
    aa.attacker = &sceneObject();
    aa.direct = d < 0 ? eDirection::left : eDirection::right;
    aa.attackPartName = s->part;
    // The attack string holds whole percentages, while damage and hit speed are used as factors:
    // 150 would become 1.5.
    aa.baseDmgPer = static_cast<float>(s->damagePercent) / 100.0f;
    aa.hitLevel = s->hitLevel;
    aa.hitSpd = static_cast<float>(s->hitSpeedPercent) / 100.0f;
    aa.baseDmg = static_cast<float>(200 + add);
    aa.ENdmg = 50;
    aa.HPMaxPerDmg = 0.1f;
    aa.isSkillOrUltimateProjectile = true;
    // The height difference is dropped so that the bullet flies level. The shot is kept in the
    // list because OnUpdateProjectiles moves only the bullets found there.
    if (Projectile* shot = FireTowerBullet(bm.get(), me, d, aa, camp, Vec3{to.x - me.x, 0.0f, to.z - me.z}))
        projectiles.emplace_back(shot);
}

void Tower::OnUpdateProjectiles() { StepShots(projectiles); }

void Tower::DestroyProjectile() { Projectile::DestroyAll(projectiles); }

// Towers are told apart by object name, so renaming one in the scene removes its protection. In
// each lane the second tower is covered by the first, and a base is covered only while both second
// towers stand: losing either one opens it.
bool Tower::Shielded() const {
    if (!bm) return false;
    const BattleManager& b = *bm;
    const std::string& n = sceneObject().name();
    if (n == "Tower_L_Up_2") return !Fallen(b.Tower_L_Up_1);
    if (n == "Tower_R_Up_2") return !Fallen(b.Tower_R_Up_1);
    if (n == "Tower_L_Down_2") return !Fallen(b.Tower_L_Down_1);
    if (n == "Tower_R_Down_2") return !Fallen(b.Tower_R_Down_1);
    if (n == "BaseTower_Left") return !Fallen(b.Tower_L_Down_2) && !Fallen(b.Tower_L_Up_2);
    if (n == "BaseTower_Right") return !Fallen(b.Tower_R_Down_2) && !Fallen(b.Tower_R_Up_2);
    return false;
}

OnHitResult Tower::OnHit(AttackAttribute aa) {
    // A refused hit returns before anything changes, so it causes no shake, damage, particles or
    // reward.
    if (type == eTowerType::pve || isDead || Shielded()) return OnHitResult::nohit;
    hitShakeTime = 0.2f;
    const std::int32_t damage = Damage::CalculateActualDamage(aa, GetDefendAttribute());
    attribute.set(ATTR::HP, attribute.get(ATTR::HP) - static_cast<float>(damage));
    // Only an attacker that is a hero gains energy and combo; soldiers' hits pass by here, as does
    // a missing attacker.
    if (Hero* h = aa.attacker ? aa.attacker->getComponent<Hero>() : nullptr) {
        h->GetSEN(10, false);
        h->CalculateCombo();
    }
    if (attribute.get(ATTR::HP) <= 0.0f) {
        attribute.set(ATTR::HP, 0.0f);
        // Later hits are refused once this is set, so the end of the game is reported only once
        // per base.
        isDead = true;
        if (SceneObject* bar = bloodbar.get()) bar->setActive(false);
        if (SceneObject* c = crystal.get()) c->setActive(false);
        if (isBase && bm) {
            platform::log("game over");
            // Only modes with lane rules take this result; the winner is the camp opposing the
            // fallen base.
            if (auto* lane = dynamic_cast<LaneRules*>(bm->Rules()))
                lane->MobaCampWinGameOverResult(*bm, camp == eCamp::rightCamp ? eCamp::leftCamp : eCamp::rightCamp);
        }
    }
    OnHitParticle(aa, transform().position());
    return OnHitResult::hit;
}

//-----------------------------------------------------------------------------
// Bullets shared by towers and ranged soldiers
//-----------------------------------------------------------------------------

Projectile* FireTowerBullet(BattleManager* bm, Vec3 from, int d, const AttackAttribute& aa, eCamp camp, Vec3 dir) {
    if (bm) bm->isCreateNeedNextUpdate = true;
    const Vec3 at{MyFloat::GetNew(from.x, 2), MyFloat::GetNew(from.y + 1.0f, 2), MyFloat::GetNew(from.z, 2)};
    // Turns the bullet by 90 degrees to the right or, with d = -1, to the left.
    const platform::Quat turn = platform::Quat::euler({0.0f, 90.0f * static_cast<float>(d), 0.0f});
    SceneObject* o = AssetBundleLoader::Instance()->GetPrefab("particle_tower_bullet", at, turn);
    Projectile* shot = o ? o->getComponent<Projectile>() : nullptr;
    if (!shot) {
        platform::log("no bullet template particle_tower_bullet");
        // An object without a Projectile would never be stepped or removed by the shot lists, so
        // it is destroyed at once.
        if (o) SceneObject::destroy(o);
        return nullptr;
    }
    // The attack data, camp and direction are filled in before the bullet is returned, so they are
    // in place for its first step in StepShots. The caller has to store the result, which may be
    // null.
    shot->aa = aa;
    shot->isTowerBullet = true;
    shot->camp = camp;
    shot->direct = dir;
    shot->SetProjectileScale(0.6f);
    return shot;
}

void StepShots(std::vector<platform::Ref<Projectile>>& shots) {
    // Going backwards keeps erasing harmless: removing index 1 of three moves index 2 down, but
    // that one has been handled already.
    for (std::size_t i = shots.size(); i-- > 0;) {
        Projectile* shot = shots[i].get();
        if (shot) shot->OnUpdate();
        // The hit flag is read after the step, so a bullet that strikes now is removed in the same
        // step. References whose bullet is already gone are just erased.
        if (shot && !shot->isHit) continue;
        if (shot) shot->HitAndDestroy();
        shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Each class keeps its own bullet list, so the concrete type is looked up; other units are left
// untouched.
void DestroyUnitProjectiles(Unit& u) {
    if (auto* t = dynamic_cast<Tower*>(&u)) t->DestroyProjectile();
    else if (auto* s = dynamic_cast<Soldier*>(&u)) s->DestroyProjectile();
}
