#pragma once
// The steps of the field objects that a mode's rules run in its logic frame, in the order the rules
// give: the falling chests and their pickups, the dropped items, the buff points.
#include "battle/BattleModeRules.h"

class BattleManager;
namespace platform {
class Transform;
}

namespace fieldobjects {
// The chest timer (a drop of chests when it runs out, then 20 to 29 s again), then every chest
// pickup and every falling chest from the last to the first; taken pickups and landed chests are
// removed and destroyed. In the duels a drop makes one chest only while no pickup lies on the field.
void ChestItemOnUpdate(BattleManager& bm);
// Every dropped item from the last to the first steps by the battle step; taken ones are removed.
void ItemDropOnUpdate(BattleManager& bm);
// Every buff point from the last to the first steps.
void BuffPointOnUpdate(BattleManager& bm);
// `n` items of `type` from `at` through the mode's rules (which drop them as Item::Drop does).
void DropItems(BattleManager& bm, ItemDropType type, int n, const platform::Transform& at);
} // namespace fieldobjects
