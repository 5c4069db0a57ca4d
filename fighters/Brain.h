#pragma once
// The computer player. Every hero carries one; it acts only once SetRank switched it on from a
// computer player's roster entry. It runs inside the battle step (the hero calls OnUpdate before its
// animation advances), plays only through the hero's own controls, as a player's codes would, and
// draws only from the world's shared generator at fixed points, so every client and every replay
// computes the same computer players.
//
// Two rhythms: a decision every UpdateDeltaMax battle steps, and an attack phase (chase, attack,
// block, dodge, collect) alternating with a wait phase (wander only), whose lengths the rank sets.
#include "framework/core/MyBehaviour.h"
#include "framework/data/PlayerHeroInfo.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMeshAgent.h"

#include <vector>

class BattleManager;
class Hero;
class Unit;

class AI : public MyBehaviour {
public:
    bool isAI = false;
    AI_Level ai_level = AI_Level::normal;
    bool isWaitEnergy = false;
    platform::Ref<platform::SceneObject> enemy;
    platform::Ref<platform::SceneObject> targetBuff;
    platform::Ref<platform::SceneObject> targetItem;
    platform::Ref<Hero> unit;
    platform::nav::NavMeshPath path;
    platform::Ref<platform::nav::NavMeshAgent> agent;
    float waitEnergyTime = 0.0f;
    platform::Vec2 waitMoveDirect{};
    std::vector<platform::Ref<platform::SceneObject>> buffs;
    platform::Ref<BattleManager> bm;
    int UpdateDelta = 0;
    int UpdateDeltaMax = 6;
    int AttackDelta = 0, AttackDeltaMax = 0, WaitDelta = 0, WaitDeltaMax = 0;
    int rank = 0;

    // Switches the brain on (for a computer player's entry) and sets its rhythm from the rank.
    void SetRank(const PlayerHeroInfo& phi);
    // One battle step: the phase counters, and on decision steps one decision.
    void OnUpdate() override;
    virtual void AttackAI();
    virtual void WaitEnergyMove();

    // The decision's parts, public for the tests that pin their rules.
    bool GoToEnemyFirst();
    void SearchEnemy();
    void MobaAI();
    [[nodiscard]] platform::SceneObject* GetClosestTargetTransform(const std::vector<platform::Ref<platform::SceneObject>>& list);
    bool FindPathToTarget(const platform::SceneObject& t);
    [[nodiscard]] bool IsInTowerRange(platform::Vec3 p);
    void IsTowerAttak();
    bool RandomJump();
    bool BlockAI();
    bool UnBlock_AI();
    void RandomWaitMove();
    bool FindBuff();
    bool FindPathToBuff(int kind);
    bool FindPathToItem();
    bool FindPathToMobaItem();
    [[nodiscard]] platform::SceneObject* GetClosestItemTransform();
    [[nodiscard]] platform::SceneObject* GetClosestMobaItemTransform();
    bool GoToBall();
    bool GoToWagon();
    void GoToCenter();
    void BackToRebornPos();

protected:
    void onCreate() override;
    void onFirstFrame() override;

private:
    void Decide();
    void AttackPhase();
    bool Collect();
    void EnergyRule(float threshold);
    // Pushes the stick along the path's next corner (the zero vector on the spot).
    void SteerAlongPath();
    // Pushes the stick towards `v` normalised, or releases it for a vector too short to point.
    void PushNormalised(platform::Vec2 v);
    bool CalculatePath(platform::Vec3 point);
    // A path to `point`, and the stick along it when it has a next corner (then true).
    bool WalkAlongPath(platform::Vec3 point);
    void WalkTo(platform::Vec3 point);
    [[nodiscard]] int QuarterHP() const;
    [[nodiscard]] platform::Vec3 Position() const;
};
