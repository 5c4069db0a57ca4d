#pragma once
// A tower: a unit that stands still and watches a rectangle of ground. What the computer players
// read of it: its target and its range rectangle; its shots come with the lane mode.
#include "battle/Unit.h"

class Tower : public Unit {
public:
    platform::Ref<platform::SceneObject> Enemy;
    float maxX = 0.0f, minX = 0.0f, maxZ = 0.0f, minZ = 0.0f;

    Tower() { unitType = eUnitType::tower; }
    // p inside the range rectangle, bounds included.
    [[nodiscard]] bool IsInRange(platform::Vec3 p) const noexcept {
        return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ;
    }
};
