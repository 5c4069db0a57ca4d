#pragma once
// The round machinery the PvE and adventure stages share with the other round modes: the end pause,
// the knock-out test, heroes put back at their base, a team spread out, and the end of the battle by
// the scores. Every function runs inside a logic frame.
#include "battle/BattleManager.h"

class Hero;

namespace stage {

[[nodiscard]] Hero* HeroOf(const ObjectRef& o);
// Every hero of the list is dead; an empty list counts as dead.
[[nodiscard]] bool AllDie(const ObjectList& heroes);
// Steps the end pause in slow motion; true on the logic frame on which it ends.
[[nodiscard]] bool IsRoundEndTimeOver(BattleManager& bm);
// Back to full health at `go`, buffs, boss and inputs cleared; with `isRechallenge` the snapshot of
// level, experience and coins restored too.
void ResetHero(const ObjectList& heroes, const ObjectRef& go, bool isRechallenge);
// The k-th hero moves by (0, 0, -zz + k * zz) on the navigation mesh (zz = 1 for a single hero).
void SpreadOutTeam(const ObjectList& team, int zz);
// Removes a hero from every list that holds it and destroys it.
void RemoveHero(BattleManager& bm, platform::SceneObject* hero);
// Ends the battle by the scores (once): the frame loop plays the end from the next frame on. In
// Adventure a victory is also given its stars.
void EndByScores(BattleManager& bm);

} // namespace stage
