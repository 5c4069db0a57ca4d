#pragma once
// A soldier: a small fighter no player steers. Lane soldiers walk their lane from their barrack to
// the enemy base, PvE soldiers chase the nearest enemy, neutral monsters stand at their point. It
// decides every 0.2 s of battle time, strikes at most every 2 s through its animation (a melee
// strike or a ranged shot, fired by the model's clip events), rewards the camp that kills it and may
// drop pickups. Everything runs inside the battle step; its draws come from the shared generator.
#include "battle/Unit.h"
#include "platform/anim/Animator.h"
#include "platform/core/Math.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/MeshRenderer.h"

#include <optional>
#include <string_view>
#include <vector>

class Projectile;

// The two kinds; each kind's name is its template's name.
enum class eSoldierType : int { SoldierMelee = 0, SoldierRange = 1 };
// The lane of a barrack or neutral point, copied into its soldiers.
enum class eBarrackType : int { up = 0, down = 1, neutral = 2 };

[[nodiscard]] const char* toString(eSoldierType t) noexcept;

class Soldier : public Unit {
public:
    Soldier();

    eSoldierType soldierType = eSoldierType::SoldierMelee;
    eBarrackType barType = eBarrackType::up;
    platform::Ref<platform::SceneObject> target;
    platform::Vec2 direct{0.0f, 0.0f};
    float spd = 1.0f;
    float attackRange = 1.2f;
    std::vector<platform::Ref<Projectile>> projectiles;
    std::optional<std::vector<platform::Vec3>> wayPoints;
    int currentWaypoint = 0;
    int maxHP = 300;
    float attackCD = 0.0f;
    float dt = 0.0f;

    // [SECTION] Set-up, in the order the creators call it
    void InitHP();
    void SetType(eSoldierType t);
    void SetDirection(int d);
    void InitNavMeshAgent(platform::Vec3 pos);

    // [SECTION] Unit operations
    [[nodiscard]] float HPMax() override { return static_cast<float>(maxHP); }
    void OnUpdate() override;
    [[nodiscard]] bool isAttackState() override;
    OnHitResult OnHit(AttackAttribute aa) override;
    [[nodiscard]] std::pair<float, float> GetBodyRangeX() override;
    void DestroyProjectile();

    // [SECTION] Clip events (through SoldierEvents on the model)
    void Attack();
    void Bullet();

    // [SECTION] Decisions, public for the tests
    [[nodiscard]] bool InRange(platform::SceneObject& t);
    void MobaSoldierAI();
    void PVE_GetClosetUnit();
    void PVE_FindPathToUnit();
    void FindWayPoints();
    void FindPathToTarget();
    // The soldier's reading of an attack string; a malformed one gives nothing (logged).
    [[nodiscard]] std::optional<AttackAttribute> GetAA(std::string_view str, int d) const;
    [[nodiscard]] int Direction() const;

protected:
    void onCreate() override;
    void onFirstFrame() override;

private:
    bool CanAttack(platform::SceneObject& t);
    void StopMoveAttack(platform::SceneObject& t);
    void StopMove();
    void WalkTowards(platform::Vec3 p);
    void HitEnemy(const AttackAttribute& aa, platform::SceneObject* u);
    void Reward(platform::SceneObject& attacker);
    void DropItem(platform::SceneObject* killer);
    [[nodiscard]] platform::anim::Animator* Anim() const;
    [[nodiscard]] platform::SceneObject* Model() const;

    platform::Ref<platform::SceneObject> lane[10];  // the lane map's towers, by laneTowerNames
    // The model's parts, found once: the step reads them every frame.
    platform::Ref<platform::anim::Animator> animator;
    platform::Ref<platform::SceneObject> shakeRoot;
    platform::Ref<platform::MeshRenderer> meleeMesh;
    bool partsFound = false;
    void FindParts();
    platform::nav::NavMeshPath path;
};

// Passes the model's clip events to the soldier on the parent object.
class SoldierEvents : public platform::Component, public platform::anim::AnimationEventHandlers {
public:
    SoldierEvents();
    platform::Ref<Soldier> soldier;
    void Event_Attack(const std::string&);
    void Event_Bullet();

protected:
    void onCreate() override;
};

// The soldier's controller for its kind: idle, run and the attack state "a", with the strike
// (melee) or the shot (ranged) as a clip event; built once and shared.
[[nodiscard]] std::shared_ptr<const platform::anim::AnimatorController> SoldierController(eSoldierType t);

class BattleManager;
namespace platform {
class Transform;
}
// Makes a soldier of kind `st` for `camp` on lane `type` at `tf`'s position, fighting for `master`
// when given, and puts it in the battle's lists.
platform::SceneObject* CreateSoldier(BattleManager& bm, eSoldierType st, eCamp camp, eBarrackType type,
                                     platform::Vec3 at, platform::SceneObject* master);
