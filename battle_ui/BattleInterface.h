#pragma once
// The small pieces of the battle's interface that the battle itself calls: the kill feed, the score
// and time bar, blood bars, the hero's ground circle, the camera follower and the tutorial. Each
// keeps the state the battle gives it; their screens come with the battle screens.
#include "battle/Unit.h"
#include "battle_ui/tutorial/Tutorial.h"
#include "framework/data/Equipment.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <string>
#include <vector>

// One line of the kill feed: killer, victim, and whether the killer is of the player's camp.
struct KillBar {
    std::string l, r;
    bool isblue = false;
};

// The kill feed; stepped once per logic frame.
class Bar_HeroKill : public platform::Component {
public:
    int steps = 0;
    std::vector<KillBar> bars;  // waiting to be shown, oldest first
    void OnUpdate() { ++steps; }
    void BarsEnqueue(KillBar bar) { bars.push_back(std::move(bar)); }
};

// The score and time bar.
class BattleScoreTimeBar : public platform::Component {
public:
    int leftScore = 0, rightScore = 0;
    float time = 0.0f;
    void Show(int left, int right, float t) {
        leftScore = left;
        rightScore = right;
        time = t;
    }
};

// A unit's blood bar; binding it stores it in the unit's `bloodbar`.
class BloodBar_Unit : public platform::Component {
public:
    platform::Ref<Unit> unit;
    eUnitType kind = eUnitType::hero;
    platform::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    void SetUnit(Unit* u, eUnitType type);
    void SetColor(platform::Color c) { color = c; }
};

// A hero's blood bar, with the player's name, the gem counter and the level.
class BloodBar_Hero : public BloodBar_Unit {
public:
    std::string playerName;
    bool gemShown = true;
    bool levelShown = false;
    void SetPlayerName(const std::string& n) { playerName = n; }
    void HideGem() { gemShown = false; }
    void ShowLevel() { levelShown = true; }
};

// The ground circle under a hero; it follows the hero's transform.
class HeroCircle : public platform::Component {
public:
    platform::Ref<platform::SceneObject> hero;
    void SetHero(platform::SceneObject* h) { hero = h; }

protected:
    void onLateFrame() override;
};

// The camera follows the local player's hero.
class CameraFollowHero : public platform::Component {
public:
    platform::Ref<platform::SceneObject> target;
    platform::Vec3 offset{0.0f, 6.0f, -10.0f};
    void Follow(platform::SceneObject* hero) { target = hero; }
    int zoomShakes = 0;  // short zoom shakes asked for, for the camera's late frame to play
    void ShakeCameraZoom() { ++zoomShakes; }

protected:
    void onLateFrame() override;
};

// The lane mode's equipment shop. The battle tells it the local hero's held items after each
// purchase (isSell false) or sale (true); it keeps the last list for its row of held items.
class Layer_MobaEquipment : public platform::Component {
public:
    std::vector<Equipment> heldItems;
    bool lastWasSale = false;
    int refreshCount = 0;
    void RefreshEquip(const std::vector<Equipment>& eqs, bool isSell) {
        heldItems = eqs;
        lastWasSale = isSell;
        ++refreshCount;
    }
};
