/*
 * Maps a game mode to a newly made rules object; modes that play alike share a class, and a mode
 * not listed gets the plain base.
 */
#include "battle/modes/ModeRules.h"

#include "battle/BattleModeRules.h"
#include "battle/modes/DuelRules.h"
#include "battle/modes/TutorialRules.h"
#include "battle/modes/WheelRules.h"
#include "battle/modes/LaneRules.h"
#include "battle/modes/Ball.h"
#include "battle/modes/Wagon.h"
#include "battle/modes/AdventureStage.h"
#include "battle/modes/PveStage.h"

// One case per mode with rules of its own; every other mode plays with the base.
std::shared_ptr<BattleModeRules> MakeModeRules(GameMode mode) {
    switch (mode) {
    case GameMode::Solo:
        return std::make_shared<SoloRules>();
    case GameMode::Duo:
        return std::make_shared<DuoRules>();
    case GameMode::Solo_Wheel:
    case GameMode::Solo_Wheel_Random:
        return std::make_shared<WheelRules>();
    case GameMode::BasicTutor:
    case GameMode::MediumTutor:
    case GameMode::AdvancedTutor:
    case GameMode::HeroTutor:
        return std::make_shared<TutorialRules>();
    case GameMode::Moba:
        return std::make_shared<LaneRules>();
    case GameMode::Ball: return std::make_shared<BallRules>();
    case GameMode::Wagon: return std::make_shared<WagonRules>();
    // The five stages use identical rules, three enemies a wave with spread teams; their
    // difficulty comes from the battle manager's pve_difficult, not from here.
    case GameMode::PVE_1:
    case GameMode::PVE_2:
    case GameMode::PVE_3:
    case GameMode::PVE_4:
    case GameMode::PVE_5: return std::make_shared<PveStageRules>(3, true);
    // The enemy count of 1 does double duty: PveStageRules::RoundMax also reads it to choose the
    // solo limit's number of rounds.
    case GameMode::PVE_Solo_Limit: return std::make_shared<PveStageRules>(1, false);
    case GameMode::Adventure: return std::make_shared<AdventureRules>();
    default:
        return std::make_shared<BattleModeRules>();
    }
}
