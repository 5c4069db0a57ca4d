// The attacker's side of a hit: the record an attack string becomes, the hero's damage and critical
// chance, the reach of the striking part against every unit's body, the rewards of a hit, persistent
// attacks, area attacks and hitting the ball.
#include "fighters/Hero.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/FieldObjects.h"
#include "battle/StepParts.h"
#include "fighters/AttackString.h"
#include "fighters/HeroCompanions.h"
#include "fighters/Posture.h"
#include "framework/core/MyFloat.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StepMeter.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// Null for an empty reference as well as for an object without a Unit, so callers need one test.
Unit* unitOf(const platform::Ref<platform::SceneObject>& o) { return o ? o->getComponent<Unit>() : nullptr; }

// Both ranges include their ends, so ranges that just touch, such as 1 to 2 and 2 to 3, overlap.
// The inverted range that GetAttackRangeX returns for a missing part overlaps no finite range.
bool overlaps(std::pair<float, float> ab, std::pair<float, float> cd) {
    return !(ab.first > cd.second || ab.second < cd.first);
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Records
//-----------------------------------------------------------------------------

float Hero::GetDMG() {
    const Attributes& a = attribute;
    // Integer division: 29 soldiers make 2 full tens, and the 9 left over add nothing yet.
    const float soldierTens = static_cast<float>(KillSoldierCount / 10);
    // Level 1 gets no per-level part. With base 100, level 5, 10 per level and 2 talent points the
    // sum is 100 + 4 * 12 = 148. A Kill_DMG of 3 with 2 kills and 29 soldiers adds 6 + 6, giving
    // 160.
    return MyFloat::GetNew(a.get(ATTR::Dmg_Base) +
                               (a.get(ATTR::Level) - 1.0f) * (a.get(ATTR::Dmg_BasePerLv) + a.get(ATTR::PvePoint_Dmg)) +
                               a.get(ATTR::Dmg_Combo_Add) + a.get(ATTR::Kill_DMG) * static_cast<float>(KillCount) +
                               a.get(ATTR::Kill_DMG) * soldierTens,
                           2);
}

int Hero::GetCriticalChance() {
    const Attributes& a = attribute;
    // In percent, with the fraction cut off before the blade's bonus: 10 + 0.5 * 5 combo is 12.5,
    // so 12, and 27 with the blade. No upper limit is applied here.
    int c = MyFloat::truncateToInt32(a.get(ATTR::CriticalChance) + a.get(ATTR::Combo_Critical) * a.get(ATTR::Combo));
    if (a.get(ATTR::equip_blade3_critical) > 0.0f) c += 15;
    return c;
}

AttackAttribute Hero::GetAttackAttribute(const std::string& str, PosturePlusType t) {
    AttackAttribute aa;
    aa.postType = t;
    const std::optional<AttackString> s = ParseAttackString(str);
    if (!s) return aa;  // no attacker: the record strikes nothing
    if (!attackPartObject.contains(s->part)) {
        platform::log(sceneObject().name() + " has no attack part " + std::to_string(static_cast<int>(s->part)) +
                      " for \"" + str + "\"");
        return aa;
    }
    // Set after both checks have passed, because a record without an attacker is the sign by which
    // AttackEnemy recognises a refused string.
    aa.attacker = &sceneObject();
    // A Direction of zero counts as right.
    aa.direct = MyFloat::truncateToInt32(attribute.get(ATTR::Direction)) < 0 ? eDirection::left : eDirection::right;
    aa.baseDmg = GetDMG();
    // Percent becomes a factor, 150 to 1.5, as do the critical damage and the hit speed below.
    aa.baseDmgPer = static_cast<float>(s->damagePercent) / 100.0f;
    aa.criticalChance = static_cast<float>(GetCriticalChance());
    aa.criticalDmgPer = attribute.get(ATTR::CriticalDmgPer) / 100.0f;
    aa.attackPartName = s->part;
    aa.hitLevel = s->hitLevel;
    aa.hitSpd = static_cast<float>(s->hitSpeedPercent) / 100.0f;
    aa.attackHitPauseFrame = s->hitPauseFrames;
    return aa;
}

void Hero::GetSEN(int p, bool isSkillUltimateProjectile) {
    const bool half = isSkillUltimateProjectile || isAnyState({HeroState::skill, HeroState::ultimate});
    // Skills, ultimates and their projectiles earn less than half of what other attacks do: for p
    // 10 that is 5 instead of 12.5, before the combo factor.
    const float k = half ? 0.5f : 1.25f;
    const Combo* c = getComponent<Combo>();
    const float plus = c ? c->GetSENPlus() : 1.0f;
    SafeChangeAttribute(ATTR::SEN, k * static_cast<float>(p) * plus);
}

void Hero::AttackGetHP() {
    // The HP test keeps a hero that has already died from being healed above zero.
    if (attribute.get(ATTR::equip_blade3_blood) > 0.0f && attribute.get(ATTR::HP) > 0.0f)
        SafeChangeAttribute(ATTR::HP, 10.0f);
}

//-----------------------------------------------------------------------------
// [SECTION] Reach
//-----------------------------------------------------------------------------

std::pair<float, float> Hero::GetAttackRangeX(AttackPart name) {
    const auto it = attackPartObject.find(name);
    const platform::MeshRenderer* mr = it != attackPartObject.end() && it->second
                                           ? it->second->getComponent<platform::MeshRenderer>()
                                           : nullptr;
    // A part the hero lacks reaches nothing.
    if (!mr) return {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    // World bounds follow the part as it is posed now, so the reach changes along the clip. A
    // center at x 3 with an extent of 0.5 reaches from 2.5 to 3.5.
    const platform::Bounds b = mr->worldBounds();
    return {b.center.x - b.extents.x, b.center.x + b.extents.x};
}

Hero::AttackResult Hero::AttackEnemyResult(platform::SceneObject& obj, const AttackAttribute& aa) {
    Unit* u = obj.getComponent<Unit>();
    if (!u || u->isDead) return AttackResult::notHit;
    // During a persistent attack a unit already on the list is reported as hadHit before its
    // distance is looked at, so it is struck once per persistent attack.
    if (!PersistentAtkEvtString.empty()) {
        for (const platform::Ref<platform::SceneObject>& t : PersistentAttackTargetsList)
            if (t.get() == &obj) return AttackResult::hadHit;
    }
    const float dz = std::fabs(transform().position().z - obj.transform().position().z);
    // All three tests must let the unit through: the ranges meet in x, the depth distance is at
    // most VerticalAtkRng, and the unit is in neither of the two flyover states.
    if (!overlaps(GetAttackRangeX(aa.attackPartName), u->GetBodyRangeX()) ||
        dz > attribute.get(ATTR::VerticalAtkRng) || u->isState(HeroState::flyBOver) ||
        u->isState(HeroState::flyFOver))
        return AttackResult::notHit;
    return AttackResult::Hit;
}

Hero::AttackResult Hero::GetAllAttackResult(const AttackAttribute& aa, const std::vector<platform::Ref<platform::SceneObject>>& list) {
    const Unit* attacker = unitOf(aa.attacker);
    const eCamp own = attacker ? attacker->camp : camp;
    // One hit decides the result for the whole list. Without a hit it is the result of the last
    // enemy looked at, so hadHit is returned if that one was on the persistent list. Units hit are
    // appended to HitEnemyList, which the caller has to empty first.
    AttackResult last = AttackResult::notHit;
    bool any = false;
    for (const platform::Ref<platform::SceneObject>& o : list) {
        Unit* u = unitOf(o);
        if (!u || u->camp == own) continue;
        last = AttackEnemyResult(*o, aa);
        if (last == AttackResult::Hit) {
            HitEnemyList.push_back(o);
            any = true;
        }
    }
    return any ? AttackResult::Hit : last;
}

bool Hero::isClash(platform::SceneObject& obj, const AttackAttribute& aa) {
    Unit* u = obj.getComponent<Unit>();
    if (!u) return false;
    const float theirs = u->attribute.get(ATTR::Direction);
    // Units facing the same way cannot clash.
    if (MyFloat::truncateToInt32(theirs) == MyFloat::truncateToInt32(attribute.get(ATTR::Direction))) return false;
    const float dz = std::fabs(transform().localPosition().z - obj.transform().localPosition().z);
    return overlaps(GetAttackRangeX(aa.attackPartName), u->GetBodyRangeX()) && dz <= attribute.get(ATTR::VerticalAtkRng);
}

//-----------------------------------------------------------------------------
// [SECTION] Attacks
//-----------------------------------------------------------------------------

Hero::AttackResult Hero::AttackEnemy(const AttackAttribute& aa) {
    const platform::StepMeter::Section metered(stepPart::hits);
    // Leaves before anything else is touched, so HitEnemyList still holds the victims of the
    // attack before.
    if (!aa.attacker) return result = AttackResult::noAttack;  // a refused attack string
    // The ball is handled apart from the units: hitting it changes neither the result nor the
    // combo.
    HitSoccer(aa);
    HitEnemyList.clear();
    result = AttackResult::notHit;
    BattleManager* m = bm.get();
    if (!m) return result;
    result = GetAllAttackResult(aa, m->allUnit);
    if (result == AttackResult::Hit) {
        // Set once for the attack, however many units it hits.
        AttackHitPauseFrame = aa.attackHitPauseFrame;
        shakeCameraIfMine(aa);
    }
    const bool adventure = BattlePlayersInfo::Instance()->gameMode == GameMode::Adventure;
    const std::vector<platform::Ref<platform::SceneObject>> targets = HitEnemyList;  // OnHit may start another attack
    for (const platform::Ref<platform::SceneObject>& o : targets) {
        Unit* u = unitOf(o);
        if (!u) continue;
        // The attacker recovers HP, EN and armor for each victim whose OnHit reports a hit; other
        // outcomes give nothing.
        if (u->OnHit(aa) == OnHitResult::hit) {
            SafeChangeAttribute(ATTR::HP, attribute.get(ATTR::AtkRecoverHP));
            SafeChangeAttribute(ATTR::EN, attribute.get(ATTR::AtkRecoverEN));
            SafeChangeAttribute(ATTR::Armor, attribute.get(ATTR::AtkRecoverAM));
            if (adventure) addElementHit(*o, aa);
        }
        // Recorded whatever OnHit answered, so a unit that withstood the strike is not tried again
        // by the same persistent attack.
        if (!PersistentAtkEvtString.empty()) PersistentAttackTargetsList.push_back(o);
    }
    // One rank per attack, not per victim.
    if (!targets.empty())
        if (Combo* c = getComponent<Combo>()) c->AddRank();
    return result;
}

void Hero::addElementHit(platform::SceneObject& victim, const AttackAttribute& aa) {
    const Unit* attacker = unitOf(aa.attacker);
    // The element comes from the hero named in the record; if that unit is no hero, this hero's is
    // used. The cast relies on unitType being checked first.
    const Hero* from = attacker && attacker->unitType == eUnitType::hero ? static_cast<const Hero*>(attacker) : this;
    ElementManager* em = victim.getComponent<ElementManager>();
    if (!em) return;
    if (aa.postType == PosturePlusType::u) em->AddElement(from->element_u, aa.postType);
    else if (aa.postType == PosturePlusType::s) em->AddElement(from->element_s, aa.postType);
    const Unit* u = victim.getComponent<Unit>();
    // Comes after the element was added, so a victim killed by this hit keeps none.
    if (u && u->isDead) em->DieToRemoveAll();
}

void Hero::HitSoccer(const AttackAttribute& aa) {
    BattleManager* m = bm.get();
    Soccer* ball = m ? m->soccer.get() : nullptr;
    if (!ball || !ball->sceneObject().isActiveInTree()) return;
    // A persistent attack kicks the ball once; Event_Persistent clears the flag for the next.
    if (!PersistentAtkEvtString.empty() && hasHitSoccer) return;
    const std::pair<float, float> ab = GetAttackRangeX(aa.attackPartName);
    const platform::Vec3 bp = ball->transform().position();
    const platform::Vec3 hp = transform().position();
    // The ball counts as one unit wide: at x 5 it is reached between 4.5 and 5.5.
    if (ab.second < bp.x - 0.5f || ab.first > bp.x + 0.5f || std::fabs(hp.z - bp.z) > attribute.get(ATTR::VerticalAtkRng))
        return;
    OnHitParticle(aa, bp);
    ball->HitSoccer(bp.x - hp.x, bp.z - hp.z, aa);
    if (!PersistentAtkEvtString.empty()) hasHitSoccer = true;
}

void Hero::PersistentAttack() {
    // Leaving the attack states ends the attack, whether or not its clip sent an ending event.
    if (!isAttackState()) {
        PersistentAtkEvtString.clear();  // the persistent attack ends with its state
        return;
    }
    if (PersistentAtkEvtString.empty()) return;
    // Works on a copy so that the bonus does not pile up: a stored 0.8 with a bonus of 0.15 gives
    // 0.95 at every strike, not 1.10 at the second.
    AttackAttribute aa = PersistentAttackAttribute;
    if (Posture* p = posture())
        aa.baseDmgPer = MyFloat::GetNew(aa.baseDmgPer + p->PassiveAddDmgPer(aa.postType), 2);
    AttackEnemy(aa);
}

void Hero::AOE_Attack(int dmg) {
    BattleManager* m = bm.get();
    if (!m) return;
    // Strikes the opposing camp's list; a hero of neither camp hits nobody.
    if (camp == eCamp::rightCamp) CalculateAOEHit(m->leftCampUnit, dmg);
    else if (camp == eCamp::leftCamp) CalculateAOEHit(m->rightCampUnit, dmg);
}

void Hero::CalculateAOEHit(const std::vector<platform::Ref<platform::SceneObject>>& list, int dmg) {
    const std::pair<float, float> own = GetBodyRangeX();
    // The area is the hero's own body widened by 1 on both sides, so a body from 2 to 3 reaches
    // from 1 to 4. No striking part is measured.
    const std::pair<float, float> reach{own.first - 1.0f, own.second + 1.0f};
    const std::string str = "N0P" + std::to_string(dmg) + "H4S50";
    const std::vector<platform::Ref<platform::SceneObject>> units = list;  // a hit may change the lists
    for (const platform::Ref<platform::SceneObject>& o : units) {
        Unit* u = unitOf(o);
        if (!u) continue;
        const float dz = std::fabs(transform().localPosition().z - o->transform().localPosition().z);
        if (!overlaps(reach, u->GetBodyRangeX()) || dz > attribute.get(ATTR::VerticalAtkRng)) continue;
        // Built anew for each unit, so a change in the hero's attributes during one hit counts for
        // the next. The hit goes straight to OnHit, without the recovery, combo rank and victim
        // list of AttackEnemy.
        AttackAttribute aa = GetAttackAttribute(str, PosturePlusType::none);
        aa.isSkillOrUltimateProjectile = false;
        u->OnHit(aa);
    }
}
