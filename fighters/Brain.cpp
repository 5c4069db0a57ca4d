/*
 * Plays a hero for the computer by pressing its buttons and pushing its stick. SetRank sets the
 * lengths of the phases, OnUpdate counts battle steps, and on decision steps Decide either wanders
 * or runs AttackPhase, which tries its options in a fixed priority. The target references persist
 * between decisions, while path is one shared buffer that the latest path request overwrites, so
 * steering must follow its own request directly. Random numbers come from the world's shared
 * generator, so adding, removing or reordering a draw shifts the later ones and changes how a
 * battle plays out.
 */
#include "fighters/Brain.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/FieldObjects.h"
#include "battle/Tower.h"
#include "fighters/Hero.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

// Index: [SECTION] Rank and rhythm, [SECTION] Decision, [SECTION] Targets, [SECTION] Fighting,
// [SECTION] Collecting, [SECTION] Mode tasks, [SECTION] Movement

namespace {

using List = std::vector<platform::Ref<SceneObject>>;

// R(a, b): a <= n < b from the world's shared generator.
int R(int a, int b) { return platform::Random::range(a, b); }

// Depth counts half: the field is seen from the side.
float FlatDistance(Vec3 p, Vec3 q) {
    // A target 3 to the side and 8 deep is 5 away: 3 and 8 / 2 = 4 give the root of 25.
    const float dx = p.x - q.x;
    const float dz = (p.z - q.z) / 2.0f;
    return std::sqrt(dx * dx + dz * dz);
}

float Distance3(Vec3 p, Vec3 q) { return (p - q).length(); }

GameMode Mode() { return BattlePlayersInfo::Instance()->gameMode; }

Unit* UnitOf(const SceneObject* o) { return o ? o->getComponent<Unit>() : nullptr; }

Vec3 Cut2(Vec3 v) { return {MyFloat::GetNew(v.x, 2), MyFloat::GetNew(v.y, 2), MyFloat::GetNew(v.z, 2)}; }

} // namespace

void Hero::SetAIRank(const PlayerHeroInfo& phi) {
    if (AI* brain = getComponent<AI>()) brain->SetRank(phi);
}

//-----------------------------------------------------------------------------
// [SECTION] Rank and rhythm
//-----------------------------------------------------------------------------

void AI::onCreate() {
    // unit and bm are looked up once here; OnUpdate tests both before it lets a decision run, and
    // the decision's methods then use them mostly untested.
    bm = BattleManager::Find();
    unit = getComponent<Hero>();
}

void AI::onFirstFrame() {
    // The decision rhythm counts logic frames from the brain's creation: logic frames that ran before
    // this rendered-frame call (online catch-up runs several in one) stay counted.
    buffs = bm ? bm->BuffPointList : List{};
    isWaitEnergy = false;
}

void AI::SetRank(const PlayerHeroInfo& phi) {
    // Set before the switch, so the early return for superman still leaves the brain switched on.
    isAI = phi.isCpu;
    rank = phi.rank;
    ai_level = phi.ai_Level;
    switch (ai_level) {
    case AI_Level::normal: platform::log("normal"); break;
    case AI_Level::rookie:
        platform::log("rookie");
        // The cut happens before the rhythm is derived, so a rookie of rank 3000 gets the rhythm
        // of rank 2000. The result is at least 1000, even for a rookie who starts below that.
        rank = std::max(rank - 1000, 1000);
        break;
    case AI_Level::superman:
        // A superman keeps the construction rhythm: a decision every 6 steps, never a wait.
        platform::log("superman");
        return;
    }
    UpdateDeltaMax = 10;
    AttackDelta = 0;
    // A higher rank attacks longer and waits less. Rank 2000 gives 2000 / 25 + 80 = 160 and 60 -
    // 20 = 40. The wait formula reaches 10 at rank 5000 and stays there up to 5099, so the fixed
    // 10 from 5100 on joins without a jump.
    AttackDeltaMax = rank / 25 + 80;
    WaitDeltaMax = rank < 5100 ? 60 - rank / 100 : 10;
    if (Mode() == GameMode::Adventure) {
        AttackDeltaMax = 120;
        WaitDeltaMax = 240;
        WaitDelta = 240;
    } else {
        // WaitDelta starts full, which is what Decide reads as the attack phase; starting lower
        // would open the battle with wandering.
        WaitDelta = WaitDeltaMax;
    }
}

// Two counters take turns: AttackDelta rises while WaitDelta is full, and WaitDelta rises while
// AttackDelta is full. With 120 and 50, step 120 fills AttackDelta and lifts WaitDelta to 51. Step
// 121 wraps it to 1 and raises it to 2, so waiting begins. Step 169 brings it back to 50, and step
// 170 takes AttackDelta to 121 and wraps it to 1. For a superman both maxima stay 0, so WaitDelta
// never falls below its maximum and no wait begins.
void AI::OnUpdate() {
    if (!isAI) return;
    ++UpdateDelta;
    // The first pair of branches compares the values from the start of the step; WaitDelta itself
    // can change twice in one step, first wrapped and then raised.
    const int W = WaitDelta;
    const int WM = WaitDeltaMax;
    if (W == WM) ++AttackDelta;
    else if (W > WM) WaitDelta = W - WM;
    if (AttackDelta == AttackDeltaMax) ++WaitDelta;
    else if (AttackDelta > AttackDeltaMax) AttackDelta -= AttackDeltaMax;
    if (UpdateDelta < UpdateDeltaMax) return;
    // Reset before the readiness test, so a decision step that finds the battle not ready is
    // dropped, and the next one comes a full interval later.
    UpdateDelta = 0;
    if (!bm || !bm->isReady || !unit) return;
    Decide();
}

//-----------------------------------------------------------------------------
// [SECTION] Decision
//-----------------------------------------------------------------------------

void AI::Decide() {
    // A WaitDelta above the maximum, as on the step that ends the attack phase, still counts as
    // attacking.
    if (WaitDelta < WaitDeltaMax) {
        RandomWaitMove();
        PushNormalised(waitMoveDirect);
        return;
    }
    AttackPhase();
}

// The order is the priority. A charge is released and a falling hero attacks before anything else;
// a hero being hit may dodge; then collecting, the chase and the mode's task follow. The first
// three and a successful Collect end the decision. The mode's task runs after the chase whatever
// its result, so its path and stick push come last.
void AI::AttackPhase() {
    Hero& h = *unit;
    if (h.isState(HeroState::chargeB)) {
        h.ReleaseButtonB();
        return;
    }
    if (h.isState(HeroState::jumpDown)) {
        h.PressButtonA();
        return;
    }
    if (h.IsHitOrFly() && h.attribute.get(ATTR::DodgeCD) <= 0.0f && h.attribute.get(ATTR::HP) > 0.0f) {
        if (R(0, 100) < 20) {
            // Each axis is drawn from -2 to 2, x before y. When both come out 0 the stick gets the
            // zero vector and the dodge button is still pressed.
            const int a = R(-2, 3);
            const int b = R(-2, 3);
            PushNormalised({static_cast<float>(a), static_cast<float>(b)});
            h.PressButtonD();
            return;
        }
    }
    if (!h.isBoss && Collect()) {
        UnBlock_AI();
        return;
    }
    const GameMode mode = Mode();
    // True means an enemy was found and not given up for tower cover, even if no path led to it.
    // False lets a Moba hero head for the centre, or a neutral boss for its RebornPos.
    if (GoToEnemyFirst()) {
        WaitEnergyMove();
    } else if (mode == GameMode::Moba) {
        if (h.isBoss && h.camp == eCamp::neutral) BackToRebornPos();
        else GoToCenter();
    }
    if (mode == GameMode::Ball) {
        if (GoToBall()) UnBlock_AI();
    } else if (mode == GameMode::Moba) {
        IsTowerAttak();
    } else if (mode == GameMode::Wagon) {
        if (GoToWagon()) UnBlock_AI();
    }
}

// The collecting step of a decision, by mode; true when it walks the hero somewhere.
bool AI::Collect() {
    const GameMode mode = Mode();
    if (isPveMode(mode)) {
        if (unit->camp == eCamp::rightCamp) return false;
        return FindBuff() || FindPathToItem();
    }
    if (mode == GameMode::Moba) {
        if (unit->camp == eCamp::neutral) return false;
        // The item search runs only when FindBuff declines, so a wounded hero prefers healing to
        // pickups.
        return FindBuff() || FindPathToMobaItem();
    }
    return FindPathToItem();
}

//-----------------------------------------------------------------------------
// [SECTION] Targets
//-----------------------------------------------------------------------------

bool AI::GoToEnemyFirst() {
    SearchEnemy();
    SceneObject* e = enemy.get();
    if (!e) {
        UnBlock_AI();
        return false;
    }
    if (!FindPathToTarget(*e)) return false;
    Hero& h = *unit;
    // Steering needs a second corner. Without one the hero does not steer, dodge or jump here, but
    // the range test below still runs and may attack.
    if (path.corners.size() >= 2) {
        SteerAlongPath();
        // The draw stands left of the cooldown test, so it is taken whether or not the dodge is
        // ready; swapping them would change the number of draws.
        if (R(0, 100) < 50 && h.attribute.get(ATTR::DodgeCD) == 0.0f) {
            h.PressButtonD();
            return true;
        }
        if (RandomJump()) return true;
    }
    if (Distance3(Position(), e->transform().position()) < 2.0f) {
        if (h.blockQuality == 1 && UnBlock_AI()) return true;
        // A protected or already attacking hero skips the block. Otherwise BlockAI goes first, and
        // AttackAI acts only when it declines.
        if (h.attribute.get(ATTR::IsProtect) != 0.0f || h.isAttackState()) AttackAI();
        else if (!BlockAI()) AttackAI();
    } else {
        UnBlock_AI();
    }
    return true;
}

void AI::SearchEnemy() {
    BattleManager& b = *bm;
    if (unit->camp == eCamp::rightCamp) {
        enemy = GetClosestTargetTransform(b.leftCampUnit);
        MobaAI();
    } else if (unit->camp == eCamp::leftCamp) {
        enemy = GetClosestTargetTransform(b.rightCampUnit);
        MobaAI();
    } else {
        // A neutral unit targets only the nearest entry of allHero, and only while that one stands
        // inside bossBounds, edges included and height ignored. If the nearest is itself neutral
        // or outside, the unit has no enemy; the next nearest is not tried.
        enemy = nullptr;
        SceneObject* c = GetClosestTargetTransform(b.allHero);
        const Unit* u = UnitOf(c);
        if (!u || u->camp == eCamp::neutral) return;
        const Vec3 p = c->transform().position();
        const platform::Bounds& box = unit->bossBounds;
        const Vec3 lo = box.min();
        const Vec3 hi = box.max();
        if (p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z) enemy = c;
    }
}

void AI::MobaAI() {
    if (Mode() != GameMode::Moba) return;
    BattleManager& b = *bm;
    // Fallbacks in order, each used only while enemy is still empty: bosses above level 9, then
    // chests, then neutral soldiers.
    if (!enemy && unit->attribute.get(ATTR::Level) > 9.0f) enemy = GetClosestTargetTransform(b.bosses);
    if (!enemy) enemy = GetClosestTargetTransform(b.moba_chests);
    if (!enemy) enemy = GetClosestTargetTransform(b.neutralSoldiers);
}

// Picks the nearest living, visible unit of the list other than the hero itself. Towers are left
// out while the hero is below level 5 or under a quarter of its health.
SceneObject* AI::GetClosestTargetTransform(const List& list) {
    Hero& h = *unit;
    const Vec3 me = Position();
    const bool towersTooStrong = h.attribute.get(ATTR::HP) < static_cast<float>(QuarterHP()) ||
                                 h.attribute.get(ATTR::Level) < 5.0f;
    SceneObject* best = nullptr;
    float bestDistance = 0.0f;
    for (std::size_t i = list.size(); i-- > 0;) {
        SceneObject* o = list[i].get();
        const Unit* u = UnitOf(o);
        if (!u || u->isDead || u->isHide || o == &sceneObject()) continue;
        if (u->unitType == eUnitType::tower && towersTooStrong) continue;
        const float d = FlatDistance(o->transform().position(), me);
        // Walking from the last entry with <= hands a tie to the lower index. The !best test is
        // needed because bestDistance starts at 0.
        if (!best || d <= bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    if (!best) return nullptr;
    if (Mode() == GameMode::Moba) {
        const auto* hero = dynamic_cast<const Hero*>(UnitOf(best));
        const Vec3 p = best->transform().position();
        const bool inView = std::fabs(p.x - me.x) < 8.0f && std::fabs(p.z - me.z) < 8.0f;
        // The view test applies to the winner alone and uses undivided depth. If the nearest unit
        // is a non-boss hero 9 away to the side, the result is null, even when a soldier stands in
        // view slightly farther off.
        if (hero && !hero->isBoss && !inView) return nullptr;
    }
    return best;
}

// Aims for a spot beside the target, not the target itself, and prefers the side the hero is on.
// True does not promise a path, so callers must check path.corners before steering.
bool AI::FindPathToTarget(const SceneObject& t) {
    const Vec3 tp = t.transform().position();
    const Vec3 me = Position();
    const bool moba = Mode() == GameMode::Moba;
    const Unit* tu = UnitOf(&t);
    const bool tower = tu && tu->unitType == eUnitType::tower;
    // The gap shrinks with the sideways distance. From x 5 to a target at x 2 it is 1, so the
    // first goal is x 3; from x 2.4 it is 0.4, so the goal keeps the hero's own x and only depth
    // is left to close.
    const float e = moba && tower ? 1.2f : MyFloat::GetNew(std::min(std::fabs(me.x - tp.x), 1.0f), 2);
    const Vec3 right = Cut2(tp + Vec3{e, 0.0f, 0.0f});
    const Vec3 left = Cut2(tp - Vec3{e, 0.0f, 0.0f});
    // Gives up only when both spots lie in range of opposing towers. path is then left untouched
    // and may still hold an earlier route.
    if (moba && !tower && IsInTowerRange(right) && IsInTowerRange(left)) return false;
    if (me.x > tp.x) {
        if (!CalculatePath(right)) CalculatePath(left);
    } else {
        if (!CalculatePath(left)) CalculatePath(right);
    }
    return true;
}

bool AI::IsInTowerRange(Vec3 p) {
    const SceneObject* towers = bm ? bm->towers.get() : nullptr;
    if (!towers) return false;
    const platform::Transform& parent = towers->transform();
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        const auto* t = parent.child(i)->sceneObject().getComponent<Tower>();
        if (t && t->camp != unit->camp && t->IsInRange(p)) return true;
    }
    return false;
}

void AI::IsTowerAttak() {
    const SceneObject* towers = bm ? bm->towers.get() : nullptr;
    if (!towers) return;
    Hero& h = *unit;
    const platform::Transform& parent = towers->transform();
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        const auto* t = parent.child(i)->sceneObject().getComponent<Tower>();
        // Reacts only to a living opposing tower whose current Enemy is this hero.
        if (!t || t->camp == h.camp || t->isDead || t->Enemy.get() != &sceneObject()) continue;
        if (h.attribute.get(ATTR::HP) < static_cast<float>(QuarterHP())) {
            // The stick goes purely sideways, with the sign opposite to the camp's numeric value,
            // so this relies on the values of eCamp.
            h.PushJoyStick({static_cast<float>(-static_cast<int>(h.camp)), 0.0f});
            h.PressButtonD();
        }
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Fighting
//-----------------------------------------------------------------------------

void AI::AttackAI() {
    // Chooses a button by the hero's state; in a state not listed here it presses nothing.
    Hero& h = *unit;
    if (h.isAnyState({HeroState::idle, HeroState::run, HeroState::jumpDown})) {
        if (RandomJump()) return;
        const float sen = h.attribute.get(ATTR::SENCount);
        // With two or more, U has 40% and S has 20% of the remaining 60%, that is 12%. The other
        // 48% fall through to EnergyRule.
        if (sen >= 2.0f) {
            if (R(0, 100) < 40) {
                h.PressButtonU();
                return;
            }
            if (R(0, 100) < 20) {
                h.PressButtonS();
                return;
            }
        } else if (sen == 1.0f) {
            if (R(0, 100) < 10) {
                h.PressButtonS();
                return;
            }
        }
        EnergyRule(10.0f);
    } else if (h.isAnyState({HeroState::b, HeroState::bb})) {
        if (h.UName == UnitName::Assassin) h.PressButtonA();
        else h.PressButtonB();
    } else if (h.isAnyState({HeroState::a, HeroState::aa, HeroState::aaa, HeroState::aaaa})) {
        // Continuing a combo needs 30 energy, against 10 for opening one, so a hero low on energy
        // lets the chain end.
        EnergyRule(30.0f);
    }
}

void AI::EnergyRule(float threshold) {
    Hero& h = *unit;
    // Below the threshold neither button is pressed and no number is drawn; otherwise B gets 30%
    // and A 70%.
    if (h.attribute.get(ATTR::EN) < threshold) return;
    if (R(0, 100) < 30) h.PressButtonB();
    else h.PressButtonA();
}

bool AI::RandomJump() {
    // a is 0 to 14 and b is 0 to 99, so b < a holds in 7% of cases on average. Both are drawn
    // before the IsProtect test, which keeps the number of draws fixed.
    const int a = R(0, 15);
    const int b = R(0, 100);
    Hero& h = *unit;
    if (b >= a || h.attribute.get(ATTR::IsProtect) != 0.0f) return false;
    if (h.isAnyState({HeroState::idle, HeroState::run})) h.PressButtonJ();
    // True even when the state allowed no jump: the caller then ends its decision without a press.
    return true;
}

bool AI::BlockAI() {
    Hero& h = *unit;
    Unit* e = UnitOf(enemy.get());
    if (h.isState(HeroState::block) || !e || !e->isAttackState()) return false;
    const bool soldier = e->unitType == eUnitType::soldier;
    // An attacking neutral soldier is blocked every time, without a draw.
    if (soldier && e->camp == eCamp::neutral) {
        h.PressButtonG();
        return true;
    }
    // The chance averages 24.5% against other soldiers (a from 0 to 49) and 9.5% against the rest
    // (a from 0 to 19).
    const int a = R(0, soldier ? 50 : 20);
    const int b = R(0, 100);
    if (b >= a) return false;
    h.PressButtonG();
    return true;
}

// The result tells whether a block was really released; GoToEnemyFirst ends its decision on that.
bool AI::UnBlock_AI() {
    Hero& h = *unit;
    if (!h.isAnyState({HeroState::block, HeroState::blockB})) return false;
    h.ReleaseButtonG();
    return true;
}

void AI::WaitEnergyMove() {
    Hero& h = *unit;
    if (!h.isAttackState() && h.attribute.get(ATTR::EN) < 100.0f) {
        // A drawn direction is kept until waitEnergyTime runs out, then a new one is drawn. The
        // timer call below also runs when the hero attacks or has 100 energy.
        if (waitEnergyTime <= 0.0f) {
            waitEnergyTime = 0.6f;
            RandomWaitMove();
        }
        PushNormalised(waitMoveDirect);
    }
    MyTimer::isTimeOver(waitEnergyTime);
}

void AI::RandomWaitMove() {
    // Three of four draws mean standing still. Otherwise both axes range from -4 to 4, and their
    // size is lost when the stick push normalises them.
    if (R(0, 4) != 0) {
        waitMoveDirect = {};
        return;
    }
    const int x = R(-4, 5);
    const int y = R(-4, 5);
    waitMoveDirect = {static_cast<float>(x), static_cast<float>(y)};
}

//-----------------------------------------------------------------------------
// [SECTION] Collecting
//-----------------------------------------------------------------------------

bool AI::FindBuff() {
    Hero& h = *unit;
    const float hpMax = h.HPMax();
    // A maximum of 0 gives rate 0, which counts as badly hurt and avoids the division.
    const float rate = hpMax != 0.0f ? MyFloat::GetNew(h.attribute.get(ATTR::HP) / hpMax, 2) : 0.0f;
    if (rate > 0.5f) return false;
    if (SceneObject* t = targetBuff.get()) {
        const BuffPoint* point = t->getComponent<BuffPoint>();
        if (point && point->IsReady() && point->buffType == BuffPoint::BuffPointType::HP) {
            const Vec3 p = t->transform().position();
            const Vec3 me = Position();
            const float dx = p.x - me.x;
            const float dz = p.z - me.z;
            // A target more than 6 away, with full depth here, is kept but not walked to, so the
            // hero goes on with other tasks.
            if (std::sqrt(dx * dx + dz * dz) > 6.0f) return false;
            return WalkAlongPath(p);
        }
        targetBuff = nullptr;
    }
    return R(0, 100) < 50 && FindPathToBuff(static_cast<int>(BuffPoint::BuffPointType::HP));
}

bool AI::FindPathToBuff(int kind) {
    if (!targetBuff) {
        // Takes the first ready point of the kind in list order, not the nearest. The list is the
        // copy made in onFirstFrame.
        for (const platform::Ref<SceneObject>& b : buffs) {
            const BuffPoint* point = b ? b->getComponent<BuffPoint>() : nullptr;
            if (point && static_cast<int>(point->buffType) == kind && point->IsReady()) {
                targetBuff = b;
                break;
            }
        }
        if (!targetBuff) return false;
    }
    WalkAlongPath(targetBuff->transform().position());
    return true;
}

bool AI::FindPathToItem() {
    const ChestItem* item = targetItem ? targetItem->getComponent<ChestItem>() : nullptr;
    if (!item || item->isRemove) targetItem = GetClosestItemTransform();
    if (!targetItem) return false;
    // The walk's result is ignored, so a known item ends the decision even without a path.
    // FindPathToMobaItem returns that result instead, which lets the hero go on to fight when the
    // item cannot be reached.
    WalkAlongPath(targetItem->transform().position());
    return true;
}

bool AI::FindPathToMobaItem() {
    const Item_Drop* item = targetItem ? targetItem->getComponent<Item_Drop>() : nullptr;
    if (!item || item->isRemove) targetItem = GetClosestMobaItemTransform();
    if (!targetItem) return false;
    return WalkAlongPath(targetItem->transform().position());
}

namespace {

// The nearest ready, untaken pickup of `items` by flat distance, ties to the lower index, when
// nearer than 3; from the last entry to the first.
template <class Pickup>
SceneObject* ClosestPickup(const std::vector<platform::Ref<Pickup>>& items, Vec3 me) {
    SceneObject* best = nullptr;
    float bestDistance = 0.0f;
    for (std::size_t i = items.size(); i-- > 0;) {
        const Pickup* p = items[i].get();
        if (!p || !p->isReady || p->isRemove) continue;
        const float d = FlatDistance(p->transform().position(), me);
        if (!best || d <= bestDistance) {
            best = &p->sceneObject();
            bestDistance = d;
        }
    }
    // The limit is on flat distance: a pickup straight behind at depth 5 counts as 2.5 and
    // qualifies, one 3 to the side does not.
    return best && bestDistance < 3.0f ? best : nullptr;
}

} // namespace

SceneObject* AI::GetClosestItemTransform() { return bm ? ClosestPickup(bm->chestItems, Position()) : nullptr; }

SceneObject* AI::GetClosestMobaItemTransform() { return bm ? ClosestPickup(bm->drop_items, Position()) : nullptr; }

//-----------------------------------------------------------------------------
// [SECTION] Mode tasks
//-----------------------------------------------------------------------------

bool AI::GoToBall() {
    if (bm->isRoundEnd) return false;
    const Soccer* ball = bm->soccer.get();
    if (!ball) return false;
    FindPathToTarget(ball->sceneObject());
    // Without a second corner the ball still counts as handled, so the caller releases a block;
    // GoToWagon answers false in the same case.
    if (path.corners.size() < 2) return true;
    SteerAlongPath();
    if (Distance3(transform().localPosition(), ball->transform().localPosition()) < 2.0f) AttackAI();
    return true;
}

bool AI::GoToWagon() {
    const Wagon* wagon = bm->isLeftPushWagon ? bm->wagon_L.get() : bm->wagon_R.get();
    if (!wagon) return false;
    FindPathToTarget(wagon->sceneObject());
    if (path.corners.size() < 2) return false;
    // Within 1 of the wagon the stick is released, so the hero stops beside it.
    if (Distance3(Position(), wagon->transform().position()) <= 1.0f) unit->ReleaseJoyStick();
    else SteerAlongPath();
    return true;
}

void AI::GoToCenter() {
    if (const SceneObject* point = bm->mobaBigChestPoint.get()) WalkTo(point->transform().position());
}

void AI::BackToRebornPos() { WalkTo(unit->RebornPos); }

//-----------------------------------------------------------------------------
// [SECTION] Movement
//-----------------------------------------------------------------------------

void AI::WalkTo(Vec3 point) {
    if (Distance3(Position(), point) <= 1.0f) {
        // The stick is released only in the run state, so arriving does not disturb another
        // action.
        if (unit->isState(HeroState::run)) unit->ReleaseJoyStick();
        return;
    }
    WalkAlongPath(point);
}

bool AI::WalkAlongPath(Vec3 point) {
    CalculatePath(point);
    if (path.corners.size() < 2) return false;
    SteerAlongPath();
    return true;
}

bool AI::CalculatePath(Vec3 point) {
    const platform::nav::NavMeshAgent* a = agent.get();
    if (!a) {
        path.corners.clear();
        return false;
    }
    return a->calculatePath(point, path);
}

void AI::SteerAlongPath() {
    // Callers must have checked that path has at least two corners, or this reads past the end.
    const Vec3 c = path.corners[1];
    const Vec3 me = Position();
    // Depth is halved as in FlatDistance: a corner 6 to the right and 16 deep gives (6, 8), length
    // 10 and a stick of (0.6, 0.8).
    const Vec2 d{c.x - me.x, (c.z - me.z) * 0.5f};
    const float len = d.length();
    unit->PushJoyStick(len > 0.00001f ? Vec2{d.x / len, d.y / len} : Vec2{});
}

void AI::PushNormalised(Vec2 v) {
    const float len = v.length();
    unit->PushJoyStick(len > 0.00001f ? Vec2{v.x / len, v.y / len} : Vec2{});
}

// Truncated, so a maximum of 1003 gives 250 and a hero with exactly 250 left is not yet below it.
int AI::QuarterHP() const { return MyFloat::truncateToInt32(unit->HPMax() * 0.25f); }

Vec3 AI::Position() const { return transform().position(); }
