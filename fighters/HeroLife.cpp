// Death and rebirth, and recovery.
#include "fighters/Hero.h"

#include "battle/BattleManager.h"
#include "battle/BattleModeRules.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/ControllerSystem.h"
#include "fighters/HeroCompanions.h"
#include "fighters/Posture.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMeshAgent.h"

#include <string>

namespace {

GameMode currentMode() { return BattlePlayersInfo::Instance()->gameMode; }

// Null for an empty reference as well as for an object without a Hero, so callers need a single
// check.
Hero* heroOf(const platform::Ref<platform::SceneObject>& o) { return o ? o->getComponent<Hero>() : nullptr; }

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Death and rebirth
//-----------------------------------------------------------------------------

// The lane boss's pickups: every count is drawn, in this order, before the crown's chance.
void Hero::dropBossLoot(float level) {
    BattleModeRules* rules = bm ? bm->Rules() : nullptr;
    const auto drop = [&](ItemDropType type, int lo, int hi) {
        // The count is drawn even when there are no rules to drop it, so the run of random numbers
        // is the same with or without them.
        const int n = platform::Random::range(lo, hi);
        if (rules) rules->Drop(*bm, type, n, transform());
    };
    drop(ItemDropType::Shield_Drop, 0, 2);
    drop(ItemDropType::Chicken_Drop, 0, 2);
    drop(ItemDropType::Cola_Drop, 0, 2);
    drop(ItemDropType::Gem_Drop, 1, 3);
    drop(ItemDropType::Coin_Drop, 2, 5);
    const int r = platform::Random::range(0, 100);
    // The chance grows with the level: at level 5 the limit is 25, so a draw of 0 to 24 gives the
    // crown. A fractional level is cut down to a whole limit.
    if (rules && r < MyFloat::truncateToInt32(level + 20.0f)) rules->Drop(*bm, ItemDropType::Crown_Drop, 1, transform());
}

void Hero::Die() {
    // A second call on a dead hero stops here, so the kill reward, the remaining-enemy count and
    // the score change once per death.
    if (isDead) return;
    // Set before the search for a living teammate below, which would otherwise find this hero
    // itself.
    isDead = true;
    DieTime = 3.0f;
    const GameMode mode = currentMode();
    if (mode == GameMode::Adventure && bm) {
        if (camp == eCamp::rightCamp) {
            if (bm->adventure_enemy_remain > 0) --bm->adventure_enemy_remain;
        } else if (camp == eCamp::leftCamp) {
            // The first living hero among the first three slots of allHero takes over control. -1
            // means none is left, and the right side then gets the point and the result is
            // decided.
            int living = -1;
            for (int i = 0; i < 3 && i < static_cast<int>(bm->allHero.size()); ++i) {
                const Hero* h = heroOf(bm->allHero[static_cast<std::size_t>(i)]);
                if (h && !h->isDead) {
                    living = i;
                    break;
                }
            }
            if (living >= 0) {
                if (ControllerSystem* cs = ControllerSystem::Find()) cs->ChangeControlHero(0, living);
            } else {
                ++bm->RightScore;
                if (BattleModeRules* rules = bm->Rules()) rules->GameOverResult(*bm);
            }
        }
    }
    // A death without a killer pays nobody. The reward is worked out from this hero's level.
    if (Hero* k = killer.get()) k->KillEnemyGetExpCoin(*this);
    if (mode == GameMode::Moba) {
        const float level = attribute.get(ATTR::Level);
        // The wait replaces the 3 set above and grows with the level: 13 at level 5. The neutral
        // boss waits 25 at that level instead.
        DieTime = 2.0f * level + 3.0f;
        if (isBoss && camp == eCamp::neutral) {
            DieTime = level + 20.0f;
            dropBossLoot(level);
        }
    }
    // In the air, on the ground or carried, the trigger is held back; there the state machine gets
    // to the death clip through the 0 HP reported to it.
    if (!isFlyingLyingOrCarried()) SetTrigger("Trigger_die");
    dieTimeFrame = 0;
    if (HeroShadowManager* sm = getComponent<HeroShadowManager>()) {
        // The flag goes down before the copies are cleared, so the manager adds no new ones to a
        // dead hero.
        sm->isShadowTime = false;
        sm->ClearShadows();
    }
    if (BuffManager* b = getComponent<BuffManager>()) b->DieToRemoveAll();
    const bool scoring = mode == GameMode::Solo || mode == GameMode::Solo_Wheel ||
                         mode == GameMode::Solo_Wheel_Random || mode == GameMode::Moba;
    // The opposite camp gets the point, and none is given once the round has ended. In Moba the
    // score just counts on, while the solo modes close the round with this death.
    if (scoring && bm && !bm->isRoundEnd) {
        if (camp == eCamp::rightCamp) ++bm->LeftScore;
        else if (camp == eCamp::leftCamp) ++bm->RightScore;
        if (mode != GameMode::Moba) bm->RoundEnd();
    }
}

void Hero::Reborn() {
    const GameMode mode = currentMode();
    // The mode decides first: PvE needs the left camp and a rebirth charge, Solo, Duo and
    // Adventure refuse, and the remaining modes allow it. Refused heroes leave before the timer,
    // so their DieTime stays where it is.
    bool mayReturn = true;
    if (isPveMode(mode)) mayReturn = camp == eCamp::leftCamp && attribute.get(ATTR::Reborn) > 0.0f;
    else if (mode == GameMode::Solo || mode == GameMode::Duo || mode == GameMode::Adventure) mayReturn = false;
    if (!mayReturn) return;
    // Counts DieTime down in place, so this has to be called again on each step until the time is
    // up. It expects a dead hero, as isDead is not tested here.
    if (MyTimer::isTimeOver(DieTime)) RebornInit(true);
}

void Hero::RebornInit(bool needReborn) {
    // Uses up one charge, 2 becoming 1; a hero with none keeps its 0. This happens whatever
    // needReborn says, since that flag only chooses whether the rebirth trigger is set.
    if (attribute.get(ATTR::Reborn) > 0.0f) attribute.set(ATTR::Reborn, attribute.get(ATTR::Reborn) - 1.0f);
    if (RoguelikeBuffManager* r = getComponent<RoguelikeBuffManager>()) r->SpendReborn();
    DieTime = 0.0f;
    LyingTime = 0.0f;
    isDead = false;
    GemCount = 1;
    isGrabbed = false;
    Visible();
    if (needReborn) SetTrigger("Trigger_reborn");
    attribute.set(ATTR::HP, HPMax());
    attribute.set(ATTR::EN, ENMax());
    attribute.set(ATTR::Armor, 0.0f);
    // A hero that died in the air or while carried reported its 0 HP to the state machine; the full HP
    // goes there too, or the next landing would drop the living hero into the death clip.
    SetInteger("Int_HP", 1);
    // Attack triggers left set from before the death would otherwise start an attack as soon as
    // the hero is back.
    ResetAllAttackTrigger();
    platform::nav::NavMeshAgent* nav = agent();
    // The agent is off while the position is written and on again afterwards, so it takes up its
    // work from RebornPos and not from the place of death.
    if (nav) nav->setEnabled(false);
    setRootHeight(6.0f);  // the hero drops in from above
    transform().setPosition(RebornPos);
    if (nav) nav->setEnabled(true);
    // The camp's enum value doubles as the facing, so renumbering eCamp would turn reborn heroes
    // the wrong way.
    SetDirection(static_cast<int>(camp));
    if (currentMode() != GameMode::HeroTutor) {
        if (BuffManager* b = getComponent<BuffManager>()) {
            b->GetBuff(BuffName::Buff_Reborn_Immune);
            b->GetBuff(BuffName::Buff_Reborn_MSPD);
        }
    }
}


//-----------------------------------------------------------------------------
// [SECTION] Recovery
//-----------------------------------------------------------------------------

void Hero::InitSelfArmor(bool isSelf) {
    // Turns self-recovering armour on or off as a whole. On means full armour of 100, a gain of 20
    // per unit of time and a first wait of 5; an empty bar then needs another 5 to fill. Off
    // zeroes the numbers, and the flag makes RecoverArmor return at once.
    isSelfRecoverArmor = isSelf;
    attribute.set(ATTR::Armor, isSelf ? 100.0f : 0.0f);
    attribute.set(ATTR::Armor_Recover, isSelf ? 20.0f : 0.0f);
    Armor_Recover_CD_Max = isSelf ? 5.0f : 0.0f;
    Armor_Recover_CD = isSelf ? 5.0f : 0.0f;
}

// Starts the wait before HP recovery again from its maximum; RecoverHPEN counts it down.
void Hero::ResetRecoverHPCD() { attribute.set(ATTR::HP_Recover_CD, attribute.get(ATTR::HP_Recover_CD_Max)); }
void Hero::ResetRecoverENCD() { attribute.set(ATTR::EN_Recover_CD, attribute.get(ATTR::EN_Recover_CD_Max)); }

float Hero::HPRecover() const {
    const Attributes& a = attribute;
    // Level 1 gives the base alone. With base 10, 2 per level, level 5 and a 20 percent bonus the
    // result is (10 + 8) * 1.2 = 21.6.
    float r = (a.get(ATTR::HP_RecoverBase) + (a.get(ATTR::Level) - 1.0f) * a.get(ATTR::HP_RecoverPerLv)) *
              (100.0f + a.get(ATTR::HP_RecoverAddPer)) / 100.0f;
    // The bonus needs armour of exactly 100, the cap used by RecoverArmor. It is added before the
    // amulet, so the amulet doubles it too.
    if (a.get(ATTR::Armor) == 100.0f) r += a.get(ATTR::AM_Max_HP_Recover);
    if (a.get(ATTR::equip_amulet3) > 0.0f) r *= 2.0f;
    return r;
}

float Hero::ENRecover() const {
    const Attributes& a = attribute;
    return (a.get(ATTR::EN_RecoverBase) + (a.get(ATTR::Level) - 1.0f) * a.get(ATTR::EN_RecoverPerLv)) *
           (100.0f + a.get(ATTR::EN_RecoverAddPer)) / 100.0f;
}

void Hero::RecoverHPEN() {
    if (isDead || attribute.get(ATTR::HP) <= 0.0f) return;
    const float dt = MyTimer::deltaTime();
    // Bleed or Poison holds up the waiting time as well as the healing, so the wait goes on from
    // where it stood once both are gone.
    if (attribute.get(ATTR::Bleed) == 0.0f && attribute.get(ATTR::Poison) == 0.0f && attribute.get(ATTR::HP) < HPMax()) {
        if (attribute.get(ATTR::HP_Recover_CD) > 0.0f) {
            attribute.set(ATTR::HP_Recover_CD, attribute.get(ATTR::HP_Recover_CD) - dt);
            recoverHPDeltaTime = 0;
            recoverENDeltaTime = 0.0f;
        } else if (++recoverHPDeltaTime > 9) {
            recoverHPDeltaTime = 0;
            SafeChangeAttribute(ATTR::HP, HPRecover() * (1.0f + FastRecoverHP) * 0.15f);
        }
    }
    if (attribute.get(ATTR::EN) < ENMax() && attribute.get(ATTR::Tired) == 0.0f) {
        if (attribute.get(ATTR::EN_Recover_CD) > 0.0f) {
            attribute.set(ATTR::EN_Recover_CD, attribute.get(ATTR::EN_Recover_CD) - dt);
            // These states only pause the gain; the wait above runs on through them. The gain
            // follows the frame time: ENRecover of 2 and a step of 0.02 give 0.4.
            recoverENDeltaTime = 0.0f;
        } else if (!isAnyState({HeroState::chargeB, HeroState::b, HeroState::bb, HeroState::bbb, HeroState::skill,
                                HeroState::ultimate, HeroState::block, HeroState::blockB})) {
            SafeChangeAttribute(ATTR::EN, dt * 10.0f * ENRecover() * (1.0f + FastRecoverEN));
        }
    }
}

void Hero::RecoverArmor() {
    if (!isSelfRecoverArmor || isDead || attribute.get(ATTR::HP) <= 0.0f) return;
    // Called for its side effect, counting the wait down in place until it rests at 0, which the
    // next line compares with exactly.
    MyTimer::isTimeOver(Armor_Recover_CD);
    if (Armor_Recover_CD != 0.0f || attribute.get(ATTR::Armor) >= 100.0f) return;
    float gain = attribute.get(ATTR::Armor_Recover) * MyTimer::deltaTime();
    if (attribute.get(ATTR::EN) == ENMax()) gain += attribute.get(ATTR::EN_Max_AM_Recover);
    SafeChangeAttribute(ATTR::Armor, gain);
}
