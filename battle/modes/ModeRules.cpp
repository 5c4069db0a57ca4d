#include "battle/modes/ModeRules.h"

#include "battle/BattleModeRules.h"
#include "battle/modes/AdventureStage.h"
#include "battle/modes/PveStage.h"

// One case per mode with rules of its own; every other mode plays with the base.
std::shared_ptr<BattleModeRules> MakeModeRules(GameMode mode) {
    switch (mode) {
    case GameMode::PVE_1:
    case GameMode::PVE_2:
    case GameMode::PVE_3:
    case GameMode::PVE_4:
    case GameMode::PVE_5: return std::make_shared<PveStageRules>(3, true);
    case GameMode::PVE_Solo_Limit: return std::make_shared<PveStageRules>(1, false);
    case GameMode::Adventure: return std::make_shared<AdventureRules>();
    default:
        return std::make_shared<BattleModeRules>();
    }
}
