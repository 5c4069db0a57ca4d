// The hero's input operations, its energy costs and its movement of one step.
#include "fighters/Hero.h"

#include "battle/PickUpWeapon.h"

#include "battle/BattleManager.h"
#include "fighters/HeroCompanions.h"
#include "fighters/Posture.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/SkinnedMesh.h"

#include <algorithm>

using platform::Vec2;
using platform::Vec3;

namespace {

// Requests that may still be waiting in the animator. Most button presses clear the whole set
// first, so the latest press replaces the earlier ones instead of queueing behind them.
constexpr std::string_view pendingTriggers[] = {"Trigger_a", "Trigger_b", "Trigger_skill", "Trigger_ultimate",
                                                "Trigger_dodgeF", "Trigger_dodgeB", "Trigger_jump"};

} // namespace

// Drops queued input and the stun flag. FlyOrHit calls this after setting its own stagger or
// flight trigger; that works because no hit or fly trigger is in the list.
void Hero::ResetAllAttackTrigger() {
    nextAtkState.clear();
    for (std::string_view t : pendingTriggers) ResetTrigger(t);
    if (sceneObject().name() == toString(UnitName::Hulk)) ResetTrigger(toString(AllTrigger::Trigger_grabMiss));
    SetBool("Bool_stun", false);
}

// The states in which attack buttons are refused. The callers clear the pending triggers before
// asking, so a press during a stagger still wipes earlier input although it starts nothing.
bool Hero::IsHitCancelAttackTrigger() {
    return isAnyState({HeroState::hitB1, HeroState::hitB2, HeroState::hitF1, HeroState::hitF2, HeroState::flyB,
                       HeroState::flyBOver, HeroState::flyF, HeroState::flyFOver, HeroState::flyFastB,
                       HeroState::flyFastF, HeroState::stun, HeroState::Hulk_aab, HeroState::Hulk_ab,
                       HeroState::Hulk_ultimate});
}

void Hero::PressButtonA() {
    ResetAllAttackTrigger();
    if (IsHitCancelAttackTrigger()) return;
    // Only an energy of exactly 0 refuses the attack: with 1 point left it still starts, as
    // nothing is spent here.
    if (attribute.get(ATTR::EN) == 0.0f) {
        ShowNoneEN();
        return;
    }
    SetTrigger("Trigger_a");
    SetBool("Bool_block", false);
}

void Hero::PressButtonB() {
    ResetAllAttackTrigger();
    if (IsHitCancelAttackTrigger()) return;
    // Set before the energy test, so holding the button counts toward dropping a picked-up weapon
    // even when the attack itself is refused.
    isPressB = true;
    if (attribute.get(ATTR::EN) == 0.0f) {
        ShowNoneEN();
        return;
    }
    if (isAnyState({HeroState::jumpUp, HeroState::jumpDown})) {
        SetTrigger("Trigger_a");  // the attack in the air
        return;
    }
    SetTrigger("Trigger_b");
    SetBool("Bool_block", false);
}

// The skill needs one charge of special energy, the ultimate two; the charges are spent by the
// clips' own events.
void Hero::pressSpecial(float charges, std::string_view trigger) {
    ResetAllAttackTrigger();
    if (IsHitCancelAttackTrigger()) return;
    // With one charge the skill passes, since 1 < 1 is false, while the ultimate is refused, since
    // 1 < 2.
    if (attribute.get(ATTR::SENCount) < charges) {
        ShowNoneSEN();
        return;
    }
    SetTrigger(trigger);
    SetBool("Bool_block", false);
}

void Hero::PressButtonS() { pressSpecial(1.0f, "Trigger_skill"); }
void Hero::PressButtonU() { pressSpecial(2.0f, "Trigger_ultimate"); }

void Hero::ReleaseButtonB() {
    if (GetBool("Bool_charge")) SetBool("Bool_charge", false);
    isPressB = false;
    // The hold time starts again from zero, so several short presses do not add up to a weapon
    // drop.
    hasWeaponPressBtime = 0.0f;
}

void Hero::CancelButtonB() {
    SetTrigger("Trigger_idle");
    SetBool("Bool_charge", false);
}

void Hero::PressButtonG() {
    if (attribute.get(ATTR::EN) == 0.0f) return;
    SetBool("Bool_block", true);
    // 0 means that no hit has been graded during this guard yet; takeBlockedHit sets 1 for a
    // perfect block and 2 for a normal one.
    blockQuality = 0;
}

void Hero::ReleaseButtonG() { SetBool("Bool_block", false); }

void Hero::PressButtonJ() {
    // A jump starts only from standing, running or guarding. Pending requests are cleared even
    // when it is refused.
    const bool canJump = isAnyState({HeroState::run, HeroState::idle, HeroState::pistol_run, HeroState::pistol_idle,
                                     HeroState::block});
    ResetAllAttackTrigger();
    if (!canJump) return;
    SetTrigger("Trigger_jump");
    SetBool("Bool_block", false);
}

void Hero::Dodge() {
    if (attribute.get(ATTR::HP) <= 0.0f || attribute.get(ATTR::DodgeCD) > 0.0f) return;
    // The guard is lowered even if the stun or running-dodge test below then refuses the dodge; a
    // dead hero or a running cooldown leaves it up.
    SetBool("Bool_block", false);
    if (GetBool("Bool_stun") || isAnyState({HeroState::dodgeB, HeroState::dodgeF, HeroState::stun})) return;
    // The stick is copied at the press, so turning it during the dodge does not bend the path:
    // UpdateHeroPostion reads this copy while a dodge state lasts.
    tmpDirection.dodge = tmpDirection.joyStick;
    // Remembers that the dodge broke out of a hit or flight, for which OnDodge charges a longer
    // cooldown.
    isHitDodge = IsHitOrFly();
    const float facing = attribute.get(ATTR::Direction);
    std::string_view chosen;
    if (tmpDirection.joyStick.x * facing != 0.0f) {
        ResetTrigger("Trigger_dodgeF");
        chosen = "Trigger_dodgeF";  // the dodge follows the stick
    } else {
        // Facing right (1) gives {-1, 0}, so the hero moves left while still looking right.
        tmpDirection.dodge = {-facing, 0.0f};  // a step back; an up or down stick is ignored
        ResetTrigger("Trigger_dodgeF");
        chosen = "Trigger_dodgeB";
    }
    // By now both dodge triggers are cleared, so an unused one from an earlier press cannot
    // compete with the chosen one.
    ResetTrigger("Trigger_dodgeB");
    SetTrigger(chosen);
}

void Hero::OnDodge() {
    float cd = GetDodgeCDMax();
    // Escaping a hit doubles the cooldown, less a tenth for each moba_lv_d: with a cooldown of 3
    // and level 2 it is 2 * 3 * 0.8 = 4.8.
    if (isHitDodge) cd = MyFloat::GetNew(2.0f * cd * (1.0f - 0.1f * attribute.get(ATTR::moba_lv_d)), 2);
    attribute.set(ATTR::DodgeCD, cd);
    attribute.set(ATTR::DodgeDMG_Time, 2.0f);
    attribute.set(ATTR::DodgeArmor_Time, 2.0f);
    SafeChangeAttribute(ATTR::EN, attribute.get(ATTR::DodgeEN));
    attribute.set(ATTR::Coin, attribute.get(ATTR::Coin) + attribute.get(ATTR::DodgeCoin));
    if (attribute.get(ATTR::equip_boots3_dodgeDEF) > 0.0f) {
        if (BuffManager* b = getComponent<BuffManager>()) b->GetBuff("Buff_Equip_Boots3_DEF");
    }
}

float Hero::GetDodgeCDMax() const {
    // DodgeCD_Minus is a percentage: 20 off a maximum of 3 gives 2.4. At 100 the result would be
    // 0, and the floor below keeps it at 0.5.
    const float cd = (100.0f - attribute.get(ATTR::DodgeCD_Minus)) / 100.0f * attribute.get(ATTR::DodgeCD_Max);
    return std::max(0.5f, MyFloat::GetNew(cd, 2));
}

void Hero::PushJoyStick(Vec2 vec) {
    // A nearly centred stick counts as released, so tiny input does not keep the run flag on.
    if (vec.sqrLength() < 1e-10f) {
        ReleaseJoyStick();
        return;
    }
    // Stored before the state tests, so a direction held during an attack is already known when
    // the hero can steer again.
    tmpDirection.joyStick = {MyFloat::GetNew(vec.x, 2), MyFloat::GetNew(vec.y, 2)};
    if (isAttackState()) return;  // attacks keep their facing
    if (isAnyState({HeroState::flyBOver, HeroState::flyFOver})) {
        // Pushing the stick while lying on the ground is a request to get up, and does not set the
        // run flag.
        RapidRise();
        return;
    }
    if (isAnyState({HeroState::idle, HeroState::run, HeroState::pistol_run, HeroState::block, HeroState::blockB,
                    HeroState::jumpUp, HeroState::jumpDown}))
        LeftOrRight();
    // Also reached in states that do not turn the hero: the facing stays, but the wish to run is
    // recorded.
    SetBool("Bool_run", true);
}

void Hero::ReleaseJoyStick() {
    tmpDirection.joyStick = {};
    SetBool("Bool_run", false);
}

void Hero::LeftOrRight() {
    // A purely vertical stick has x = 0 and leaves the facing as it was.
    if (tmpDirection.joyStick.x > 0.0f) SetDirection(static_cast<int>(eDirection::right));
    else if (tmpDirection.joyStick.x < 0.0f) SetDirection(static_cast<int>(eDirection::left));
}

void Hero::Rise() {
    isGrabbed = false;
    SetTrigger("Trigger_rise");
    const float bonus = attribute.get(ATTR::equip_armor3_rise) > 0.0f ? 25.0f : 0.0f;
    SafeChangeAttribute(ATTR::Armor, attribute.get(ATTR::RiseArmor) + bonus);
    // Comes last because it replaces the armour just added: a boss rises with 100 whatever its
    // bonuses are.
    if (isBoss) attribute.set(ATTR::Armor, 100.0f);
}

void Hero::RapidRise() {
    if (LyingTime > 0.0f && attribute.get(ATTR::HP) > 0.0f) Rise();
}

void Hero::SetRiseDirection() {
    PosAfterGrabbed();
    // The product keeps the facing when LyingDirect is 1 and reverses it when it is -1.
    SetDirection(MyFloat::truncateToInt32(attribute.get(ATTR::Direction) * static_cast<float>(LyingDirect)));
}

void Hero::CostEN(int i) {
    // Each of the three exemptions returns before the recovery delay is restarted, so a free
    // action neither costs energy nor holds up its recovery.
    if (attribute.get(ATTR::Energetic) != 0.0f) return;
    if (isState(HeroState::jumpa) && attribute.get(ATTR::equip_boots3_jump) > 0.0f) return;
    if (attribute.get(ATTR::equip_blade3_zeroEN) > 0.0f && platform::Random::range(0, 100) <= 24) return;
    attribute.set(ATTR::EN_Recover_CD, attribute.get(ATTR::EN_Recover_CD_Max));
    SafeChangeAttribute(ATTR::EN, -static_cast<float>(i));
}

void Hero::SetEnemyHitCountZero() { count_FlyEnemyHit = count_BackEnemyHit = count_EnemyHit = 0; }

// The tips themselves are drawn by the battle screens; the cooldown keeps them to one a second.
void Hero::ShowNoneEN() {
    if (!isMyHero() || time_ShowNoneEN > 0.0f) return;
    time_ShowNoneEN = 1.0f;
    lastTip = "无精力";
}

void Hero::ShowNoneSEN() {
    if (!isMyHero() || time_ShowNoneSEN > 0.0f) return;
    time_ShowNoneSEN = 1.0f;
    lastTip = "无能量";
}

void Hero::UpdatePressBTime() {
    if (!hasPickUpWeapon || !isPressB) return;
    hasWeaponPressBtime += MyTimer::deltaTime();
    // Once the weapon is gone the first test stops the count, so one long hold drops it only once.
    if (hasWeaponPressBtime > 0.3f) DropWeapon();
}

void Hero::DropWeapon() {
    if (!hasPickUpWeapon) return;
    hasPickUpWeapon = false;
    // The pistol's mesh goes back to the weapon, laid where the hero stands: the one it lent the hero
    // (the model carries an idle "mesh_pistol" of its own under the same root).
    if (::PickUpWeapon* weapon = weapon_pick ? weapon_pick->getComponent<::PickUpWeapon>() : nullptr)
        weapon->Drop(weapon->mesh ? &weapon->mesh->transform() : transform().find("Root/mesh_pistol"),
                     transform().position());
    else if (weapon_pick)
        weapon_pick->transform().setPosition(transform().position());
    SetBool("Bool_pistol", false);
}

void Hero::PickUpWeapon(::PickUpWeapon& weapon) {
    // The pistol states are not in the list, so a hero already in one of them picks up nothing.
    if (!(attribute.get(ATTR::HP) > 0.0f) || !isAnyState({HeroState::idle, HeroState::run})) return;
    weapon.isPick = true;
    weapon_pick = &weapon.sceneObject();
    // The weapon's own child comes first; the remembered mesh serves when no such child is found
    // under the weapon.
    platform::Transform* mesh = weapon.transform().find("mesh_pistol");
    if (!mesh && weapon.mesh) mesh = &weapon.mesh->transform();
    platform::Transform* bone = transform().find("Root/Bone_Pistol");
    if (mesh && root()) {
        // Remembered so that DropWeapon returns this very mesh and not the model's own one of the
        // same name.
        weapon.mesh = &mesh->sceneObject();
        mesh->setParent(root(), false);
        if (auto* renderer = mesh->sceneObject().getComponent<platform::render::SkinnedMeshRenderer>()) {
            // Binding the skin to the hero's single pistol bone makes the mesh follow the hero's
            // animation instead of the weapon's.
            renderer->bones = {bone ? &bone->sceneObject() : nullptr};
            renderer->rootBone = bone ? &bone->sceneObject() : nullptr;
        }
    }
    hasPickUpWeapon = true;
    SetTrigger("Trigger_pick");
    SetBool("Bool_pistol", true);
}

float Hero::MoveSpeed() {
    // Outside the run states the factor is a plain 1, so speed bonuses do not lengthen dodges,
    // attacks or pushes.
    if (!isAnyState({HeroState::run, HeroState::pistol_run})) return 1.0f;
    float boots = 0.0f;
    // Only the best pair of boots counts; the tiers do not add up.
    if (attribute.get(ATTR::equip_boots3_spd) > 0.0f) boots = 20.0f;
    else if (attribute.get(ATTR::equip_boots2_spd) > 0.0f) boots = 15.0f;
    else if (attribute.get(ATTR::equip_boots1_spd) > 0.0f) boots = 10.0f;
    const float bonus = attribute.get(ATTR::MSpdAddPer) + boots;
    // With MSpdAddPer 12 and the best boots, 32 percent gives 1.32, which one decimal makes 1.3
    // before the limits apply.
    const float factor = MyFloat::GetNew(1.0f + bonus / 100.0f, 1);
    return std::clamp(factor, MoveSpeedMin, MoveSpeedMax);
}

// Builds one step from four sources: stick, attack advance, dodge and push-back. Each is let
// through or zeroed by the current state, then they are summed, scaled and handed to the
// navigation agent.
void Hero::UpdateHeroPostion() {
    actualDirection.attackForward = isAttackState() ? tmpDirection.attackForward : Vec2{};
    const Posture* p = posture();
    const bool steer = isAnyState({HeroState::run, HeroState::pistol_run, HeroState::jumpUp, HeroState::jumpDown,
                                   HeroState::jumpOver}) ||
                       (isState(HeroState::skill) && p && p->isSkill_Move) ||
                       (isState(HeroState::ultimate) && p && p->isUltimate_Move);
    if (steer) {
        actualDirection.joyStick = tmpDirection.joyStick;
        const float x = tmpDirection.joyStick.x;
        // Only running turns the hero toward the stick; in a jump or a moving skill it drifts
        // without changing its facing.
        if (isAnyState({HeroState::run, HeroState::pistol_run}) && x * attribute.get(ATTR::Direction) < 0.0f)
            SetDirection(x > 0.0f ? 1 : -1);
    } else {
        actualDirection.joyStick = {};
    }
    if (isState(HeroState::block)) isFallBackTime = false;
    if (isFallBackTime && (IsHitOrFly() || isState(HeroState::blockB))) {
        // The count drops before it is tested, so a count of 18 pushes on 17 steps and the step
        // that reaches 0 no longer moves.
        if (fallBackFrame > 0) --fallBackFrame;
        // Drops the advance of the interrupted attack, so that it does not carry on after the
        // push.
        tmpDirection.attackForward = {};
        actualDirection.fallBack = fallBackFrame != 0 ? tmpDirection.fallBack : Vec2{};
    } else {
        actualDirection.fallBack = {};
    }
    actualDirection.dodge = isAnyState({HeroState::dodgeB, HeroState::dodgeF}) ? tmpDirection.dodge : Vec2{};

    const AllDirectionVec2& a = actualDirection;
    const float x = MyFloat::GetNew(a.joyStick.x + a.attackForward.x + a.dodge.x + a.fallBack.x, 2);
    const float y = MyFloat::GetNew(a.joyStick.y + a.attackForward.y + a.dodge.y + a.fallBack.y, 2);
    const float dt = MyTimer::deltaTime();
    const float speed = MoveSpeed();
    const float slow = attribute.get(ATTR::SLOW);
    // Steps are whole hundredths: x = 1, dt = 0.02 and speed 1.3 give 10.4, cut to 10, so 0.10.
    // SLOW is a divisor: 2 halves the distance, and it must not be 0. Depth uses 6 where width
    // uses 4.
    const float stepX = static_cast<float>(MyFloat::truncateToInt32(x * dt * speed * 4.0f * 100.0f / slow)) / 100.0f;
    const float stepZ = static_cast<float>(MyFloat::truncateToInt32(y * dt * speed * 6.0f * 100.0f / slow)) / 100.0f;

    platform::nav::NavMeshAgent* nav = agent();
    if (nav && nav->enabled()) {
        // On only for the move, so the transform receives the position the mesh allows; it goes
        // off again before the trimmed position is written.
        nav->updatePosition = true;
        nav->move({stepX, 0.0f, stepZ});
    } else {
        // Without an enabled agent the offset is applied directly, with no mesh to hold the hero
        // back.
        transform().setPosition(transform().position() + Vec3{stepX, 0.0f, stepZ});
    }
    const Vec3 w = transform().position();
    const float cx = MyFloat::GetNew(w.x, 2);
    const float cz = MyFloat::GetNew(w.z, 2);
    if (nav) nav->updatePosition = false;
    // Height is forced to 0 and x and z to two decimals on each step, so no fine remainder builds
    // up between steps.
    transform().setPosition({cx, 0.0f, cz});
}
