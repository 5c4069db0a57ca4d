#pragma once
// What the battle manager calls of the parts of a battle that a mode or a later piece supplies: the
// line-up spread on creation, the mode's set-up on the first frame, its rules in every logic frame
// and at the round start, the projectiles of dead shooters, the result screen at the end and the
// status displays. The base does nothing, which is what a mode without rules of its own does.
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <vector>

class BattleManager;
class Unit;
enum class GameResult : int;
namespace platform {
class Transform;
}

// The pickups dead units and broken chests drop; each value's name is its template's name.
enum class ItemDropType : int { Coin_Drop = 0, Gem_Drop = 1, Chicken_Drop = 2, Cola_Drop = 3, Shield_Drop = 4, Crown_Drop = 5 };

class BattleModeRules {
public:
    virtual ~BattleModeRules() = default;
    virtual void SpreadOutTeam(BattleManager&, std::vector<platform::Ref<platform::SceneObject>>&, int) {}
    virtual void SetUp(BattleManager&) {}
    virtual void FrameRules(BattleManager&) {}
    virtual void RoundStart(BattleManager&) {}
    virtual void DestroyProjectiles(BattleManager&, Unit&) {}
    virtual void ShowBestPlayer(BattleManager&) {}
    // The status displays (ping, frame rate, coins, rebirth countdown), once per rendered frame.
    virtual void RefreshStatus(BattleManager&) {}
    // `count` pickups of `type` thrown from `at`; each pickup draws its own flight direction. Every
    // mode drops them as Item::Drop does.
    virtual void Drop(BattleManager& bm, ItemDropType type, int count, const platform::Transform& at);
    // The adventure team is out of heroes: the battle ends.
    virtual void GameOverResult(BattleManager&) {}
    // A player asks to fight the stage round again; true when it is granted.
    virtual bool ReChallenge(BattleManager&) { return false; }
};
