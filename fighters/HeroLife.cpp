// Death and rebirth, recovery, and the attack operations that the hit rules will fill in.
#include "fighters/Hero.h"

#include "battle/BattleManager.h"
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

Hero* heroOf(const platform::Ref<platform::SceneObject>& o) { return o ? o->getComponent<Hero>() : nullptr; }

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Death and rebirth
//-----------------------------------------------------------------------------

void Hero::Die() {
    if (isDead) return;
    isDead = true;
    DieTime = 3.0f;
    const GameMode mode = currentMode();
    if (mode == GameMode::Adventure && bm) {
        if (camp == eCamp::rightCamp) {
            if (bm->adventure_enemy_remain > 0) --bm->adventure_enemy_remain;
        } else if (camp == eCamp::leftCamp) {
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
                ++bm->RightScore;  // the end of the battle itself is the battle manager's
            }
        }
    }
    if (Hero* k = killer.get()) k->KillEnemyGetExpCoin(*this);
    if (mode == GameMode::Moba) {
        const float level = attribute.get(ATTR::Level);
        DieTime = 2.0f * level + 3.0f;
        if (isBoss && camp == eCamp::neutral) {
            DieTime = level + 20.0f;
            // The drops are made by the battle's item rules; the draws are part of the lockstep.
            (void)platform::Random::range(0, 2);  // shields
            (void)platform::Random::range(0, 2);  // chickens
            (void)platform::Random::range(0, 2);  // colas
            (void)platform::Random::range(1, 3);  // gems
            (void)platform::Random::range(2, 5);  // coins
            (void)platform::Random::range(0, 100);  // the crown
        }
    }
    if (!isFlyingLyingOrCarried()) SetTrigger("Trigger_die");
    dieTimeFrame = 0;
    if (HeroShadowManager* sm = getComponent<HeroShadowManager>()) {
        sm->isShadowTime = false;
        sm->ClearShadows();
    }
    if (BuffManager* b = getComponent<BuffManager>()) b->DieToRemoveAll();
    const bool scoring = mode == GameMode::Solo || mode == GameMode::Solo_Wheel ||
                         mode == GameMode::Solo_Wheel_Random || mode == GameMode::Moba;
    if (scoring && bm && !bm->isRoundEnd) {
        if (camp == eCamp::rightCamp) ++bm->LeftScore;
        else if (camp == eCamp::leftCamp) ++bm->RightScore;
    }
}

void Hero::Reborn() {
    const GameMode mode = currentMode();
    bool mayReturn = true;
    if (isPveMode(mode)) mayReturn = camp == eCamp::leftCamp && attribute.get(ATTR::Reborn) > 0.0f;
    else if (mode == GameMode::Solo || mode == GameMode::Duo || mode == GameMode::Adventure) mayReturn = false;
    if (!mayReturn) return;
    if (MyTimer::isTimeOver(DieTime)) RebornInit(true);
}

void Hero::RebornInit(bool needReborn) {
    if (attribute.get(ATTR::Reborn) > 0.0f) attribute.set(ATTR::Reborn, attribute.get(ATTR::Reborn) - 1.0f);
    if (RoguelikeBuffManager* r = getComponent<RoguelikeBuffManager>(); r && r->rebornCount > 0.0f)
        r->rebornCount -= 1.0f;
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
    ResetAllAttackTrigger();
    platform::nav::NavMeshAgent* nav = agent();
    if (nav) nav->setEnabled(false);
    setRootHeight(6.0f);  // the hero drops in from above
    transform().setPosition(RebornPos);
    if (nav) nav->setEnabled(true);
    SetDirection(static_cast<int>(camp));
    if (currentMode() != GameMode::HeroTutor) {
        if (BuffManager* b = getComponent<BuffManager>()) {
            b->GetBuff("Buff_Reborn_Immune");
            b->GetBuff("Buff_Reborn_MSPD");
        }
    }
}

void Hero::KillEnemyGetExpCoin(Hero&) {}  // kill rewards come with the reward rules

bool Hero::MobaLvUp(ATTR key) {
    if (key < ATTR::moba_lv_a || key > ATTR::moba_lv_g) return false;
    if (attribute.get(ATTR::moba_lv_rest) <= 0.0f || attribute.get(key) >= 3.0f) return false;
    attribute.set(ATTR::moba_lv_rest, attribute.get(ATTR::moba_lv_rest) - 1.0f);
    attribute.set(key, attribute.get(key) + 1.0f);
    return true;
}

void Hero::Rechallenge(int) { platform::log("rechallenge asked"); }

//-----------------------------------------------------------------------------
// [SECTION] Recovery
//-----------------------------------------------------------------------------

void Hero::InitSelfArmor(bool isSelf) {
    isSelfRecoverArmor = isSelf;
    attribute.set(ATTR::Armor, isSelf ? 100.0f : 0.0f);
    attribute.set(ATTR::Armor_Recover, isSelf ? 20.0f : 0.0f);
    Armor_Recover_CD_Max = isSelf ? 5.0f : 0.0f;
    Armor_Recover_CD = isSelf ? 5.0f : 0.0f;
}

void Hero::ResetRecoverHPCD() { attribute.set(ATTR::HP_Recover_CD, attribute.get(ATTR::HP_Recover_CD_Max)); }
void Hero::ResetRecoverENCD() { attribute.set(ATTR::EN_Recover_CD, attribute.get(ATTR::EN_Recover_CD_Max)); }

float Hero::HPRecover() const {
    const Attributes& a = attribute;
    float r = (a.get(ATTR::HP_RecoverBase) + (a.get(ATTR::Level) - 1.0f) * a.get(ATTR::HP_RecoverPerLv)) *
              (100.0f + a.get(ATTR::HP_RecoverAddPer)) / 100.0f;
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
            recoverENDeltaTime = 0.0f;
        } else if (!isAnyState({HeroState::chargeB, HeroState::b, HeroState::bb, HeroState::bbb, HeroState::skill,
                                HeroState::ultimate, HeroState::block, HeroState::blockB})) {
            SafeChangeAttribute(ATTR::EN, dt * 10.0f * ENRecover() * (1.0f + FastRecoverEN));
        }
    }
}

void Hero::RecoverArmor() {
    if (!isSelfRecoverArmor || isDead || attribute.get(ATTR::HP) <= 0.0f) return;
    MyTimer::isTimeOver(Armor_Recover_CD);
    if (Armor_Recover_CD != 0.0f || attribute.get(ATTR::Armor) >= 100.0f) return;
    float gain = attribute.get(ATTR::Armor_Recover) * MyTimer::deltaTime();
    if (attribute.get(ATTR::EN) == ENMax()) gain += attribute.get(ATTR::EN_Max_AM_Recover);
    SafeChangeAttribute(ATTR::Armor, gain);
}

//-----------------------------------------------------------------------------
// [SECTION] Attacks and hits: the least that keeps the battle stepping
//-----------------------------------------------------------------------------

void Hero::GetSEN(int p, bool isSkillUltimateProjectile) {
    const bool half = isSkillUltimateProjectile || isAnyState({HeroState::skill, HeroState::ultimate});
    const float k = half ? 0.5f : 1.25f;
    const Combo* c = getComponent<Combo>();
    const float plus = c ? c->GetSENPlus() : 1.0f;
    SafeChangeAttribute(ATTR::SEN, k * static_cast<float>(p) * plus);
}

void Hero::AttackGetHP() {
    if (attribute.get(ATTR::equip_blade3_blood) > 0.0f && attribute.get(ATTR::HP) > 0.0f)
        SafeChangeAttribute(ATTR::HP, 10.0f);
}

AttackAttribute Hero::GetAttackAttribute(const std::string&, PosturePlusType t) {
    AttackAttribute aa;
    aa.attacker = &sceneObject();
    aa.direct = attribute.get(ATTR::Direction) < 0.0f ? eDirection::left : eDirection::right;
    aa.postType = t;
    return aa;
}

AttackAttribute Hero::GetGrabAttackAttribute(const std::string&) { return GetAttackAttribute({}, PosturePlusType::none); }

Hero::AttackResult Hero::AttackEnemy(const AttackAttribute&) { return result = AttackResult::notHit; }

void Hero::PersistentAttack() {
    if (PersistentAtkEvtString.empty() || !isAttackState()) return;
    AttackAttribute aa = PersistentAttackAttribute;
    if (Posture* p = posture())
        aa.baseDmgPer = MyFloat::GetNew(aa.baseDmgPer + p->PassiveAddDmgPer(aa.postType), 2);
    AttackEnemy(aa);
}

OnHitResult Hero::OnHit(AttackAttribute) { return OnHitResult::nohit; }

void Hero::AOE_Attack(int) {}
void Hero::GrabEnemy(const std::string&) {}
void Hero::GrabAttackAoe(int, platform::SceneObject*) {}

DefendAttribute Hero::GetDefendAttribute() {
    DefendAttribute da;
    da.hitter = &sceneObject();
    da.direct = attribute.get(ATTR::Direction) < 0.0f ? eDirection::left : eDirection::right;
    const float comboDef = (attribute.get(ATTR::equip_armor3_combo) > 0.0f ? 2.0f : 0.0f) + attribute.get(ATTR::ComboDef);
    const float level = attribute.get(ATTR::Level) - 1.0f;
    const float coinDef = static_cast<float>(MyFloat::truncateToInt32(attribute.get(ATTR::Coin_High_Def) / 25.0f));
    da.baseDef = MyFloat::GetNew(attribute.get(ATTR::Def_Base) +
                                     level * (attribute.get(ATTR::Def_BasePerLv) + attribute.get(ATTR::PvePoint_Def)) +
                                     comboDef * attribute.get(ATTR::Combo) + coinDef,
                                 2);
    return da;
}
void Hero::PosAfterGrabbed() {}
void Hero::GrabEndDieOrIdle() {}
