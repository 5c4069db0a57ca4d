#include "battle/modes/ModeRules.h"

#include "battle/BattleModeRules.h"

// One case per mode with rules of its own; every other mode plays with the base.
std::shared_ptr<BattleModeRules> MakeModeRules(GameMode mode) {
    switch (mode) {
    default:
        return std::make_shared<BattleModeRules>();
    }
}
