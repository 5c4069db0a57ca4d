#include "battle/modes/ModeRules.h"

#include "battle/BattleModeRules.h"
#include "battle/modes/Ball.h"
#include "battle/modes/Wagon.h"

// One case per mode with rules of its own; every other mode plays with the base.
std::shared_ptr<BattleModeRules> MakeModeRules(GameMode mode) {
    switch (mode) {
    case GameMode::Ball: return std::make_shared<BallRules>();
    case GameMode::Wagon: return std::make_shared<WagonRules>();
    default:
        return std::make_shared<BattleModeRules>();
    }
}
