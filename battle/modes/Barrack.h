#pragma once
// The spawn points of the battlefield. A barrack sends its camp's soldiers down its lane in waves
// (a melee soldier, then a ranged one, then a pause); a neutral point keeps one neutral monster in
// play, checking every 60 s. Neither can be hit; both work in the battle's logic frame.
#include "battle/Unit.h"
#include "battle/modes/Soldier.h"
#include "framework/rules/GameMode.h"

class Barrack : public Unit {
public:
    eBarrackType type = eBarrackType::up;
    float waitTime = 10.0f;
    bool isMelee = true;

    // Restarts the wave from its melee soldier.
    void Init();
    void OnUpdate() override;
    // The pause after a wave's ranged soldier in `mode`.
    [[nodiscard]] static float PauseAfterPair(GameMode mode) noexcept;

protected:
    void onCreate() override;
    void onFirstFrame() override;
};

class NeutralPoint : public Unit {
public:
    int direction = 1;  // the facing given to its monster
    eBarrackType type = eBarrackType::neutral;
    platform::Ref<platform::SceneObject> soldierMelee;
    platform::Ref<platform::SceneObject> cube;
    float dt = 55.0f;

    void OnUpdate() override;

protected:
    void onCreate() override;
    void onFirstFrame() override;

private:
    void Spawn();
};
