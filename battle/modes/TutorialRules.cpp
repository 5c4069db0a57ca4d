#include "battle/modes/TutorialRules.h"

#include "battle/BattleManager.h"

void TutorialRules::SetUp(BattleManager& bm) { bm.ReadyTime = 0.0f; }
