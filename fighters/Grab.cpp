// Grabs: finding the victim (heroes first; a unit that is not a hero is struck instead), binding it
// to the grabber, keeping it on the grabber while carried, the grab's damage record, the area
// damage of a throw, and putting the victim down.
#include "fighters/Hero.h"

#include "battle/BattleManager.h"
#include "fighters/Posture.h"
#include "framework/core/MyFloat.h"
#include "framework/data/TextTable.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMeshAgent.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

// An empty reference and an object without a Unit both give null, so callers need one test.
Unit* unitOf(const platform::Ref<platform::SceneObject>& o) { return o ? o->getComponent<Unit>() : nullptr; }
float cut2(float f) { return MyFloat::GetNew(f, 2); }

// The grab names, each the state the victim plays while carried.
bool isGrabName(const std::string& s) { return s == "Hulk_ab" || s == "Hulk_aab" || s == "Hulk_ultimate"; }

std::optional<std::int32_t> decimal(std::string_view s) {
    // Refuses signs and spaces before parsing, because from_chars alone would accept a leading
    // minus.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Catches numbers too large for 32 bits, such as 3000000000.
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Grabs
//-----------------------------------------------------------------------------

AttackAttribute Hero::GetGrabAttackAttribute(const std::string& str) {
    AttackAttribute aa;
    // The text is a move name and a percentage, separated by a colon; a third part is accepted but
    // not read. The parts are views into str.
    const std::vector<std::string_view> parts = tables::split(str, ":");
    const std::optional<PosturePlusType> move = parts.empty() ? std::nullopt : enumFromName<PosturePlusType>(parts[0]);
    const std::optional<std::int32_t> percent = parts.size() >= 2 ? decimal(parts[1]) : std::nullopt;
    if (parts.size() > 3 || !move || !percent) {
        platform::log("grab attack string \"" + str + "\" refused");
        return aa;  // no attacker: strikes nothing
    }
    // Runs after the checks, so a refused string does not reach the posture.
    if (Posture* p = posture()) p->Call(parts[0], std::string(parts[1]));
    aa.attacker = &sceneObject();
    aa.baseDmg = GetDMG();
    // A percentage of 150 becomes the factor 1.5; the critical damage below is scaled the same
    // way.
    aa.baseDmgPer = static_cast<float>(*percent) / 100.0f;
    aa.criticalChance = static_cast<float>(GetCriticalChance());
    aa.criticalDmgPer = attribute.get(ATTR::CriticalDmgPer) / 100.0f;
    aa.postType = *move;
    aa.direct = eDirection{0};  // a grab's strike has no facing
    return aa;
}

void Hero::GrabEnemy(const std::string& str) {
    // The name is later appended to "Trigger_" and compared in grabRefuses, so unknown names stop
    // here.
    if (!isGrabName(str)) {
        platform::log("grab \"" + str + "\" refused: not a grab name");
        return;
    }
    BattleManager* m = bm.get();
    if (!m) return;
    // Taking a hero ends the search. The calls below would otherwise clear GrabbedUnit and search
    // on.
    if (CalculateGrabUnits(m->allHero, str)) return;
    // Each list is searched on its own, so one grab can strike a soldier, a tower, a neutral
    // soldier and a chest of the lists named here.
    if (camp == eCamp::rightCamp) {
        CalculateGrabUnits(m->leftSoldiers, str);
        CalculateGrabUnits(m->leftTowers, str);
    } else if (camp == eCamp::leftCamp) {
        CalculateGrabUnits(m->rightSoldiers, str);
        CalculateGrabUnits(m->rightTowers, str);
    } else {
        return;
    }
    CalculateGrabUnits(m->neutralSoldiers, str);
    CalculateGrabUnits(m->moba_chests, str);
}

// A hero that this grab cannot take.
bool Hero::grabRefuses(Hero& victim, const std::string& str) {
    using S = HeroState;
    const bool iAmHulk = sceneObject().name() == "Hulk";
    if (victim.attribute.get(ATTR::IsImmune) == 1.0f) return true;
    // These two moves also refuse protected and already carried victims; the ultimate gets past
    // this test.
    if (iAmHulk && isAnyState({S::ab, S::aab}) &&
        (victim.attribute.get(ATTR::IsProtect) == 1.0f || victim.isAnyState({S::Hulk_ab, S::Hulk_aab, S::Hulk_ultimate})))
        return true;
    if (victim.isAnyState({S::flyBOver, S::flyFOver, S::dodgeB, S::dodgeF})) return true;
    if (victim.sceneObject().name() == "Hulk" && victim.isAnyState({S::ultimate, S::ab, S::aab})) return true;
    // A victim carried by ab or aab can be taken over by the ultimate alone.
    if (victim.isAnyState({S::Hulk_ab, S::Hulk_aab}) && str != "Hulk_ultimate") return true;
    // A jumper is out of reach only while isJumpHigh holds, which UpdateJumpHeight sets above a
    // height of 0.6; at 0.5 he can be grabbed.
    return victim.isAnyState({S::jumpa, S::jumpUp, S::jumpDown}) && victim.isJumpHigh;
}

bool Hero::CalculateGrabUnits(const UnitList& list, const std::string& str) {
    // Cleared at the start, so a search without a victim does not leave the previous one in place.
    GrabbedUnit = nullptr;
    const UnitList units = list;  // a struck unit may leave the lists
    for (const platform::Ref<platform::SceneObject>& o : units) {
        Unit* u = unitOf(o);
        if (!u || u->camp == camp || u->attribute.get(ATTR::HP) <= 0.0f) continue;
        const std::pair<float, float> hand = GetAttackRangeX(AttackPart::HandL);
        const std::pair<float, float> theirs = u->GetBodyRangeX();
        const float a = cut2(hand.first), b = cut2(hand.second);
        // The body is widened by half a unit on both sides: one spanning 2.0 to 3.0 counts as 1.5
        // to 3.5, so a hand from 3.4 to 3.8 still reaches it.
        const float c = cut2(theirs.first) - 0.5f, d = cut2(theirs.second) + 0.5f;
        const float dz = cut2(std::fabs(transform().position().z - o->transform().position().z));
        if (a > d || b < c || dz > attribute.get(ATTR::VerticalAtkRng)) continue;
        if (u->unitType != eUnitType::hero) {
            int p = 0;
            // The figure depends on the grab name and goes into the attack string after the P; a
            // grabber with another name gets 0.
            if (sceneObject().name() == "Hulk")
                p = str == "Hulk_ab" ? 200 : str == "Hulk_aab" ? 300 : str == "Hulk_ultimate" ? 400 : 0;
            AttackAttribute aa = GetAttackAttribute("N2P" + std::to_string(p) + "H1S50", PosturePlusType::none);
            aa.isSkillOrUltimateProjectile = false;
            u->OnHit(aa);
            return true;  // one unit per list; "Bool_grab" keeps its value
        }
        Hero* victim = o->getComponent<Hero>();
        // A refusal does not end the search; the next hero in the list may still be taken.
        if (!victim || grabRefuses(*victim, str)) continue;
        if (platform::Transform* r = victim->root()) {
            // Puts a victim caught in a low jump back to ground height, keeping the sideways
            // offsets.
            const platform::Vec3 lp = r->localPosition();
            r->setLocalPosition({lp.x, 0.0f, lp.z});
        }
        // UpdateLyingTime works on this value while the victim is in a carried state, and lets him
        // rise when it runs out.
        if (str == "Hulk_ultimate") victim->LyingTime = 5.0f;
        // The victim's carried state has the name of the grab, so the trigger is built from it.
        victim->SetTrigger("Trigger_" + str);
        victim->OnGrabbed(*this);
        GrabbedUnit = victim;
        break;
    }
    // Reached with a hero taken or with nothing found, so a failed search also switches the flag
    // off.
    SetBool("Bool_grab", static_cast<bool>(GrabbedUnit));
    return static_cast<bool>(GrabbedUnit);
}

void Hero::teleportTo(platform::Vec3 p) {
    platform::nav::NavMeshAgent* nav = agent();
    // The flag is on just while the position is written; a hero without an agent is simply moved.
    if (nav) nav->updatePosition = true;
    transform().setPosition(p);
    if (nav) nav->updatePosition = false;  // the agent's next move starts from here
}

void Hero::OnGrabbed(Hero& u) {
    // Stored before moving, because UpdateGrabbedPos follows this reference. The victim also takes
    // over the grabber's facing.
    GrabUnit = &u;
    SetDirection(MyFloat::truncateToInt32(u.attribute.get(ATTR::Direction)));
    teleportTo(u.transform().position());
}

void Hero::UpdateGrabbedPos() {
    if (!isGrabbed) return;
    // If the grabber is gone the victim stays at his last position.
    if (Hero* g = GrabUnit.get()) teleportTo(g->transform().position());
}

void Hero::PosAfterGrabbed() {
    // The carry animation moves the skeleton away from the object's origin. Moving the object to
    // the pelvis x lets the victim go on from where he is seen; without that bone his own x is
    // kept.
    const platform::Transform* pelvis = transform().find("Root/Bip001/Bip001 Pelvis");
    const float x = cut2(pelvis ? pelvis->position().x : transform().position().x);
    teleportTo({x, 0.0f, cut2(transform().position().z)});
}

void Hero::GrabEndDieOrIdle() {
    // Expects HP to stop at exactly 0. A living victim is left as he is.
    if (attribute.get(ATTR::HP) == 0.0f) Die();
}

void Hero::GrabAttackAoe(int dmg, platform::SceneObject* exceptUnit) {
    BattleManager* m = bm.get();
    if (!m) return;
    // The opposing side is chosen by camp; the three lists below are struck whatever the camp.
    // Nothing is compared across lists, so a unit in two of them would be hit twice.
    if (camp == eCamp::rightCamp) CalculateGrabAOEDmg(m->leftCampUnit, dmg, exceptUnit);
    else if (camp == eCamp::leftCamp) CalculateGrabAOEDmg(m->rightCampUnit, dmg, exceptUnit);
    CalculateGrabAOEDmg(m->neutralSoldiers, dmg, exceptUnit);
    CalculateGrabAOEDmg(m->bosses, dmg, exceptUnit);
    CalculateGrabAOEDmg(m->moba_chests, dmg, exceptUnit);
}

void Hero::CalculateGrabAOEDmg(const UnitList& list, int dmg, platform::SceneObject* exceptUnit) {
    const std::pair<float, float> own = GetBodyRangeX();
    // One unit is added on both sides: a body from 4 to 5 reaches from 3 to 6.
    const std::pair<float, float> reach{own.first - 1.0f, own.second + 1.0f};
    const std::string str = "N0P" + std::to_string(dmg) + "H4S50";
    // Works on a copy, since a hit may change the battle's lists during the loop.
    const UnitList units = list;
    for (auto it = units.rbegin(); it != units.rend(); ++it) {
        Unit* u = unitOf(*it);
        if (!u || it->get() == exceptUnit) continue;
        const std::pair<float, float> theirs = u->GetBodyRangeX();
        const float dz = std::fabs(transform().localPosition().z - (*it)->transform().localPosition().z);
        if (theirs.first > reach.second || theirs.second < reach.first || dz > attribute.get(ATTR::VerticalAtkRng)) continue;
        // Built anew for each target, so nothing one hit does to the record carries over to the
        // next.
        AttackAttribute aa = GetAttackAttribute(str, PosturePlusType::none);
        aa.isSkillOrUltimateProjectile = false;
        u->OnHit(aa);
    }
}
