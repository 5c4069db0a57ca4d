#include "battle/modes/ModeRules.h"

#include "battle/BattleModeRules.h"
#include "battle/modes/LaneRules.h"

// One case per mode with rules of its own; every other mode plays with the base.
std::shared_ptr<BattleModeRules> MakeModeRules(GameMode mode) {
    switch (mode) {
    case GameMode::Moba:
        return std::make_shared<LaneRules>();
    default:
        return std::make_shared<BattleModeRules>();
    }
}
