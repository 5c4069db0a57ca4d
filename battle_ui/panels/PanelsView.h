#pragma once
// The battle view's side of the panels: which of them a battle makes under its canvas, and what
// each point of the battle tells them. BattleView forwards these points; everything here reads the
// battle and changes only widgets.
#include "battle/BattlePresenter.h"

class BattleManager;
class BattleView;

namespace panels {

// The battle's screens by mode, made hidden under the canvas: the lane overview and minimap, the
// stages' roguelike screen and re-challenge prompt, the emoji box and the adventure switch bar.
void CreateScreens(BattleView& view, BattleManager& bm);
// After the first frame's reset: the lane mode's information button shown, opening the overview.
void FirstFrame(BattleView& view, BattleManager& bm);
// A round started: the stages' break screens hidden.
void RoundStarted(BattleView& view);
// The stages' break between rounds.
void StageBreak(BattleView& view, BattleManager& bm, bool bossRound);
void RoguelikeChanged(BattleView& view, RoguelikeCall call, int slot);
void WheelHeroPicked(BattleView& view);
void WheelLineUpsShown(BattleView& view);

// The panels' component types, with their data fields.
void RegisterTypes();

} // namespace panels
