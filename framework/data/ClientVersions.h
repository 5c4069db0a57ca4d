#pragma once
// The client's own versions, as the login request carries them. The match state holds them and
// defines CurrentClientVersions (battle/BattlePlayersInfo.cpp), so the profile reads them without
// knowing the battle.
#include <string>

struct ClientVersions {
    std::string appVer;  // BattlePlayersInfo::localAppVer
    std::string resVer;  // BattlePlayersInfo::resVer
};

[[nodiscard]] ClientVersions CurrentClientVersions();
