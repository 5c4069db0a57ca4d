#include "fighters/Damage.h"

#include "framework/core/MyFloat.h"

// The least for now: the hit's own damage, without defence, criticals or numbers.
int Damage::CalculateGrabDamage(const AttackAttribute& aa, const DefendAttribute&) {
    return MyFloat::truncateToInt32(aa.baseDmg * aa.baseDmgPer);
}
