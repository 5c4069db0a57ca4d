/*
 * Runs the small computer-led fighters: their creation, walking, attacks, death and rewards.
 * CreateSoldier enters one in the battle's lists and fixes its kind, camp and place. OnUpdate then
 * moves it each frame by the stored step `direct`, and every 0.2 s picks a target anew, which
 * either starts an attack or sets a new step. The attack clip's events come back through
 * SoldierEvents to Attack or Bullet, so a strike lands later than the decision. OnHit takes damage
 * and, on death, hands out drops and rewards, which may create another soldier.
 */
#include "battle/modes/Soldier.h"

#include "battle/BattleManager.h"
#include "battle/BattlePresenter.h"
#include "battle/BattleModeRules.h"
#include "battle/Tower.h"
#include "fighters/AttackString.h"
#include "fighters/Damage.h"
#include "fighters/Hero.h"
#include "fighters/Projectile.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "platform/anim/MoveSet.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>

using platform::SceneObject;
using platform::Vec3;

// Index: [SECTION] Kinds and controllers, [SECTION] Set-up, [SECTION] Battle step, [SECTION] Lane
// and PvE decisions, [SECTION] Strikes and shots, [SECTION] Hits, rewards and drops, [SECTION] Creation

//-----------------------------------------------------------------------------
// [SECTION] Kinds and controllers
//-----------------------------------------------------------------------------

namespace {

// The lane map's towers a soldier walks past, in the order of the `lane` array.
constexpr const char* laneTowerNames[10] = {"Tower_R_Up_1", "Tower_R_Up_2", "BaseTower_Right", "Tower_R_Down_1",
                                            "Tower_R_Down_2", "Tower_L_Up_1", "Tower_L_Up_2", "BaseTower_Left",
                                            "Tower_L_Down_1", "Tower_L_Down_2"};
// These values index both laneTowerNames and `lane`, so the two orders must change together.
enum LaneTower { R_Up_1, R_Up_2, BaseRight, R_Down_1, R_Down_2, L_Up_1, L_Up_2, BaseLeft, L_Down_1, L_Down_2 };

// Both kinds stand, run and attack; the attack clip fires the strike (melee) or the shot (ranged)
// at 0.4 s and returns to standing or running at its end.
constexpr const char* soldierMoveSet = R"({
  "format": "hero-move-set", "version": 1, "unit": "%s",
  "states": ["idle", "run", "a"], "defaultState": "idle",
  "parameters": {"triggers": ["Trigger_a"], "bools": ["Bool_run"]},
  "clips": {
    "idle": {"length": 1.0, "loop": true},
    "run": {"length": 0.6, "loop": true},
    "a": {"length": 0.8, "events": [[0.4, %s]]}
  },
  "transitions": ["idle run > a : Trigger_a", "idle > run : Bool_run", "run > idle : !Bool_run",
                  "a > run @1 : Bool_run", "a > idle @1 : !Bool_run"]
})";

// Fills the two gaps of the move set: the unit name and the clip's event. The finished text must
// fit the 1024 bytes, as snprintf cuts a longer one. A text that does not compile gives nullptr.
std::shared_ptr<const platform::anim::AnimatorController> compileSoldier(eSoldierType t) {
    const bool melee = t == eSoldierType::SoldierMelee;
    char text[1024];
    std::snprintf(text, sizeof text, soldierMoveSet, toString(t), melee ? R"("Event_Attack", "N7P100H1S50")" : R"("Event_Bullet")");
    auto c = platform::anim::compileMoveSet("", text);
    if (!c) return nullptr;
    return std::make_shared<const platform::anim::AnimatorController>(std::move(*c));
}

float Cut2(float v) { return MyFloat::GetNew(v, 2); }

// Depth counts half: a unit 4 away in z measures 2 and is nearer than one 3 away in x. Height is
// ignored.
float FlatDistance(Vec3 p, Vec3 q) {
    const float dx = p.x - q.x;
    const float dz = (p.z - q.z) / 2.0f;
    return std::sqrt(dx * dx + dz * dz);
}

Unit* UnitOf(const SceneObject* o) { return o ? o->getComponent<Unit>() : nullptr; }

GameMode Mode() { return BattlePlayersInfo::Instance()->gameMode; }

} // namespace

// The result is also the template name CreateSoldier loads and the unit name in the move set, so
// it is more than a label. A value other than SoldierRange gives the melee name.
const char* toString(eSoldierType t) noexcept {
    return t == eSoldierType::SoldierRange ? "SoldierRange" : "SoldierMelee";
}

std::shared_ptr<const platform::anim::AnimatorController> SoldierController(eSoldierType t) {
    // Immutable once built, so every battle of the process shares them.
    static const auto melee = compileSoldier(eSoldierType::SoldierMelee);
    static const auto range = compileSoldier(eSoldierType::SoldierRange);
    return t == eSoldierType::SoldierRange ? range : melee;
}

// The names must equal those in the move set's event list, or the clip plays without striking.
SoldierEvents::SoldierEvents() {
    handleEvent("Event_Attack", &SoldierEvents::Event_Attack);
    handleEvent("Event_Bullet", &SoldierEvents::Event_Bullet);
}

// The component sits on the model, one level below the object that carries the Soldier, because
// the clip events arrive at the animated object.
void SoldierEvents::onCreate() {
    platform::Transform* parent = transform().parent();
    soldier = parent ? parent->sceneObject().getComponent<Soldier>() : nullptr;
}

// The string from the clip is not used; Attack parses its own literal, so a change to the strike
// has to be made there.
void SoldierEvents::Event_Attack(const std::string&) {
    if (Soldier* s = soldier.get()) s->Attack();
}

void SoldierEvents::Event_Bullet() {
    if (Soldier* s = soldier.get()) s->Bullet();
}

//-----------------------------------------------------------------------------
// [SECTION] Set-up
//-----------------------------------------------------------------------------

Soldier::Soldier() {
    unitType = eUnitType::soldier;
    textDirect = 1;
}

void Soldier::onCreate() {
    Unit::onCreate();
    // The lane towers are looked up by name in the Moba mode alone; other modes leave the array
    // empty and never ask for waypoints.
    if (Mode() == GameMode::Moba)
        for (int i = 0; i < 10; ++i) lane[i] = SceneObject::find(laneTowerNames[i]);
    path = {};
    target = nullptr;
    unitType = eUnitType::soldier;
}

void Soldier::onFirstFrame() {
    spd = 3.0f;
    InitHP();
    // The route depends on camp and barType and is built only once, so both must be set before
    // this runs.
    if (Mode() == GameMode::Moba) FindWayPoints();
}

SceneObject* Soldier::Model() const {
    platform::Transform* m = transform().child(0);
    return m ? &m->sceneObject() : nullptr;
}

void Soldier::FindParts() {
    // Set before the search, so a model that lacks some part is not searched again on later calls.
    partsFound = true;
    SceneObject* m = Model();
    if (!m) return;
    animator = m->getComponent<platform::anim::Animator>();
    if (platform::Transform* root = m->transform().find("Root")) shakeRoot = &root->sceneObject();
    if (platform::Transform* part = m->transform().find("melee"))
        meleeMesh = part->sceneObject().getComponent<platform::MeshRenderer>();
}

platform::anim::Animator* Soldier::Anim() const {
    // The parts are a cache filled on first use, which is why a const method may write them.
    if (!partsFound) const_cast<Soldier*>(this)->FindParts();
    platform::anim::Animator* a = animator.get();
    // The kind is known once the creator set it, so the controller is given on first use.
    if (a && !a->hasController()) a->setController(SoldierController(soldierType));
    return a;
}

// Sets both the maximum and the current health, so calling it later heals the soldier fully. In
// Moba the maximum grows by 100 per 60 of gameTime: at 90 it is maxHP + 150, held to 1000.
// Elsewhere it is 50 per round, so round 3 gives 150.
void Soldier::InitHP() {
    float full = 0.0f;
    if (Mode() == GameMode::Moba) {
        const float grown = bm ? static_cast<float>(MyFloat::truncateToInt32(bm->gameTime * 100.0f / 60.0f)) : 0.0f;
        full = std::min(static_cast<float>(maxHP) + grown, 1000.0f);
    } else {
        full = static_cast<float>((bm ? bm->Round : 0) * 50);
    }
    attribute.set(ATTR::HP_Max, full);
    attribute.set(ATTR::HP, full);
}

// Must run before the first use of Anim, which picks the controller by kind and keeps it.
void Soldier::SetType(eSoldierType t) {
    soldierType = t;
    attackRange = t == eSoldierType::SoldierRange ? 3.0f : 1.2f;
}

void Soldier::SetDirection(int d) {
    // Only the upper side is limited; zero and negative values go through unchanged to the
    // attribute and the model scale, where -1 mirrors the model along z.
    if (d >= 1) d = 1;
    attribute.set(ATTR::Direction, static_cast<float>(d));
    if (SceneObject* m = Model()) m->transform().setLocalScale(Vec3{1.5f, 1.5f, 1.5f * static_cast<float>(d)});
}

int Soldier::Direction() const { return MyFloat::truncateToInt32(attribute.get(ATTR::Direction)); }

void Soldier::InitNavMeshAgent(Vec3 pos) {
    transform().setPosition(pos);
    auto* agent = getComponent<platform::nav::NavMeshAgent>();
    if (!agent) agent = sceneObject().addComponent<platform::nav::NavMeshAgent>();
    // The agent drives the transform just for the warp, so the object lands on the mesh. The
    // position is then cut to two decimals at height 0 and the agent is detached, the same pattern
    // as each walking step in OnUpdate.
    agent->updatePosition = true;
    agent->warp(pos);
    const Vec3 p = transform().position();
    transform().setPosition(Vec3{Cut2(p.x), 0.0f, Cut2(p.z)});
    agent->updatePosition = false;
}

//-----------------------------------------------------------------------------
// [SECTION] Battle step
//-----------------------------------------------------------------------------

void Soldier::OnUpdate() {
    if (isDead) return;
    platform::anim::Animator* a = Anim();
    if (SceneObject* root = shakeRoot.get()) UpdateHitShake(root->transform());
    const float step = MyTimer::deltaTime();
    // Advancing the clip can fire its event at once, so Attack or Bullet may run inside this call,
    // before this frame's movement and with the target of the last decision.
    if (a) a->advance(step);
    if (isDead) return;  // its own strike cannot kill it, but a reflected hit might
    // `direct` is the distance for one frame, not a speed. It stays in force between decisions, so
    // the soldier keeps walking until WalkTowards replaces it or StopMove clears it.
    if (auto* agent = getComponent<platform::nav::NavMeshAgent>(); agent && (direct.x != 0.0f || direct.y != 0.0f)) {
        agent->updatePosition = true;
        agent->move(Vec3{direct.x, 0.0f, direct.y});
        const Vec3 p = transform().position();
        transform().setPosition(Vec3{Cut2(p.x), 0.0f, Cut2(p.z)});
        agent->updatePosition = false;
    }
    attackCD += step;
    dt += step;
    StepShots(projectiles);
    // Movement, cooldown and shots above run each frame; the search for a target and a path runs
    // only once 0.2 s have gathered.
    if (dt < 0.2f) return;
    // Cleared before each decision, so a unit that died or left reach is not kept from the last
    // one.
    target = nullptr;
    dt = 0.0f;
    const GameMode mode = Mode();
    if (isPveMode(mode)) {
        PVE_GetClosetUnit();
        PVE_FindPathToUnit();
    } else if (mode == GameMode::Moba) {
        MobaSoldierAI();
    }
}

bool Soldier::isAttackState() {
    const platform::anim::Animator* a = Anim();
    return a && a->currentStateName() == "a";
}

std::pair<float, float> Soldier::GetBodyRangeX() {
    const float x = transform().position().x;
    return {x - 0.6f, x + 0.6f};
}

void Soldier::DestroyProjectile() { Projectile::DestroyAll(projectiles); }

//-----------------------------------------------------------------------------
// [SECTION] Lane and PvE decisions
//-----------------------------------------------------------------------------

bool Soldier::InRange(SceneObject& t) {
    Unit* u = UnitOf(&t);
    if (!u) return false;
    // This is the distance between centres, so half the target's width is added to the attack
    // range below.
    const float distance = Vec3::distance(transform().position(), t.transform().position());
    // No unit is wider than 2 x maxHalfWidth, so a unit farther than that is out of reach without
    // asking its body (which costs a bounds walk on heroes).
    constexpr float maxHalfWidth = 5.0f;
    if (distance > attackRange + maxHalfWidth) return false;
    const auto [lo, hi] = u->GetBodyRangeX();
    // A body 2 wide is reached by a ranged soldier from 1 + 3 = 4. For a tower the half width
    // counts 1 less, so one 4 wide gives 2 - 1 + 3 = 4 too and the shooter stands closer to its
    // wall.
    float h = (hi - lo) * 0.5f;
    if (u->unitType == eUnitType::tower && soldierType == eSoldierType::SoldierRange) h -= 1.0f;
    const float reach = Cut2(h + attackRange);
    return reach >= distance;
}

// More than a test: when the target is in reach the soldier stops, turns and may start its attack.
// True therefore also means it is waiting out its cooldown there, and the caller must not send it
// walking.
bool Soldier::CanAttack(SceneObject& t) {
    if (!InRange(t)) return false;
    StopMoveAttack(t);
    return true;
}

void Soldier::StopMove() {
    direct = {0.0f, 0.0f};
    if (platform::anim::Animator* a = Anim()) a->setBool("Bool_run", false);
}

void Soldier::StopMoveAttack(SceneObject& t) {
    StopMove();
    // attackCD counts up, and an attack needs 2 s since the last one. Resetting it here also means
    // that a second call in the same decision cannot trigger twice.
    if (attackCD >= 2.0f) {
        attackCD = 0.0f;
        if (platform::anim::Animator* a = Anim()) a->setTrigger("Trigger_a");
    }
    SetDirection(t.transform().position().x >= transform().position().x ? 1 : -1);
}

void Soldier::WalkTowards(Vec3 p) {
    auto* agent = getComponent<platform::nav::NavMeshAgent>();
    if (!agent) return;
    agent->calculatePath(p, path);
    // Corner 0 is the start of the path, so corner 1 is the next point to head for. With no such
    // corner the previous step and run flag stay as they are.
    if (path.corners.size() < 2) return;
    const Vec3 me = transform().position();
    float dx = path.corners[1].x - me.x;
    float dz = path.corners[1].z - me.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    // Guards the division when the soldier already stands on the corner; the step is then zero.
    if (len > 0.00001f) {
        dx /= len;
        dz /= len;
    } else {
        dx = dz = 0.0f;
    }
    const float step = MyTimer::deltaTime();
    // Cutting to two decimals shortens the step: at speed 3 and a frame of 0.05, a diagonal gives
    // 0.106 per axis and moves 0.10.
    direct = {Cut2(dx * spd * step), Cut2(dz * spd * step)};
    if (platform::anim::Animator* a = Anim()) a->setBool("Bool_run", true);
}

void Soldier::MobaSoldierAI() {
    if (!bm) return;
    BattleManager& b = *bm;
    // Tries one list in order and stops at the first living unit that CanAttack accepts. The
    // return leaves only the lambda, so the callers below still go through their other lists.
    auto firstInReach = [this](const ObjectList& list, bool skipNeutral) {
        for (const ObjectRef& r : list) {
            SceneObject* o = r.get();
            Unit* u = UnitOf(o);
            if (!u || u->isDead || (skipNeutral && u->camp == eCamp::neutral)) continue;
            if (CanAttack(*o)) {
                target = o;
                return;
            }
        }
    };
    if (camp == eCamp::leftCamp) {
        // A later list overwrites the target of an earlier one: with a tower and a hero both in
        // reach, the hero is the target at the end. The cooldown reset by the first match keeps
        // this to one attack.
        for (const ObjectList* l : {&b.rightTowers, &b.rightSoldiers, &b.rightCampHero}) firstInReach(*l, false);
    } else if (camp == eCamp::rightCamp) {
        for (const ObjectList* l : {&b.leftTowers, &b.leftSoldiers, &b.leftCampHero}) firstInReach(*l, false);
    } else {
        // Neutral soldiers are in no camp list and fight both sides, so they search all units and
        // leave out their own kind.
        firstInReach(b.allUnit, true);
    }
    // A soldier with a target holds its ground, and a neutral one never walks a lane.
    if (target || camp == eCamp::neutral) return;
    FindPathToTarget();
    SetDirection(camp == eCamp::leftCamp ? 1 : -1);
}

void Soldier::PVE_GetClosetUnit() {
    if (!bm || camp == eCamp::neutral) return;
    const ObjectList& list = camp == eCamp::rightCamp ? bm->leftCampUnit : bm->rightCampUnit;
    const Vec3 me = transform().position();
    SceneObject* best = nullptr;
    float bestDistance = 0.0f;
    // Runs from the back with <=, so among equally near units the one with the lowest index wins.
    // Changing either the direction or the comparison changes who is attacked.
    for (std::size_t i = list.size(); i-- > 0;) {
        SceneObject* o = list[i].get();
        const Unit* u = UnitOf(o);
        if (!u || u->isDead || u->unitType == eUnitType::tower) continue;
        const float d = FlatDistance(o->transform().position(), me);
        if (!best || d <= bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    target = best;
}

void Soldier::PVE_FindPathToUnit() {
    SceneObject* t = target.get();
    if (!t) return;
    // Facing is set even when the target is out of reach, so the soldier looks where it walks;
    // CanAttack sets it again if it attacks.
    SetDirection(t->transform().position().x > transform().position().x ? 1 : -1);
    if (CanAttack(*t)) return;
    WalkTowards(t->transform().position());
}

void Soldier::FindWayPoints() {
    if (wayPoints) return;
    // Filled even when no branch below applies, so a neutral soldier has an empty route rather
    // than one that is searched for again.
    wayPoints.emplace();
    currentWaypoint = 0;
    // Shifts each point off the tower's centre, towards the soldier's own side, so the route
    // passes beside towers. Positions are copied, so a tower that falls later does not alter the
    // route.
    auto at = [this](int i, float dx, float dz) {
        const SceneObject* o = lane[i].get();
        const Vec3 p = o ? o->transform().position() : Vec3{};
        wayPoints->push_back(Vec3{p.x + dx, p.y, p.z + dz});
    };
    if (camp == eCamp::leftCamp && barType == eBarrackType::up) {
        at(R_Up_1, -1.2f, -1.2f), at(R_Up_2, -1.2f, -1.2f), at(BaseRight, -1.5f, 0.0f);
    } else if (camp == eCamp::leftCamp && barType == eBarrackType::down) {
        at(R_Down_1, -1.2f, 1.2f), at(R_Down_2, -1.2f, 1.2f), at(BaseRight, -1.5f, 0.0f);
    } else if (camp == eCamp::rightCamp && barType == eBarrackType::up) {
        at(L_Up_1, 1.2f, -1.2f), at(L_Up_2, 1.2f, -1.2f), at(BaseLeft, 1.5f, 0.0f);
    } else if (camp == eCamp::rightCamp && barType == eBarrackType::down) {
        at(L_Down_1, 1.2f, 1.2f), at(L_Down_2, 1.2f, 1.2f), at(BaseLeft, 1.5f, 0.0f);
    }
}

void Soldier::FindPathToTarget() {
    FindWayPoints();
    if (wayPoints->empty()) return;
    const auto index = [this] { return static_cast<std::size_t>(currentWaypoint); };
    // A point counts as reached within 0.5. The limit of 1 lets the index go 0, 1, 2 and stop on
    // the last of the three points, the enemy base.
    if (Vec3::distance(transform().position(), (*wayPoints)[index()]) <= 0.5f && currentWaypoint <= 1)
        ++currentWaypoint;
    WalkTowards((*wayPoints)[index()]);
}

//-----------------------------------------------------------------------------
// [SECTION] Strikes and shots
//-----------------------------------------------------------------------------

std::optional<AttackAttribute> Soldier::GetAA(std::string_view str, int d) const {
    const std::optional<AttackString> s = ParseAttackString(str);
    if (!s) return std::nullopt;
    AttackAttribute aa;
    aa.attackHitPauseFrame = s->hitPauseFrames;
    aa.attackPartName = s->part;
    aa.hitLevel = s->hitLevel;
    // A soldier with a master strikes in the master's name: the camp test in HitEnemy and the
    // credit in OnHit both use the master.
    aa.attacker = master ? master.get() : &sceneObject();
    aa.direct = d < 0 ? eDirection::left : eDirection::right;
    aa.baseDmg = 200.0f;
    // In Moba the share comes from the attack string; elsewhere it grows by 5 percent per round,
    // so round 4 gives 0.2 whatever the string says.
    aa.baseDmgPer = Mode() == GameMode::Moba ? static_cast<float>(s->damagePercent) / 100.0f
                                             : static_cast<float>((bm ? bm->Round : 0) * 5) / 100.0f;
    aa.hitSpd = static_cast<float>(s->hitSpeedPercent) / 100.0f;
    return aa;
}

void Soldier::Attack() {
    const std::optional<AttackAttribute> aa = GetAA("N7P100H1S50", Direction());
    if (!aa || !bm) return;
    // Copies: a hit may kill and the battle may change the lists under the loop.
    if (camp == eCamp::neutral) {
        const ObjectList heroes = bm->allHero;
        for (const ObjectRef& r : heroes) {
            const Unit* u = UnitOf(r.get());
            // Neutral soldiers strike heroes of both camps here but no towers or soldiers.
            if (u && u->camp != eCamp::neutral) HitEnemy(*aa, r.get());
        }
        return;
    }
    const ObjectList units = camp == eCamp::leftCamp ? bm->rightCampUnit : bm->leftCampUnit;
    for (const ObjectRef& r : units) HitEnemy(*aa, r.get());
}

void Soldier::HitEnemy(const AttackAttribute& aa, SceneObject* o) {
    Unit* u = UnitOf(o);
    const Unit* attacker = UnitOf(aa.attacker.get());
    if (!u || !attacker || attacker->camp == u->camp) return;
    (void)Anim();
    // FindParts fills this, and the call to Anim above makes sure it has run. Without the mesh
    // there is no strike zone and nothing is hit.
    const platform::MeshRenderer* mesh = meleeMesh.get();
    if (!mesh) return;
    const platform::Bounds zone = mesh->worldBounds();
    const auto [lo, hi] = u->GetBodyRangeX();
    // Only the x spans are compared, and touching edges count: a zone from 4.5 to 5.5 hits a body
    // that starts at 5.5. Depth has its own limit on the next line.
    if (zone.center.x + zone.extents.x < lo || zone.center.x - zone.extents.x > hi) return;
    if (std::fabs(transform().position().z - o->transform().position().z) > 1.5f) return;
    if (u->isState(HeroState::flyBOver) || u->isState(HeroState::flyFOver)) return;
    (void)u->OnHit(aa);
}

void Soldier::Bullet() {
    SceneObject* t = target.get();
    const Unit* u = UnitOf(t);
    // The target may have died between the decision and the clip's event; no shot leaves then.
    if (!u || u->isDead) return;
    const int s = t->transform().position().x < transform().position().x ? -1 : 1;
    std::optional<AttackAttribute> aa = GetAA("N0P100H1S50", s);
    if (!aa) return;
    aa->isSkillOrUltimateProjectile = true;
    const Vec3 me = transform().position();
    const Vec3 to = t->transform().position();
    // The aim is flattened to the ground and fixed at launch from the two positions. A shot that
    // was made is kept in the list, so StepShots moves it and DestroyProjectile can remove it.
    if (Projectile* shot = FireTowerBullet(bm.get(), me, s, *aa, camp, Vec3{to.x - me.x, 0.0f, to.z - me.z}))
        projectiles.emplace_back(shot);
}

//-----------------------------------------------------------------------------
// [SECTION] Hits, rewards and drops
//-----------------------------------------------------------------------------

OnHitResult Soldier::OnHit(AttackAttribute aa) {
    // One blow of a group may already have killed it; this keeps drops and rewards from being
    // given twice.
    if (isDead) return OnHitResult::nohit;
    hitShakeTime = 0.2f;
    const DefendAttribute da{.hitter = &sceneObject(),
                             .direct = Direction() < 0 ? eDirection::left : eDirection::right,
                             .baseDef = 10.0f};
    const std::int32_t damage = Damage::CalculateActualDamage(aa, da);
    attribute.set(ATTR::HP, attribute.get(ATTR::HP) - static_cast<float>(damage));
    SceneObject* attacker = aa.attacker.get();
    // The attacker is the master for a summoned soldier's hits, so that hero gains from them as
    // from its own.
    if (Hero* h = attacker ? attacker->getComponent<Hero>() : nullptr) {
        h->GetSEN(10, false);
        h->AttackGetHP();
        h->CalculateCombo();
    }
    if (attribute.get(ATTR::HP) <= 0.0f) {
        attribute.set(ATTR::HP, 0.0f);
        // Set before drops and rewards, so code they reach already sees this soldier as dead.
        isDead = true;
        if (attacker) {
            if (Hero* h = attacker->getComponent<Hero>()) h->KillSoldierCount += 1;
            DropItem(attacker);
        }
        // The drop may have made a soldier that ended the attacker; it is tested again.
        if (SceneObject* still = aa.attacker.get()) Reward(*still);
        if (SceneObject* bar = bloodbar.get()) bar->setActive(false);
    }
    OnHitParticle(aa, transform().position());
    return OnHitResult::hit;
}

void Soldier::Reward(SceneObject& attacker) {
    const Unit* a = UnitOf(&attacker);
    if (!a || !bm || a->camp == eCamp::neutral) return;
    // In Moba the killer gets AddExpCoin(50, 100) and each other hero of its camp (25, 50);
    // elsewhere the first numbers are 10 and 5. If the killer is no hero, all heroes of its camp
    // get the smaller share.
    const int c = Mode() == GameMode::Moba ? 25 : 5;
    const ObjectList heroes = a->camp == eCamp::leftCamp ? bm->leftCampHero : bm->rightCampHero;
    for (const ObjectRef& r : heroes) {
        Hero* h = r ? r->getComponent<Hero>() : nullptr;
        if (!h) continue;
        if (r.get() == &attacker) {
            h->AddExpCoin(2 * c, 100);
            if (r.get() == bm->MyHero.get()) h->ShowCoin(static_cast<float>(2 * c));
        } else {
            h->AddExpCoin(c, 50);
        }
    }
}

void Soldier::DropItem(SceneObject* killer) {
    if (!bm) return;
    BattleModeRules* rules = bm->Rules();
    if (Mode() == GameMode::Moba) {
        if (camp != eCamp::neutral) return;
        // Draws of 0 to 24 give an item. The kind is drawn only after that, so the order and
        // number of draws are part of the outcome.
        if (platform::Random::range(0, 50) > 24) return;
        const auto type = static_cast<ItemDropType>(platform::Random::range(0, 5));
        if (rules) rules->Drop(*bm, type, 1, transform());
        return;
    }
    const Unit* k = UnitOf(killer);
    if (camp != eCamp::rightCamp || !k || k->unitType != eUnitType::hero) return;
    // The second number is the item type to drop; -1 stands for a new soldier instead of an item.
    const std::pair<ATTR, int> talents[] = {{ATTR::PvePoint_Crown, 5}, {ATTR::PvePoint_Chicken, 2},
                                            {ATTR::PvePoint_Cola, 3},  {ATTR::PvePoint_Shield, 4},
                                            {ATTR::PvePoint_Coin, 0},  {ATTR::PvePoint_Soldier, -1}};
    for (const auto& [key, drop] : talents) {
        // Every draw is made, whatever the earlier ones gave.
        if (static_cast<float>(platform::Random::range(0, 100)) >= k->attribute.get(key)) continue;
        if (drop >= 0) {
            if (rules) rules->Drop(*bm, static_cast<ItemDropType>(drop), 1, transform());
        } else {
            // The new soldier has the fallen one's kind and place but fights for the left camp,
            // with the killer as its master.
            CreateSoldier(*bm, soldierType, eCamp::leftCamp, eBarrackType::up, transform().position(), killer);
        }
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Creation
//-----------------------------------------------------------------------------

SceneObject* CreateSoldier(BattleManager& bm, eSoldierType st, eCamp camp, eBarrackType type, Vec3 at,
                           SceneObject* master) {
    bm.isCreateNeedNextUpdate = true;
    SceneObject* o = AssetBundleLoader::Instance()->GetPrefab(toString(st), at, platform::Quat{});
    Soldier* s = o ? o->getComponent<Soldier>() : nullptr;
    if (!s) {
        platform::log(std::string("no soldier template ") + toString(st));
        // A template without the Soldier component is removed again before it enters a list, so a
        // failed creation leaves no unit behind.
        if (o) SceneObject::destroy(o);
        return nullptr;
    }
    // Both camps' soldiers go into three lists, a neutral one only into this one. The searches and
    // strikes above rely on that split.
    bm.allUnit.emplace_back(o);
    if (master) s->master = master;
    if (camp == eCamp::rightCamp) {
        bm.rightCampUnit.emplace_back(o);
        bm.rightSoldiers.emplace_back(o);
    } else if (camp == eCamp::leftCamp) {
        bm.leftCampUnit.emplace_back(o);
        bm.leftSoldiers.emplace_back(o);
    }
    // Camp and kind are set before anything asks for the animator or the route, as both are chosen
    // once from these values.
    s->camp = camp;
    s->InitHP();
    s->SetType(st);
    s->SetDirection(static_cast<int>(camp));
    s->barType = type;
    s->InitNavMeshAgent(at);
    if (BattlePresenter* view = bm.Presenter())
        view->UnitBarCreated(bm, *o, eUnitType::soldier, camp != bm.MyHeroCamp);
    return o;
}
