#pragma once
// The round machinery that the modes played in rounds share: ending a round with a pause in slow
// motion, deciding a round by who is left standing or by health, putting the heroes back at their
// bases and spreading a team out, for the duels, the ball and wagon games and the PvE and adventure
// stages. All of it runs inside logic frames.
#include "battle/BattleManager.h"

class Hero;

namespace rounds {

// The hero component of `o`, nullptr for an empty reference or another object.
[[nodiscard]] Hero* HeroOf(const ObjectRef& o);

// Ends the current round with a pause of `seconds`; the controls are hidden.
void RoundEnd(BattleManager& bm, int seconds = 3);
// Steps the end pause (in slow motion while it lasts); true on the logic frame on which it ends.
[[nodiscard]] bool IsRoundEndTimeOver(BattleManager& bm);
// Decides a round: at time-out by health, otherwise by a camp with no hero standing (the left camp
// is tested first, so when both fall in one frame the right camp scores).
void AllDeadOrLive(BattleManager& bm);
// The camp with the greater sum of health shares (each cut to one decimal) scores; equal sums give
// both a point and mark a draw. In the rotation duels the heroes' carry-over goes to the roster.
void CompareHPRate(BattleManager& bm);
// The sum of the camp's health shares, each HP / HPMax cut to one decimal.
[[nodiscard]] float HPRateSum(const ObjectList& heroes);
// The rotation duels' carry-over of the heroes at positions 0 and 1 into their roster entries.
void WriteWheelCarry(BattleManager& bm);
// Every hero of the list has isDead set; an empty list gives true.
[[nodiscard]] bool IsAllDie(const ObjectList& heroes);
// Each hero back at full health at `go`, its shadows, buffs, elements, combo and buttons reset; with
// `isRechallenge` the snapshot of level, experience and coins restored too. Without `go` the heroes
// keep their rebirth place.
void ResetHero(const ObjectList& heroes, const ObjectRef& go, bool isRechallenge);
void ResetAllHero(BattleManager& bm, bool isRechallenge);
// The k-th hero of the team moves by (0, 0, -zz + k * zz) on the navigation mesh; a team of one
// moves by -1.
void SpreadOutTeam(const ObjectList& team, int zz);
// Every pickup on the field removed and destroyed, last to first.
void ClearChestItems(BattleManager& bm);
// The next round's countdown: `isReady` cleared, `ReadyTime` 3 and the round's own time.
void NextRoundTimers(BattleManager& bm, int roundTime);

} // namespace rounds
