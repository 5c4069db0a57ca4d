#pragma once
// The fighter that a player or the computer steers: a unit with attributes, a hand-stepped animation
// state machine, a move set and companion components. The battle loop calls OnUpdate once per logic
// step; everything the hero does happens inside that call, on the battle clock, in a fixed order.
//
// There is no state field: the hero's state is the current state of its state machine, named by
// HeroState. Inputs only set requests (triggers, booleans, the stick vector); the state machine
// decides what happens, and the step turns the requested vectors into movement.
//
// Index: [SECTION] Fields, [SECTION] Unit operations, [SECTION] Attributes, [SECTION] Controls,
// [SECTION] Step parts, [SECTION] Death and rebirth, [SECTION] Attacks, [SECTION] Receiving hits,
// [SECTION] Grabs
#include "framework/rules/AttackAttribute.h"
#include "fighters/Damage.h"
#include "battle/HeroSetup.h"
#include "battle/Unit.h"
#include "fighters/AllDirectionVec2.h"
#include "framework/rules/Attributes.h"
#include "framework/rules/Element.h"
#include "framework/rules/HeroEnums.h"
#include "framework/core/UnitName.h"
#include "framework/data/HeroStrength.h"
#include "platform/anim/NameId.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/MeshRenderer.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace platform::anim {
class Animator;
}
namespace platform::nav {
class NavMeshAgent;
}
class Projectile;
class PickUpWeapon;
class Posture;
class Combo;
class AI;
class BuffManager;
class ElementManager;
class UnitInGrass;
class UnitParticleManager;
class HeroShadowManager;

class Hero : public Unit, public HeroSetup {
public:
    enum class AttackResult { noAttack = 0, notHit = 1, hadHit = 2, Hit = 3 };
    enum class PressButtonB_Return { none = 0, pickItem = 1, shot = 2, pickPistol = 3 };

    Hero();

    //-------------------------------------------------------------------------
    // [SECTION] Fields
    //-------------------------------------------------------------------------
    Element element_s = Element::fire;
    Element element_u = Element::water;
    platform::Bounds bossBounds{};
    bool hasLevelup = false;
    std::string skinName;
    int uid = 0;
    std::vector<platform::Ref<Projectile>> bullets;
    bool isGrabbed = false;
    platform::Ref<Hero> GrabbedUnit;
    platform::Ref<Hero> GrabUnit;
    platform::Vec3 RebornPos{};
    platform::Ref<platform::SceneObject> body;
    UnitName UName = UnitName::count;
    platform::Ref<platform::SceneObject> bottomCircle;
    std::map<AttackPart, platform::Ref<platform::SceneObject>> attackPartObject;
    std::vector<std::string> attackState;
    std::vector<std::string> allState;
    std::vector<platform::Ref<platform::SceneObject>> HitEnemyList;
    AllDirectionVec2 tmpDirection;
    AllDirectionVec2 actualDirection;
    platform::Ref<platform::anim::Animator> animator;
    bool isFallBackTime = false;
    int fallBackFrame = 0;
    int blockBackFrame = 0;
    float countAttackTime = 0.0f;
    std::string PersistentAtkEvtString;
    AttackAttribute PersistentAttackAttribute;
    std::vector<platform::Ref<platform::SceneObject>> PersistentAttackTargetsList;
    bool isWeak = false;
    float LyingTime = 0.0f;
    float DieTime = 0.0f;
    float ArmorEffectTime = 0.0f;
    float Armor_Recover_CD = 0.0f, Armor_Recover_CD_Max = 0.0f;
    bool isSelfRecoverArmor = false;
    int hitLevel = 0;
    std::string nextAtkState;
    float DPSCount = 0.0f;
    float GetDPSCountTaken = 0.0f;  // damage taken; its own name is the query of damage dealt
    int GuardCount = 0, HitCount = 0;
    int JumpOverHitCount = 0, JumpHitCount = 0;
    int DieCount = 0, GemCount = 1;
    bool isBoss = false;
    platform::Ref<platform::SceneObject> lobbyPlayerBar;
    int dmg_base = 0, hp_base = 0;
    float beBossTime = 0.0f;
    eBossType bossType = eBossType::none;
    std::vector<int> list_AssiUid;
    std::map<int, float> dic_uid_AssiTime;
    int UltimateCount = 0, SkillCount = 0;
    int AssiCount = 0, KillCount = 0, KillSoldierCount = 0;
    int count_FlyEnemyHit = 0, count_BackEnemyHit = 0, count_EnemyHit = 0;
    int AttackHitPauseFrame = 0;
    int HitPauseFrame = 0;
    platform::Ref<platform::SceneObject> weapon_pick;  // the carried pistol's object
    platform::Ref<Hero> killer;
    float defaultScale = 1.0f;
    bool hasPickUpWeapon = false;
    float time_ShowNoneEN = 0.0f, time_ShowNoneSEN = 0.0f;
    PressButtonB_Return buttonB_return = PressButtonB_Return::none;
    bool isPressB = false;
    int dieTimeFrame = 0;
    bool hasHitSoccer = false;
    AttackResult result = AttackResult::noAttack;
    int lv_max = 18;
    bool isHitDodge = false;
    int LyingDirect = 1;
    float MeshAlpha = 1.0f;
    bool isVisible = false;
    float hasWeaponPressBtime = 0.0f;
    float MoveSpeedMin = 0.2f, MoveSpeedMax = 3.0f;
    float FlyTime = 0.0f;
    float JumpUpTime = 0.0f, JumpDownTime = 0.0f;
    bool isJumpHigh = false;
    bool isJumpUp = true;
    int blockFrameCount = 0;
    int blockQuality = 0;
    float FastRecoverHP = 0.0f, FastRecoverEN = 0.0f;
    int recoverHPDeltaTime = 0;
    float recoverENDeltaTime = 0.0f;
    float immuneEffectTime = 0.0f;
    int isImmuneGolden = 0;

    // Material switches of the skin, by shader property name ("_LightDir", "_AlphaScale", ...), as
    // last set; they also go to the skin's material when it has one.
    std::map<std::string, float, std::less<>> skinFloats;
    platform::Color outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
    // The tip last shown to the player ("无精力", "无能量"); the battle screens draw it.
    std::string lastTip;

    //-------------------------------------------------------------------------
    // [SECTION] Unit operations
    //-------------------------------------------------------------------------
    [[nodiscard]] float HPMax() override;
    void OnUpdate() override;
    [[nodiscard]] bool isAttackState() override;
    OnHitResult OnHit(AttackAttribute aa) override;
    [[nodiscard]] bool isState(HeroState s) override;
    [[nodiscard]] std::pair<float, float> GetBodyRangeX() override;
    [[nodiscard]] bool IsHit() override;
    [[nodiscard]] std::string SkinName() const override { return skinName; }
    virtual void InitAttribute();

    // HeroSetup: what the battle manager calls when it makes, steps and destroys the hero.
    void LoadSkin(UnitName un, int skin, int color) override;
    void SetUnitName(UnitName un) override;
    void SetCamp(eCamp c) override;
    void SetUid(int value) override { uid = value; }
    void SetSkinName(const std::string& name) override { skinName = name; }
    void PlaceAt(platform::Vec3 p) override;
    void SetBossBounds(const platform::Bounds& b) override { bossBounds = b; }
    void SetPvePoint(const std::string& str, int vip) override;
    void SetRedOutline() override;
    void SetBottomCircle(platform::SceneObject* circle) override { bottomCircle = circle; }
    [[nodiscard]] platform::SceneObject* GetBottomCircle() const override { return bottomCircle.get(); }
    // Switches the hero's brain on for a computer player (fighters/Brain.cpp).
    void SetAIRank(const PlayerHeroInfo& phi) override;
    [[nodiscard]] float GetDPSCount() const override { return DPSCount; }
    void OnDestroyed() override;

    //-------------------------------------------------------------------------
    // [SECTION] Attributes
    //-------------------------------------------------------------------------
    [[nodiscard]] float ENMax() const;
    // Adds `f` with the clamps of the key and its side effects; `attacker` may be null.
    void SafeChangeAttribute(ATTR attr, float f, platform::SceneObject* attacker = nullptr,
                             bool isSkillUltimateProjectile = false);
    void SetStrength(const sStrength& s);
    void SetPVERound(int round, int pve_difficult);
    void SetBoss(eBossType bt, int difficult);
    void SetScale();
    void UpdateBossTime();

    //-------------------------------------------------------------------------
    // [SECTION] State, direction, visibility
    //-------------------------------------------------------------------------
    void SetDirection(int d);
    void GetStateFromAnimator();
    [[nodiscard]] HeroState GetCurState() const;
    [[nodiscard]] std::string GetCurrentAttackState() const;
    [[nodiscard]] bool IsHitOrFly();
    void SetMeshesAlpha(float f);
    // A material switch of the skin by shader property name ("_RimToggle", ...).
    void setSkinFloat(std::string_view name, float value);
    void Visible();
    void Invisible();
    void ChangeHeroHide(bool b);
    void ShowStunStar();
    void Emoji(int i);
    void UpdateComponent();

    // The state machine's parameters (nothing when the hero has no animator).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    [[nodiscard]] bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, std::int32_t value);
    [[nodiscard]] bool isAnyState(std::initializer_list<HeroState> states);

    //-------------------------------------------------------------------------
    // [SECTION] Controls
    //-------------------------------------------------------------------------
    void PressButtonA();
    void PressButtonB();
    void ReleaseButtonB();
    void CancelButtonB();
    void PressButtonS();
    void PressButtonU();
    void PressButtonD() { Dodge(); }
    void PressButtonG();
    void ReleaseButtonG();
    void PressButtonJ();
    void PushJoyStick(platform::Vec2 vec);
    void ReleaseJoyStick();
    void Dodge();
    void OnDodge();
    [[nodiscard]] float GetDodgeCDMax() const;
    void Rise();
    void RapidRise();
    void SetLyingDirection(int i) { LyingDirect = i; }
    void SetRiseDirection();
    void LeftOrRight();
    void ResetAllAttackTrigger();
    [[nodiscard]] bool IsHitCancelAttackTrigger();
    void CostEN(int i);
    void SetEnemyHitCountZero();
    void ShowNoneEN();
    void ShowNoneSEN();
    void UpdatePressBTime();
    void DropWeapon();
    // Takes up `weapon` (only with health left, idle or running): its mesh moves under the model's
    // root, skinned to the pistol bone, and the pistol stance starts.
    void PickUpWeapon(::PickUpWeapon& weapon);
    void UpdateHeroPostion();
    [[nodiscard]] float MoveSpeed();
    [[nodiscard]] bool isMyHero() const;

    //-------------------------------------------------------------------------
    // [SECTION] Step parts, in the order OnUpdate runs them
    //-------------------------------------------------------------------------
    void UpdateCountAttackTime();
    void UpdateAttributeTime();
    void UpdateBlockFrame();
    void UpdateAssiTime();
    void UpdateFlyHeight();
    void UpdateDieTime();
    void UpdateJumpHeight();
    void UpdateGrabbedPos();
    void UpdateLyingTime();
    void UpdateArmorEffect();
    void UpdateImmuneEffect();
    void PersistentAttack();
    void RecoverHPEN();
    [[nodiscard]] float HPRecover() const;
    [[nodiscard]] float ENRecover() const;
    void RecoverArmor();
    void UpdateTransparent();
    void InitSelfArmor(bool isSelf);
    void ResetRecoverHPCD();
    void ResetRecoverENCD();

    //-------------------------------------------------------------------------
    // [SECTION] Death and rebirth
    //-------------------------------------------------------------------------
    void Die();
    void Reborn();
    void RebornInit(bool needReborn);
    void KillEnemyGetExpCoin(Hero& unit);
    void KillReward();
    // On the dead hero: every recent hitter but the killer `u` gets an assist.
    void CalculateAssiCount(Hero& u);
    void AddExpCoin(int coin, int exp);
    void TeamGetCoin(int i);
    void LevelUp(int exp);
    // Spends a level point on one of the six level-up keys; false (and nothing changes) otherwise.
    bool MobaLvUp(ATTR key);
    void RecordLvExpCoin();
    void ReChanllengeReset();
    void Rechallenge(int i);
    [[nodiscard]] int GetPostScore() const;
    [[nodiscard]] int GetGuardScore() const;

    //-------------------------------------------------------------------------
    // [SECTION] Attacks (fighters/Attack.cpp)
    //-------------------------------------------------------------------------
    using UnitList = std::vector<platform::Ref<platform::SceneObject>>;
    [[nodiscard]] float GetDMG();
    [[nodiscard]] int GetCriticalChance();
    void GetSEN(int p, bool isSkillUltimateProjectile);
    void AttackGetHP();
    // The record of an attack string; a refused string gives a record without attacker, which
    // strikes nothing.
    [[nodiscard]] AttackAttribute GetAttackAttribute(const std::string& str, PosturePlusType t);
    [[nodiscard]] AttackAttribute GetGrabAttackAttribute(const std::string& str);
    AttackResult AttackEnemy(const AttackAttribute& aa);
    AttackResult GetAllAttackResult(const AttackAttribute& aa, const UnitList& list);
    AttackResult AttackEnemyResult(platform::SceneObject& obj, const AttackAttribute& aa);
    // The world x-range (min, max) of the striking part's drawn bounds.
    [[nodiscard]] std::pair<float, float> GetAttackRangeX(AttackPart name);
    void HitSoccer(const AttackAttribute& aa);
    void AOE_Attack(int dmg);
    void CalculateAOEHit(const UnitList& list, int dmg);
    [[nodiscard]] bool isClash(platform::SceneObject& obj, const AttackAttribute& aa);

    //-------------------------------------------------------------------------
    // [SECTION] Receiving hits (fighters/HeroHit.cpp)
    //-------------------------------------------------------------------------
    [[nodiscard]] DefendAttribute GetDefendAttribute();
    void PerfectBlock();
    void FlyOrHit(AttackAttribute aa);
    void CalculateCombo();
    void AOEOnHit(platform::SceneObject* attacker, int dmg);

    //-------------------------------------------------------------------------
    // [SECTION] Grabs
    //-------------------------------------------------------------------------
    // Tries the grab named `str` (the victim's carried state: Hulk_ab, Hulk_aab or Hulk_ultimate).
    void GrabEnemy(const std::string& str);
    bool CalculateGrabUnits(const UnitList& list, const std::string& str);
    void OnGrabbed(Hero& u);
    void PosAfterGrabbed();
    void GrabEndDieOrIdle();
    void GrabAttackAoe(int dmg, platform::SceneObject* exceptUnit);
    void CalculateGrabAOEDmg(const UnitList& list, int dmg, platform::SceneObject* exceptUnit);

    [[nodiscard]] platform::Transform* root() const;
    [[nodiscard]] float rootHeight() const;
    void setRootHeight(float h);

protected:
    void onCreate() override;

private:
    class Effects;
    [[nodiscard]] platform::nav::NavMeshAgent* agent() const;
    [[nodiscard]] Posture* posture() const;
    // The index in attackState of the current state, or attackState's size when it is none.
    [[nodiscard]] std::size_t attackStateIndex() const;
    // Flying from a hit, lying after the flight, or carried by a grab.
    [[nodiscard]] bool isFlyingLyingOrCarried();
    void pressSpecial(float charges, std::string_view trigger);
    void addElementHit(platform::SceneObject& victim, const AttackAttribute& aa);
    // The hit handler's steps after the damage is known.
    [[nodiscard]] bool holdsBlock(const AttackAttribute& aa);
    void takeBlockedHit(const AttackAttribute& aa);
    [[nodiscard]] int attackerBonuses(Hero& attacker, const AttackAttribute& aa, int d);
    void takeDamage(const AttackAttribute& aa, int d);
    [[nodiscard]] bool armourOrStateKeepsStance(const AttackAttribute& aa, int d);
    void hitEffect(const char* name);
    [[nodiscard]] bool grabRefuses(Hero& victim, const std::string& str);
    // The screens' part of a hit: the camera shake when the player's own hero strikes or is struck,
    // the kill feed. Nothing in a headless battle.
    void shakeCameraIfMine(const AttackAttribute& aa);
    void creditKill(Hero& attacker);
    // Places the object at `p` through its navigation agent, which then leaves it alone again.
    void teleportTo(platform::Vec3 p);
    void dropBossLoot(float level);

    // The companions the step reaches every time: each is looked up on the object again only once
    // the one found before is gone, so the step does not search the components each time.
    template <class T>
    [[nodiscard]] T* companion() const;
    std::vector<platform::anim::NameId> attackStateIds;  // attackState's names, interned
    mutable std::tuple<platform::Ref<Posture>, platform::Ref<platform::nav::NavMeshAgent>, platform::Ref<AI>,
                       platform::Ref<HeroShadowManager>, platform::Ref<BuffManager>, platform::Ref<ElementManager>,
                       platform::Ref<UnitInGrass>, platform::Ref<UnitParticleManager>, platform::Ref<Combo>>
        companions;
};
