#pragma once
// What the PvE and adventure stages add to the round machinery of battle/modes/Rounds.h: a hero taken
// off the field for good, and the end of the battle by the scores. Every function runs inside a
// logic frame.
#include "battle/BattleManager.h"
#include "battle/modes/Rounds.h"

namespace stage {

// Removes a hero from every list that holds it and destroys it.
void RemoveHero(BattleManager& bm, platform::SceneObject* hero);
// Ends the battle by the scores (once): the frame loop plays the end from the next frame on. In
// Adventure a victory is also given its stars.
void EndByScores(BattleManager& bm);
// The roster entry of a computer-played enemy of the right camp at battle position `pos`: no player
// id, level 1.
[[nodiscard]] PlayerHeroInfo CpuEnemy(int pos, const char* name, UnitName hero, int rank, AI_Level level);

} // namespace stage
