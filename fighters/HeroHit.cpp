// The victim's side of a hit on a hero: ignored, dodged, blocked (normal or perfect) or taken, in a
// fixed order; the damage through the formula, the statistics and assists, super armour, and the
// stagger or flight that follows. Also the hero's defence and the combo credit of an attacking hero.
#include "fighters/Hero.h"

#include "battle/BattleManager.h"
#include "battle/BattlePresenter.h"
#include "battle/Effects.h"
#include "battle/SoundSource.h"
#include "battle/StepParts.h"
#include "fighters/Damage.h"
#include "fighters/HeroCompanions.h"
#include "fighters/Posture.h"
#include "framework/core/MyFloat.h"
#include "framework/core/PlayerPrefsManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StepMeter.h"

#include <cmath>

namespace {

// An empty reference gives null, so a hit without an attacker passes through the code below as one
// from no unit.
Unit* unitOf(const platform::Ref<platform::SceneObject>& o) { return o ? o->getComponent<Unit>() : nullptr; }
// Null for soldiers, towers and no attacker alike; callers use it to ask whether a hero struck.
Hero* heroOf(Unit* u) { return u && u->unitType == eUnitType::hero ? dynamic_cast<Hero*>(u) : nullptr; }
int trunc(float f) { return MyFloat::truncateToInt32(f); }

void addTech(Hero& h, Combo::eTech t) {
    if (Combo* c = h.getComponent<Combo>()) c->AddTech(t);
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Receiving hits
//-----------------------------------------------------------------------------

DefendAttribute Hero::GetDefendAttribute() {
    const Attributes& a = attribute;
    DefendAttribute da;
    da.hitter = &sceneObject();
    da.direct = trunc(a.get(ATTR::Direction)) < 0 ? eDirection::left : eDirection::right;
    const float comboDef = (a.get(ATTR::equip_armor3_combo) > 0.0f ? 2.0f : 0.0f) + a.get(ATTR::ComboDef);
    // Level 1 adds nothing. Def_Base 10 at level 5, with 2 per level and 1 from the talent, gives
    // 10 + 4 * 3 = 22; a combo of 3 at 2 each adds 6, and 60 coins add 2, as 60 / 25 is cut to a
    // whole number: 30 in all.
    da.baseDef = MyFloat::GetNew(a.get(ATTR::Def_Base) +
                                     (a.get(ATTR::Level) - 1.0f) * (a.get(ATTR::Def_BasePerLv) + a.get(ATTR::PvePoint_Def)) +
                                     comboDef * a.get(ATTR::Combo) +
                                     static_cast<float>(trunc(a.get(ATTR::Coin_High_Def) / 25.0f)),
                                 2);
    return da;
}

void Hero::hitEffect(const char* name) {
    const platform::Vec3 at = transform().localPosition() + platform::Vec3{0.0f, 1.2f, -0.1f};
    // Creation may yield nothing, and an effect may carry no sound; both are accepted, since the
    // hit must go on without them.
    platform::SceneObject* e = ParticleManager::Create(name, at);
    if (!e) return;
    if (auto* s = e->getComponent<SoundSource>()) s->volume = PlayerPrefsManager::GetFloat(PlayerPrefsType::Sound, 1.0f);
}

// The attack is taken by value because its hitLevel may be raised for this victim alone. The order
// of the tests matters: each return decides which counters, rewards and costs the hit still
// produces.
OnHitResult Hero::OnHit(AttackAttribute aa) {
    const platform::StepMeter::Section metered(stepPart::hits);
    using S = HeroState;
    // Returns before any counter, so these hits leave no trace in the statistics.
    if (isDead || attribute.get(ATTR::IsImmune) == 1.0f || isHide ||
        isAnyState({S::Hulk_ab, S::Hulk_aab, S::Hulk_ultimate, S::flyFOver, S::flyBOver, S::die}))
        return OnHitResult::nohit;
    // Level 4 sends FlyOrHit into its flight branch, whatever level the attack had.
    if (isAnyState({S::flyF, S::flyB, S::flyFastF, S::flyFastB})) aa.hitLevel = 4;  // hit in the air: fly again
    Hero* attacker = heroOf(unitOf(aa.attacker));
    if (isAnyState({S::jumpUp, S::jumpDown}) && isJumpHigh && attacker) {
        // Only another hero's air attack reaches a high jumper. Soldiers and towers are not
        // heroes, so their hits skip this test and go on.
        if (!attacker->isState(S::jumpa)) {
            ++JumpOverHitCount;  // a high jump clears the ground attacks of heroes
            return OnHitResult::nohit;
        }
        ++JumpHitCount;
    }
    ++HitCount;
    if (isAnyState({S::dodgeB, S::dodgeF})) {
        // Opens the window for a counterattack: attackerBonuses checks and clears it when this
        // hero next lands a hit on another.
        countAttackTime = 1.0f;
        if (Posture* p = posture()) p->DodgeSucceedReward();
        ++GuardCount;
        return OnHitResult::nohit;
    }
    if (isAnyState({S::block, S::blockB})) {
        countAttackTime = 1.0f;
        attribute.set(ATTR::BlockDMG_Time, 2.0f);
        // A guard that does not hold falls through to the ordinary hit below, with full damage and
        // stagger.
        if (holdsBlock(aa)) {
            takeBlockedHit(aa);
            return OnHitResult::hit;
        }
    }
    // Read before takeDamage lowers the energy, so it tells whether the hero was already exhausted
    // when struck.
    isWeak = attribute.get(ATTR::EN) <= 0.0f;
    int d = Damage::CalculateActualDamage(aa, GetDefendAttribute());
    if (attacker) d = attackerBonuses(*attacker, aa, d);
    // Adds 3 percent of the victim's maximum health while it has armour: 1050 gives 31.5, cut to
    // 31.
    if (attacker && attacker->attribute.get(ATTR::equip_hammer3_armor) > 0.0f && attribute.get(ATTR::Armor) > 0.0f)
        d += trunc(0.03f * HPMax());
    // Comes after the bonuses, so protection halves those too; whole-number division makes 31 into
    // 15.
    if (attribute.get(ATTR::IsProtect) == 1.0f) d /= 2;
    takeDamage(aa, d);
    // Health is read again after the damage. Only a survivor may keep its stance; a dead hero goes
    // on to FlyOrHit so that its fall is played.
    if (attribute.get(ATTR::HP) > 0.0f) {
        if (armourOrStateKeepsStance(aa, d)) return OnHitResult::hit;
    } else {
        if (attacker) creditKill(*attacker);
        // Counted for any killer, while the kill credit above needs a hero.
        ++DieCount;
    }
    FlyOrHit(aa);
    return OnHitResult::hit;
}

// A block holds against an attacker facing the hero, and only with energy left.
bool Hero::holdsBlock(const AttackAttribute& aa) {
    // The product is negative when the strike travels against the hero's facing: one moving right
    // meets a hero looking left.
    return static_cast<int>(aa.direct) * trunc(attribute.get(ATTR::Direction)) < 0 && attribute.get(ATTR::EN) > 0.0f;
}

void Hero::takeBlockedHit(const AttackAttribute& aa) {
    hitShakeTime = 0.2f;
    tmpDirection.fallBack = {aa.hitSpd * static_cast<float>(static_cast<int>(aa.direct)), 0.0f};
    isFallBackTime = true;
    fallBackFrame = 18;
    blockBackFrame = 18;  // the guard is pushed back for 18 steps
    const float hpMax = HPMax();
    const float enMax = ENMax();
    ResetRecoverENCD();
    // The change is negative, so a held block shortens the wait for the next dodge.
    SafeChangeAttribute(ATTR::DodgeCD, -attribute.get(ATTR::BlockDodgeCD));
    const Unit* from = unitOf(aa.attacker);
    const bool tower = from && from->unitType == eUnitType::tower;
    // A block is perfect while blockFrameCount is at most 10 plus the talent's bonus. A tower's
    // shot is graded normal however well it is timed.
    if (tower || blockFrameCount > trunc(attribute.get(ATTR::PvePoint_EasyBlock) + 10.0f)) {
        blockQuality = 2;
        // The cost follows the share of health the hit would take: 60 damage against 600 health
        // and 100 energy gives -2 * 10 = -20, then -30 after the 1.5 below at moba_lv_g 0, or -18
        // with the shield. A negative ReduceBlockEN lowers it.
        float c = -2.0f * (aa.baseDmgPer * aa.baseDmg / hpMax * enMax + attribute.get(ATTR::ReduceBlockEN));
        // If reductions outweigh the damage, c is no longer negative and is skipped, so a normal
        // block does not hand out energy.
        if (c < 0.0f && attribute.get(ATTR::IsProtect) == 0.0f) {
            c *= 1.5f * (1.0f - 0.1f * attribute.get(ATTR::moba_lv_g));
            SafeChangeAttribute(ATTR::EN, attribute.get(ATTR::equip_shield3_en) > 0.0f ? 0.6f * c : c);
        }
        hitEffect("particle_hit_armor_halo");
    } else {
        blockQuality = 1;
        PerfectBlock();
        hitEffect("particle_hit_halo_perfect_block");
    }
    if (Posture* p = posture()) p->BlockSucceedReward();
    ++GuardCount;
    // Played only from the plain guard; a hero already in the recoil state is not sent into it
    // again.
    if (isState(HeroState::block) && attribute.get(ATTR::IsProtect) == 0.0f) {
        ResetTrigger("Trigger_blockB");
        SetTrigger("Trigger_blockB");
    }
}

// The combo techniques and talent bonuses a hero attacker earns with this hit.
int Hero::attackerBonuses(Hero& attacker, const AttackAttribute& aa, int d) {
    const float talent = attacker.attribute.get(ATTR::talent_tachi_counter);
    const int talentBonus = talent > 0.0f ? trunc(talent * attacker.attribute.get(ATTR::Dmg_Base)) : 0;
    // Striking a hero in the middle of its own attack earns the counter technique and the talent's
    // damage.
    if (isAttackState()) {
        addTech(attacker, Combo::eTech::counter);
        d += talentBonus;
    }
    // Equal directions mean a strike from behind; it earns the technique but no extra damage.
    if (static_cast<int>(aa.direct) == trunc(attribute.get(ATTR::Direction))) addTech(attacker, Combo::eTech::backAtk);
    if (d > 0 && attacker.countAttackTime > 0.0f) {
        // Cleared on use, so one dodge or block pays for one counterattack. This bonus and the one
        // above can both apply to the same hit.
        attacker.countAttackTime = 0.0f;
        addTech(attacker, Combo::eTech::cntAtk);
        d += talentBonus;
    }
    if (aa.postType == PosturePlusType::u && attacker.getComponent<Posture_Sickle>()) {
        const BuffManager* b = getComponent<BuffManager>();
        // Looks for the curse laid by this very attacker; another hero's curse does not count.
        const Buff* curse = b ? b->GetAttackerBuff(&attacker.sceneObject(), BuffName::Debuff_Sickle_Curse) : nullptr;
        // One more than the health left, so the cut to a whole number still exceeds it: 80.5
        // becomes 81.
        if (curse && curse->buffLayerCount == 1) d = trunc(attribute.get(ATTR::HP) + 1.0f);  // the cursed ultimate kills
    }
    return d;
}

void Hero::takeDamage(const AttackAttribute& aa, int d) {
    const float df = static_cast<float>(d);
    // The statistics take the whole damage, even where it is more than the health that was left.
    GetDPSCountTaken += df;
    Hero* attacker = heroOf(unitOf(aa.attacker));
    if (!attacker) {
        SafeChangeAttribute(ATTR::HP, -df, aa.attacker.get(), false);
    } else {
        attacker->DPSCount += df;
        SafeChangeAttribute(ATTR::HP, -df, aa.attacker.get(), aa.isSkillOrUltimateProjectile);
        // The uid joins the list only when the map has no entry for it, so repeated hits do not
        // list it twice; each hit puts its assist time back to 3.
        if (!dic_uid_AssiTime.contains(attacker->uid)) list_AssiUid.push_back(attacker->uid);
        dic_uid_AssiTime[attacker->uid] = 3.0f;
        if (Posture* p = attacker->getComponent<Posture>()) p->HitEnemyReward();
    }
    SafeChangeAttribute(ATTR::EN, -static_cast<float>(aa.ENdmg));
    // On top of the hit's own energy damage, the debuff takes 20 from the victim and gives 20 to a
    // hero attacker.
    if (attribute.get(ATTR::debuff_fencer_en) > 0.0f) {
        SafeChangeAttribute(ATTR::EN, -20.0f);
        if (attacker) attacker->SafeChangeAttribute(ATTR::EN, 20.0f);
    }
    ResetRecoverENCD();
    ResetRecoverHPCD();
}

// A living hero keeps its stance under super armour, in its ultimate, and in its skill unless a hero
// in its ultimate strikes it.
bool Hero::armourOrStateKeepsStance(const AttackAttribute& aa, int d) {
    using S = HeroState;
    Hero* attacker = heroOf(unitOf(aa.attacker));
    // Tested before the loss, so the hit that uses up the last armour is still absorbed.
    if (attribute.get(ATTR::Armor) > 0.0f) {
        float k = 1.0f;
        float e = 0.0f;
        if (attacker) {
            if (attacker->isAnyState({S::b, S::bb, S::bbb, S::skill, S::ultimate})) k = 1.5f;
            if (attacker->attribute.get(ATTR::equip_hammer3_armor) > 0.0f) e = 20.0f;
        }
        // Damage 30 costs 4 * 30 * 100 / 600 = 20 armour, or 30 from an attacker in one of the
        // heavy states; the hammer adds a flat 20 and the attack its own ARM_Dmg. Under protection
        // no armour is lost.
        if (attribute.get(ATTR::IsProtect) != 1.0f)
            SafeChangeAttribute(ATTR::Armor,
                                -(e + k * 4.0f * static_cast<float>(d) * 100.0f / 600.0f + static_cast<float>(aa.ARM_Dmg)));
        if (isSelfRecoverArmor) Armor_Recover_CD = Armor_Recover_CD_Max;
        setSkinFloat("_RimToggle", 1.0f);
        ArmorEffectTime = 0.3f;
        hitEffect("particle_hit_armor_halo");
        return true;
    }
    if (isState(S::ultimate)) return true;
    return isState(S::skill) && !(attacker && attacker->isState(S::ultimate));
}

void Hero::FlyOrHit(AttackAttribute aa) {
    using S = HeroState;
    // Both state tests come before the debuff and the combo credit, so an attacker earns neither
    // from a hit that ends here.
    if (UName == UnitName::Hulk && isAnyState({S::ab, S::aab, S::ultimate})) return;
    if (isAnyState({S::Hulk_ab, S::Hulk_aab, S::Hulk_ultimate})) return;
    Unit* from = unitOf(aa.attacker);
    if (Hero* attacker = heroOf(from)) {
        if (BuffManager* b = getComponent<BuffManager>()) b->GetDebuff(*attacker);
        attacker->CalculateCombo();
    } else if (from && from->unitType == eUnitType::soldier) {
        const int r = platform::Random::range(0, 100);
        // Only the reaction is skipped, as the damage is already done. With 20 points a roll of 19
        // or less stops it.
        if (attribute.get(ATTR::PvePoint_Nohit) > static_cast<float>(r)) return;  // the talent shrugs it off
    }
    HitPauseFrame = aa.attackHitPauseFrame;
    shakeCameraIfMine(aa);
    const int direct = static_cast<int>(aa.direct);
    tmpDirection.fallBack = {aa.hitSpd * static_cast<float>(direct), 0.0f};
    // A protected survivor only lights up. Returning here sets no stagger trigger and leaves its
    // queued attacks alone.
    if (attribute.get(ATTR::HP) > 0.0f && (attribute.get(ATTR::IsProtect) > 0.0f || attribute.get(ATTR::Armor) > 0.0f)) {
        hitEffect("particle_hit_armor_halo");
        hitLightTime = 0.1f;
        setSkinFloat("_BlueToggle", 1.0f);
        return;
    }
    // Positive when the push goes the way the hero faces, as for a strike from behind: direct 1,
    // hitSpd 0.5 and facing 1 give 0.5, hence the forward fall.
    const float pushed = tmpDirection.fallBack.x * attribute.get(ATTR::Direction);
    // Any hit on a hero in one of these jump states knocks it down, even a light one.
    if (aa.hitLevel == 4 || isAnyState({S::jumpUp, S::jumpDown, S::jumpa})) {
        fallBackFrame = 42;
        if (pushed > 0.0f) SetTrigger(aa.hitSpd < 1.0f ? "Trigger_flyF" : "Trigger_flyFastF");
        else SetTrigger(aa.hitSpd < 1.0f ? "Trigger_flyB" : "Trigger_flyFastB");
    } else {
        fallBackFrame = 20;
        const int r = platform::Random::range(1, 3);
        hitShakeTime = 0.2f;
        hitLevel = aa.hitLevel;
        bool front = pushed > 0.0f;
        // Without speed there is no push to take a sign from, so the two directions are compared
        // instead.
        if (aa.hitSpd == 0.0f) front = direct == trunc(attribute.get(ATTR::Direction));
        if (pushed != 0.0f || aa.hitSpd == 0.0f) {
            SetTrigger(front ? "Trigger_hitF" : "Trigger_hitB");
            SetInteger("Int_hit", r);
        }
    }
    // Must not add hit triggers to what it clears: the one set above has to survive while queued
    // attacks are dropped.
    ResetAllAttackTrigger();
    OnHitParticle(aa, transform().position());
}

void Hero::PerfectBlock() {
    SafeChangeAttribute(ATTR::EN, 30.0f);
    if (BuffManager* b = getComponent<BuffManager>()) b->GetBuff("Buff_Protect");
    if (attribute.get(ATTR::equip_shield3_armor) > 0.0f) SafeChangeAttribute(ATTR::Armor, 50.0f);
    if (attribute.get(ATTR::equip_shield3_sen) > 0.0f) SafeChangeAttribute(ATTR::SEN, 50.0f);
    if (attribute.get(ATTR::talent_hulk) > 0.0f) SafeChangeAttribute(ATTR::Armor, 25.0f);
}

// Called on the attacker by FlyOrHit: its own combo grows, and so does that of nearby teammates.
void Hero::CalculateCombo() {
    if (Combo* c = getComponent<Combo>()) c->SelfCombo();
    BattleManager* m = bm.get();
    if (!m || (camp != eCamp::leftCamp && camp != eCamp::rightCamp)) return;
    const UnitList& mates = camp == eCamp::rightCamp ? m->rightCampHero : m->leftCampHero;
    const platform::Vec3 me = transform().localPosition();
    for (const platform::Ref<platform::SceneObject>& o : mates) {
        // Skips emptied references and the hero itself, which was already credited above.
        if (!o || o.get() == &sceneObject()) continue;
        const platform::Vec3 p = o->transform().localPosition();
        // The area is a box, not a circle: a teammate 4 away in x and 9 in z counts, one 6 away in
        // x does not.
        if (std::fabs(p.x - me.x) <= 5.0f && std::fabs(p.z - me.z) <= 10.0f)
            if (Combo* c = o->getComponent<Combo>()) c->TeamCombo();
    }
}

void Hero::creditKill(Hero& attacker) {
    ++attacker.KillCount;
    // The announcement needs a manager and a presenter; the kill and the assists are counted
    // without them.
    if (BattleManager* m = bm.get())
        if (BattlePresenter* view = m->Presenter())
            view->HeroKilled(std::string(toString(attacker.UName)), std::string(toString(UName)),
                             attacker.camp == m->MyHeroCamp);
    CalculateAssiCount(attacker);
}

void Hero::shakeCameraIfMine(const AttackAttribute& aa) {
    BattleManager* m = bm.get();
    // The camera shakes only when the player's own hero gave or received the hit.
    if (!m || !m->MyHero || (m->MyHero.get() != aa.attacker.get() && m->MyHero.get() != &sceneObject())) return;
    if (BattlePresenter* view = m->Presenter()) view->HitShake();
}


// Area damage skips the formula: dmg comes off as given. It has no direction or hit level, so the
// side of the fall is worked out from positions at the end.
void Hero::AOEOnHit(platform::SceneObject* attackerObject, int dmg) {
    using S = HeroState;
    if (isDead || attribute.get(ATTR::IsImmune) == 1.0f || isAnyState({S::die, S::riseB, S::riseF, S::flyBOver, S::flyFOver}))
        return;
    ++HitCount;
    if (isAnyState({S::dodgeB, S::dodgeF})) {
        if (Posture* p = posture()) p->DodgeSucceedReward();
        ++GuardCount;
        platform::log("GuardCount++");
        return;
    }
    // Unlike holdsBlock, this asks for neither facing nor energy, and the block costs nothing.
    if (isAnyState({S::block, S::blockB}) && attribute.get(ATTR::IsProtect) == 0.0f) return;  // fully blocked
    Hero* attacker = attackerObject ? attackerObject->getComponent<Hero>() : nullptr;
    const float df = static_cast<float>(dmg);
    isWeak = attribute.get(ATTR::EN) <= 0.0f;
    SafeChangeAttribute(ATTR::HP, -df, attackerObject, false);
    // Same assist bookkeeping as in takeDamage, so area hits and direct hits share one record.
    if (attacker) {
        if (!dic_uid_AssiTime.contains(attacker->uid)) list_AssiUid.push_back(attacker->uid);
        dic_uid_AssiTime[attacker->uid] = 3.0f;
        attacker->DPSCount += df;
    }
    ResetRecoverHPCD();
    GetDPSCountTaken += df;
    const bool alive = attribute.get(ATTR::HP) > 0.0f;
    if (alive && attribute.get(ATTR::Armor) > 0.0f) {
        // Scales with the victim's health: 30 damage against a maximum of 600 takes 20 armour,
        // against 1200 only 10.
        SafeChangeAttribute(ATTR::Armor, -(df * 400.0f / HPMax()));
        setSkinFloat("_RimToggle", 1.0f);
        ArmorEffectTime = 0.2f;
        return;
    }
    // The same stance rule as in armourOrStateKeepsStance: a skill withstands the blast unless the
    // attacker is in its ultimate.
    if (alive && (isState(S::ultimate) || (isState(S::skill) && !(attacker && attacker->isState(S::ultimate))))) return;
    if (!alive) {
        if (attacker) creditKill(*attacker);
        ++DieCount;
    }
    // Placed after the returns above, so the reward is given only when neither armour nor stance
    // absorbed the blast.
    if (attacker)
        if (Posture* p = attacker->getComponent<Posture>()) p->HitEnemyReward();
    if (UName == UnitName::Hulk && isAnyState({S::ab, S::aab, S::ultimate})) return;
    if (isAnyState({S::Hulk_ab, S::Hulk_aab, S::Hulk_ultimate})) return;
    if (alive && (attribute.get(ATTR::IsProtect) > 0.0f || attribute.get(ATTR::Armor) > 0.0f)) {
        hitEffect("particle_hit_armor_halo");
        return;
    }
    // The skeleton's root bone is compared rather than the object's own position; a missing bone
    // or attacker counts as x = 0.
    const platform::Transform* ab = attackerObject ? attackerObject->transform().find("Root/Bip001") : nullptr;
    const platform::Transform* hb = transform().find("Root/Bip001");
    const float ax = ab ? ab->position().x : 0.0f;
    const float hx = hb ? hb->position().x : 0.0f;
    const bool fromLeft = ax < hx;
    // Struck from the left while facing right, or from the right while facing left, the hero is
    // hit in the back and falls forward; otherwise it falls backward.
    SetTrigger(fromLeft == (attribute.get(ATTR::Direction) == 1.0f) ? "Trigger_flyF" : "Trigger_flyB");
    tmpDirection.fallBack.x = fromLeft ? 1.0f : -1.0f;
    const std::string& n = attackerObject ? attackerObject->name() : std::string{};
    if (n == "Boxer" || n == "Captain" || n == "Alita" || n == "Monk" || n == "Hulk") hitEffect("particle_hit_impact_light");
}
