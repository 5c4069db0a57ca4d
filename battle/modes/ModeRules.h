#pragma once
// The rules object of each battle mode. The battle manager makes it for the match's mode when it is
// created; a mode without rules of its own gets the base, which does nothing.
#include "framework/rules/GameMode.h"

#include <memory>

class BattleModeRules;

[[nodiscard]] std::shared_ptr<BattleModeRules> MakeModeRules(GameMode mode);
