/*
 * Turns the events of animation clips into changes of the hero on the same object. The constructor
 * binds event names to handlers; each handler looks up the hero or its companion components afresh
 * and does nothing where one it needs is absent. Attack events become an AttackAttribute that goes
 * to Hero::AttackEnemy, or is stored on the hero for Hero::PersistentAttack to strike with again.
 * Movement events write the hero's tmpDirection, flags and timers. The class has no fields of its
 * own, so whatever lasts from one event to the next lives on the hero, its Posture or its shadow
 * manager.
 */
#include "fighters/AnimatorEvent.h"

#include "battle/Effects.h"
#include "battle/PickUpWeapon.h"
#include "battle/SoundSource.h"
#include "fighters/Damage.h"
#include "fighters/Hero.h"
#include "fighters/HeroCompanions.h"
#include "fighters/Posture.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MyFloat.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/TextTable.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <charconv>
#include <string_view>
#include <vector>

// The text is the key by which a clip event finds its handler, so it has to match the event name
// in the clip. A handler added to the class needs a line here as well, or clips cannot reach it.
AnimatorEvent::AnimatorEvent() {
    handleEvent("Event_Attack", &AnimatorEvent::Event_Attack);
    handleEvent("Event_Persistent", &AnimatorEvent::Event_Persistent);
    handleEvent("Event_AOE", &AnimatorEvent::Event_AOE);
    handleEvent("Event_PistolShot", &AnimatorEvent::Event_PistolShot);
    handleEvent("Event_Grab", &AnimatorEvent::Event_Grab);
    handleEvent("Event_GrabAttack", &AnimatorEvent::Event_GrabAttack);
    handleEvent("Event_GrabMove", &AnimatorEvent::Event_GrabMove);
    handleEvent("Event_GrabEnd", &AnimatorEvent::Event_GrabEnd);
    handleEvent("Event_GrabbedEnd", &AnimatorEvent::Event_GrabbedEnd);
    handleEvent("Event_CostEN", &AnimatorEvent::Event_CostEN);
    handleEvent("Event_CostSEN", &AnimatorEvent::Event_CostSEN);
    handleEvent("Event_ResetTrigger", &AnimatorEvent::Event_ResetTrigger);
    handleEvent("Event_Direction", &AnimatorEvent::Event_Direction);
    handleEvent("Event_AttackDirection", &AnimatorEvent::Event_AttackDirection);
    handleEvent("Event_Forward", &AnimatorEvent::Event_Forward);
    handleEvent("Event_FallBack", &AnimatorEvent::Event_FallBack);
    handleEvent("Event_Dodge", &AnimatorEvent::Event_Dodge);
    handleEvent("Event_SkillMove", &AnimatorEvent::Event_SkillMove);
    handleEvent("Event_UltimateMove", &AnimatorEvent::Event_UltimateMove);
    handleEvent("Event_JumpUp", &AnimatorEvent::Event_JumpUp);
    handleEvent("Event_JumpDown", &AnimatorEvent::Event_JumpDown);
    handleEvent("Event_JumpOver", &AnimatorEvent::Event_JumpOver);
    handleEvent("Event_Fly", &AnimatorEvent::Event_Fly);
    handleEvent("Event_FlyOver", &AnimatorEvent::Event_FlyOver);
    handleEvent("Event_BodyFall", &AnimatorEvent::Event_BodyFall);
    handleEvent("Event_LyingDirect", &AnimatorEvent::Event_LyingDirect);
    handleEvent("Event_RiseDirect", &AnimatorEvent::Event_RiseDirect);
    handleEvent("Event_IdleOrDie", &AnimatorEvent::Event_IdleOrDie);
    handleEvent("Event_RiseOrDie", &AnimatorEvent::Event_RiseOrDie);
    handleEvent("Event_StunStar", &AnimatorEvent::Event_StunStar);
    handleEvent("Event_Protect", &AnimatorEvent::Event_Protect);
    handleEvent("Event_ShadowTime", &AnimatorEvent::Event_ShadowTime);
    handleEvent("Event_Particle", &AnimatorEvent::Event_Particle);
    handleEvent("Event_RemoveParticle", &AnimatorEvent::Event_RemoveParticle);
    // This handler and the three bound after it have empty bodies, so their events are accepted
    // and change nothing.
    handleEvent("Event_Remove", &AnimatorEvent::Event_Remove);
    handleEvent("Event_PickUp", &AnimatorEvent::Event_PickUp);
    handleEvent("Event_NextAttack", &AnimatorEvent::Event_NextAttack);
    handleEvent("Event_Trail", &AnimatorEvent::Event_Trail);
}

// Null on an object without a Hero, which is why the handlers test the result before using it.
Hero* AnimatorEvent::hero() const { return getComponent<Hero>(); }

//-----------------------------------------------------------------------------
// Attacks
//-----------------------------------------------------------------------------

void AnimatorEvent::ProcessAttackEventString(const std::string& str, PosturePlusType t) {
    // An empty string means no attack. The posture type t travels in the record and later decides
    // the passive bonus and, in adventure mode, the element given to the victim.
    if (str.empty()) return;
    if (Hero* h = hero()) ProcessAttackAttribute(h->GetAttackAttribute(str, t));
}

// Takes the record by value because the passive bonus is added to it. A record of 80 percent holds
// 0.8; with a passive bonus of 0.15 the hero strikes with 0.95.
void AnimatorEvent::ProcessAttackAttribute(AttackAttribute aa) {
    Hero* h = hero();
    if (!h) return;
    if (Posture* p = getComponent<Posture>())
        aa.baseDmgPer = MyFloat::GetNew(aa.baseDmgPer + p->PassiveAddDmgPer(aa.postType), 2);
    h->AttackEnemy(aa);
}

// Text with exactly one colon is a move set call, "name:argument", and goes to Posture. All other
// text, including text with two colons, is treated as a plain attack string without a posture
// type.
void AnimatorEvent::Event_Attack(const std::string& str) {
    const std::vector<std::string_view> parts = tables::split(str, ":");
    if (parts.size() == 2) {
        if (Posture* p = getComponent<Posture>()) p->Call(parts[0], std::string(parts[1]));
        return;
    }
    ProcessAttackEventString(str, PosturePlusType::none);
}

// Starts a persistent attack. The victim list and the ball flag are emptied first, so units and
// the ball struck by an earlier persistent attack can be struck again by this one.
void AnimatorEvent::Event_Persistent(const std::string& str) {
    Hero* h = hero();
    if (!h) return;
    h->PersistentAttackTargetsList.clear();
    h->hasHitSoccer = false;
    const std::vector<std::string_view> parts = tables::split(str, ":");
    if (parts.size() == 2) {
        // The part before the colon has to name a posture type other than none, because it tags
        // the stored record as well as choosing the call.
        const std::optional<PosturePlusType> t = enumFromName<PosturePlusType>(parts[0]);
        if (!t || *t == PosturePlusType::none) {
            platform::log("move set has no call " + std::string(parts[0]));
            return;
        }
        const std::string argument(parts[1]);
        // The stored string doubles as the switch of the persistent attack: while it is not empty,
        // AttackEnemy records its victims and PersistentAttack keeps striking. The record is kept
        // without the passive bonus, which PersistentAttack adds at each strike. Both fields are
        // set before Call, so the call already runs with the persistent attack in force.
        h->PersistentAtkEvtString = argument;
        h->PersistentAttackAttribute = h->GetAttackAttribute(argument, *t);
        if (Posture* p = getComponent<Posture>()) p->Call(parts[0], argument);
        return;
    }
    // An empty string switches the persistent attack off, and the old record then stays behind
    // unused.
    h->PersistentAtkEvtString = str;
    if (!str.empty()) h->PersistentAttackAttribute = h->GetAttackAttribute(str, PosturePlusType::none);
}

void AnimatorEvent::Event_AOE(std::int32_t i) {
    if (Hero* h = hero()) h->AOE_Attack(i);
}

void AnimatorEvent::Event_PistolShot() {
    Hero* h = hero();
    if (!h) return;
    const float direction = h->attribute.get(ATTR::Direction);
    // Without the pistol bone the shot starts from the hero's own position.
    const platform::Transform* bone = h->transform().find("Root/Bone_Pistol");
    const platform::Vec3 muzzle = bone ? bone->position() : h->transform().position();
    // The bullet starts 0.4 in front of the muzzle and is turned to the facing side. With
    // Direction -1 and a muzzle at x 2.0 it starts at 1.6, turned by -90 degrees about y.
    const platform::Vec3 at{muzzle.x + direction * 0.4f, muzzle.y, muzzle.z};
    const platform::Quat turn = platform::Quat::euler({0.0f, direction * 90.0f, 0.0f});
    if (platform::SceneObject* o = AssetBundleLoader::Instance()->GetPrefab("BulletSmallFire", at, turn)) {
        Projectile* bullet = o->getComponent<Projectile>();
        if (!bullet) bullet = o->addComponent<Projectile>();
        bullet->aa = h->GetAttackAttribute("N0P100H1S50", PosturePlusType::none);
        // Replaces the damage that GetAttackAttribute took from the hero's level and kills, so it
        // has to follow that call. The critical values of the hero stay in the record.
        bullet->aa.baseDmg = 100.0f;
        bullet->speed = 8.0f;
        bullet->SetProjectileScale(0.5f);
        bullet->camp = h->camp;
        h->bullets.emplace_back(bullet);
    }
    // A shot costs one point of durability if a weapon is held, even when no bullet could be
    // created. At zero the weapon is dropped.
    PickUpWeapon* weapon = h->weapon_pick ? h->weapon_pick->getComponent<PickUpWeapon>() : nullptr;
    if (!weapon) return;
    --weapon->Durability;
    if (weapon->Durability <= 0) h->DropWeapon();
}

void AnimatorEvent::Event_Grab(const std::string& str) {
    if (Hero* h = hero()) h->GrabEnemy(str);
}

void AnimatorEvent::Event_GrabAttack(const std::string& str) {
    Hero* h = hero();
    // Grab damage skips OnHit and is taken from the victim's HP directly. It is dealt before the
    // text is split, so a string that fails the later checks has still done its damage.
    if (!h || !h->GrabbedUnit) return;  // the grab was released already
    Hero& victim = *h->GrabbedUnit;
    const AttackAttribute aa = h->GetGrabAttackAttribute(str);
    const DefendAttribute da = victim.GetDefendAttribute();
    const int dmg = Damage::CalculateGrabDamage(aa, da);
    victim.SafeChangeAttribute(ATTR::HP, -static_cast<float>(dmg), &h->sceneObject(), false);
    // Both counters take the full calculated damage: a grab worth 80 counts 80 even if the victim
    // had 30 HP left.
    h->DPSCount += static_cast<float>(dmg);
    victim.GetDPSCountTaken += static_cast<float>(dmg);
    const std::vector<std::string_view> parts = tables::split(str, ":");
    if (parts.size() < 2) {
        platform::log("grab attack without a damage percent: " + str);
        return;
    }
    Posture* p = getComponent<Posture>();
    // A failed call ends the handler here, without the area hit and without a combo rank.
    if (!p || !p->Call(parts[0], std::string(parts[1]))) return;
    // The third part counts by its presence alone; the percent for the area hit is the second
    // part, the same text that went to Call. For "x:50:y" that is 50.
    if (parts.size() == 3) {
        std::int32_t percent = 0;
        const std::string_view n = parts[1];
        const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), percent);
        // The whole text has to be the number: "50x" parses as 50 but leaves a rest, so it is
        // refused.
        if (ec != std::errc{} || end != n.data() + n.size()) {
            platform::log("grab attack percent is no integer: " + str);
            return;
        }
        h->GrabAttackAoe(percent, &victim.sceneObject());
    }
    if (Combo* c = getComponent<Combo>()) c->AddRank();
}

void AnimatorEvent::Event_GrabMove(std::int32_t i) {
    Hero* h = hero();
    // 1 holds the grabbed unit and 0 lets it go; other values are ignored. The same flag of
    // Posture is written by Event_UltimateMove, so the later of the two events decides.
    if (!h || (i != 0 && i != 1) || !h->GrabbedUnit) return;
    h->GrabbedUnit->isGrabbed = i == 1;
    if (Posture* p = getComponent<Posture>()) p->isUltimate_Move = i == 1;
}

void AnimatorEvent::Event_GrabEnd() {
    if (Hero* h = hero()) {
        h->PosAfterGrabbed();
        h->GrabEndDieOrIdle();
    }
}

void AnimatorEvent::Event_GrabbedEnd() {
    Hero* h = hero();
    // Runs on the grabbed hero's own component. One without HP keeps its LyingTime, the same rule
    // as in Event_FlyOver.
    if (h && h->attribute.get(ATTR::HP) > 0.0f) h->LyingTime = 1.5f;
}

//-----------------------------------------------------------------------------
// Costs and triggers
//-----------------------------------------------------------------------------

void AnimatorEvent::Event_CostEN(std::int32_t i) {
    Hero* h = hero();
    if (!h) return;
    h->LeftOrRight();
    h->SetEnemyHitCountZero();
    h->CostEN(i);
}

// The argument is the cost class: 0 and 1 take one SENCount and count as a skill, 2 takes two and
// counts as an ultimate.
void AnimatorEvent::Event_CostSEN(std::int32_t i) {
    Hero* h = hero();
    if (!h) return;
    h->LeftOrRight();
    Attributes& a = h->attribute;
    if ((i == 0 || i == 1) && a.get(ATTR::SENCount) > 0.0f) {
        a.set(ATTR::SENCount, a.get(ATTR::SENCount) - 1.0f);
        ++h->SkillCount;
    } else if (i == 2 && a.get(ATTR::SENCount) > 1.0f) {
        a.set(ATTR::SENCount, a.get(ATTR::SENCount) - 2.0f);
        ++h->UltimateCount;
    }
    // The equipment and talent bonuses grow with the argument, so 0 gives nothing although it
    // costs one SENCount. For 2 the crown gives 300 HP, and the ring and the hunter talent give 40
    // armor each, 80 together.
    const float fi = static_cast<float>(i);
    if (a.get(ATTR::equip_crown3) > 0.0f) h->SafeChangeAttribute(ATTR::HP, fi * 150.0f);
    if (a.get(ATTR::equip_ring3) > 0.0f) h->SafeChangeAttribute(ATTR::Armor, fi * 20.0f);
    if (a.get(ATTR::talent_hunter) > 0.0f) h->SafeChangeAttribute(ATTR::Armor, fi * 20.0f);
}

void AnimatorEvent::Event_ResetTrigger() {
    Hero* h = hero();
    Posture* p = getComponent<Posture>();
    if (!h || !p) return;
    // The counters run upward and are ready at their maximum. The test is for equality, so it
    // relies on the counter stopping at exactly that value. Clearing the trigger and restarting
    // the counter go together for the move that was ready; the other is left alone.
    if (p->Skill_CD == p->Skill_CD_max) {
        h->ResetTrigger("Trigger_skill");
        p->Skill_CD = 0.0f;
    }
    if (p->Ultimate_CD == p->Ultimate_CD_max) {
        h->ResetTrigger("Trigger_ultimate");
        p->Ultimate_CD = 0.0f;
    }
}

//-----------------------------------------------------------------------------
// Movement
//-----------------------------------------------------------------------------

void AnimatorEvent::Event_Direction() {
    if (Hero* h = hero()) h->LeftOrRight();
}

void AnimatorEvent::Event_AttackDirection() {
    // Lets the stick steer an attack along the battlefield's depth: a stick y of 0.5 gives 0.75.
    // Event_Forward with speed 0 clears it again.
    if (Hero* h = hero()) h->tmpDirection.attackForward.y = MyFloat::GetNew(h->tmpDirection.joyStick.y * 1.5f, 2);
}

void AnimatorEvent::Event_Forward(std::int32_t spd) {
    Hero* h = hero();
    if (!h) return;
    // A stick held to either side lengthens the push by a fifth, except in a skill or an ultimate.
    // Speed 500 facing right gives 500 / 250 = 2.0, or 2.4 with the stick held; facing left the
    // sign turns.
    float factor = 1.0f;
    if (h->tmpDirection.joyStick.x != 0.0f && !h->isState(HeroState::ultimate))
        factor = h->isState(HeroState::skill) ? 1.0f : 1.2f;
    const float x = MyFloat::GetNew(factor * (h->attribute.get(ATTR::Direction) * static_cast<float>(spd)) / 250.0f, 2);
    h->tmpDirection.attackForward.x = x;
    // Speed 0 is how a clip ends the push, so the depth part set by Event_AttackDirection has to
    // stop with it.
    if (x == 0.0f) h->tmpDirection.attackForward.y = 0.0f;
}

void AnimatorEvent::Event_FallBack(std::int32_t i) {
    Hero* h = hero();
    if (!h) return;
    // 1 starts the knock-back and drops the weapon, 0 ends it, and other values start it with the
    // weapon kept.
    if (i == 1) {
        h->isFallBackTime = true;
        (void)platform::Random::range(1, 3);  // unused; keeps every client's draws in step
        h->DropWeapon();
    } else if (i == 0) {
        h->isFallBackTime = false;
    } else {
        h->isFallBackTime = true;
    }
}

void AnimatorEvent::Event_Dodge() {
    Hero* h = hero();
    if (!h) return;
    const float s = h->attribute.get(ATTR::DodgeSpd);
    const float k = MyFloat::GetNew(s / 35.0f, 2);
    // Scales the stored vector in place, so each dodge needs a fresh one before this event. With
    // DodgeSpd 70 the factor is 2; a second event on the same vector would make it 4. Speed 0
    // clears the vector and turns the shadows off.
    h->tmpDirection.dodge = h->tmpDirection.dodge * k;
    if (HeroShadowManager* sm = getComponent<HeroShadowManager>()) {
        sm->isShadowTime = s > 0.0f;
        if (s > 0.0f) sm->type = HeroShadowManager::HeroShadowType::dodge;
    }
    h->OnDodge();
}

void AnimatorEvent::Event_SkillMove(std::int32_t i) {
    Posture* p = getComponent<Posture>();
    if (p && (i == 0 || i == 1)) p->isSkill_Move = i == 1;
}

void AnimatorEvent::Event_UltimateMove(std::int32_t i) {
    Posture* p = getComponent<Posture>();
    if (p && (i == 0 || i == 1)) p->isUltimate_Move = i == 1;
}

void AnimatorEvent::Event_JumpUp() {
    Hero* h = hero();
    if (!h) return;
    h->JumpUpTime = 0.0f;
    h->isJumpUp = true;
    if (Posture* p = getComponent<Posture>()) p->ResetJumpAttackCount();
    Dust("Dust_JumpUp");
}

void AnimatorEvent::Event_JumpDown() {
    Hero* h = hero();
    // Counts only while a jump is rising, so a repeated or stray event does not restart
    // JumpDownTime.
    if (!h || !h->isJumpUp) return;
    h->isJumpUp = false;
    h->JumpDownTime = 0.0f;
}

void AnimatorEvent::Event_JumpOver() { Dust("Dust_JumpOver"); }

void AnimatorEvent::Event_Fly() {
    if (Hero* h = hero()) h->FlyTime = 0.0f;
}

// The camera shake of the own hero belongs to the battle camera, which is not here yet.
void AnimatorEvent::Event_FlyOver() {
    Hero* h = hero();
    if (!h) return;
    if (h->attribute.get(ATTR::HP) > 0.0f) h->LyingTime = 1.5f;
    Dust("Dust");
}

void AnimatorEvent::Event_BodyFall() {
    Hero* h = hero();
    if (!h) return;
    const platform::Transform* bip = h->transform().find("Root/Bip001");
    const platform::Vec3 w = h->transform().position();
    // The dust follows the x of the body's bone, which can lie away from the root, but takes
    // height and depth from the hero's own position.
    const platform::Vec3 at{bip ? bip->position().x : w.x, w.y, w.z};
    (void)ParticleManager::Create("Dust_Slam", at);
}

void AnimatorEvent::Event_LyingDirect(std::int32_t i) {
    Hero* h = hero();
    if (!h) return;
    h->DropWeapon();
    // Zero here, then 1.5 from Event_FlyOver or Event_GrabbedEnd if the hero is still alive.
    h->LyingTime = 0.0f;
    h->LyingDirect = i;
}

void AnimatorEvent::Event_RiseDirect() {
    if (Hero* h = hero()) h->SetRiseDirection();
}

void AnimatorEvent::Event_IdleOrDie() {
    Hero* h = hero();
    if (!h) return;
    // Triggers left over from the previous state are cleared so that they cannot start an attack
    // from the next one.
    h->ResetAllAttackTrigger();
    if (HeroShadowManager* sm = getComponent<HeroShadowManager>()) sm->isShadowTime = false;
    if (h->attribute.get(ATTR::HP) <= 0.0f) {
        // Int_HP is a flag for the state machine, 0 for dead and 1 for alive, not the amount of
        // HP.
        h->SetInteger("Int_HP", 0);
        return;
    }
    h->SetInteger("Int_hitLevel", h->hitLevel);
    h->SetInteger("Int_HP", 1);
}

void AnimatorEvent::Event_RiseOrDie() {
    Hero* h = hero();
    if (!h) return;
    h->ResetAllAttackTrigger();
    if (HeroShadowManager* sm = getComponent<HeroShadowManager>()) sm->isShadowTime = false;
}

void AnimatorEvent::Event_StunStar() {
    if (Hero* h = hero()) h->ShowStunStar();
}

void AnimatorEvent::Event_Protect() {
    if (BuffManager* b = getComponent<BuffManager>()) b->GetBuff("Buff_Protect");
}

void AnimatorEvent::Event_ShadowTime(std::int32_t i) {
    HeroShadowManager* sm = getComponent<HeroShadowManager>();
    if (!sm) return;
    if (i == 0) {
        sm->isShadowTime = false;
    } else if (i == 1) {
        sm->isShadowTime = true;
        sm->type = HeroShadowManager::HeroShadowType::ultimate;
    }
}

void AnimatorEvent::Event_Particle(const std::string& str) {
    // The text has to be the name of a hero state; others are logged and create nothing.
    if (!enumFromName<HeroState>(str)) return platform::log("no hero state " + str);
    ParticleManager::CreateParticle(str, &transform());
}

void AnimatorEvent::Event_RemoveParticle(const std::string& str) {
    if (UnitParticleManager* upm = getComponent<UnitParticleManager>()) upm->RemoveParticle(str);
}

void AnimatorEvent::Dust(const char* name) {
    Hero* h = hero();
    // The alpha has to be exactly 1, so a hero that is even slightly faded raises no dust.
    if (!h || h->MeshAlpha != 1.0f) return;
    platform::SceneObject* dust = ParticleManager::Create(name, h->transform().localPosition());
    if (!dust) return;
    // The volume is read from the player's settings for each new dust object, so a changed setting
    // takes effect with the next one.
    if (SoundSource* s = dust->getComponent<SoundSource>())
        s->volume = PlayerPrefsManager::GetFloat(PlayerPrefsType::Sound, 1.0f);
}
