#pragma once
// The damage formula: one hit and the defender's side of it become an integer amount of damage,
// which the caller takes off the defender's hit points.
#include "framework/rules/AttackAttribute.h"

class Damage {
public:
    // The damage of a grab's strike (no air or back bonus).
    [[nodiscard]] static int CalculateGrabDamage(const AttackAttribute& aa, const DefendAttribute& da);
};
