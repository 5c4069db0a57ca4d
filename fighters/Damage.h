#pragma once
// The damage of one hit: a static class without state. The caller takes the returned amount off the
// defender's HP; the formula itself only applies the side effects that belong to the hit (equipment
// debuffs, attribute transfers, hit counters) and has the defender show its damage number. Every
// random draw is made here at its fixed point, so every client makes the same draws in the same order.
#include "framework/rules/AttackAttribute.h"

#include <cstdint>

class Damage {
public:
    Damage() = delete;

    // An ordinary hit, with the air and back bonuses; shows the damage number.
    static std::int32_t CalculateActualDamage(const AttackAttribute& aa, const DefendAttribute& da);
    // A grab's strike: no air or back bonus; shows the damage number.
    static std::int32_t CalculateGrabDamage(const AttackAttribute& aa, const DefendAttribute& da);
    // The core formula of both; shows nothing.
    static std::int32_t CalculateDamageOutput(const AttackAttribute& aa, const DefendAttribute& da, bool& isCritical);
};
