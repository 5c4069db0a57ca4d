#pragma once
// The field objects of the modes that the battle manager keeps references to. Their behaviour comes
// with their modes; for now each is a plain component so that scenes can carry them and the manager
// can find them.
#include "framework/rules/AttackAttribute.h"
#include "platform/core/Component.h"

// The pickups a chest leaves; each value's name is its template's name.
enum class ChestItemType : int { Cola = 0, Shield = 1, Coin = 2, Chicken = 3, Crown = 4 };
inline constexpr const char* chestItemNames[] = {"Cola", "Shield", "Coin", "Chicken", "Crown"};

class BattleFlag : public platform::Component {};
// The ball of the ball mode.
class Soccer : public platform::Component {
public:
    // Struck by `aa` from (dx, dz) away from the striker; the ball mode's rules move it.
    void HitSoccer(float, float, const AttackAttribute&) {}
};
// A falling chest; its landing leaves a pickup of its item type.
class BattleChest : public platform::Component {
public:
    ChestItemType itemType = ChestItemType::Cola;
    bool falling = false;
    void Fall() { falling = true; }
};
class BattleGrass : public platform::Component {};
class Wagon : public platform::Component {};
class WagonDestination : public platform::Component {};
// A pickup lying on the field: ready once it can be taken, removed once it was.
class ChestItem : public platform::Component {
public:
    ChestItemType type = ChestItemType::Cola;
    bool isReady = false;
    bool isRemove = false;
};
class Item_Drop : public platform::Component {
public:
    bool isReady = false;
    bool isRemove = false;
};
// A spot where an orb grows back; the orb is up when CD has reached CD_Max.
class BuffPoint : public platform::Component {
public:
    enum class BuffPointType : int { HP = 0, SuperEnergy = 1, Armor = 2 };
    BuffPointType buffType = BuffPointType::HP;
    float CD = 0.0f;
    float CD_Max = 15.0f;
    [[nodiscard]] bool IsReady() const noexcept { return CD == CD_Max; }
};
class UI_Bar_Combo : public platform::Component {};
