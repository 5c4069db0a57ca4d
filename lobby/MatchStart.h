#pragma once
// What the lobby does when a match is found, or when the return to a running battle is granted: the
// match state of an online battle in the room, the battle server's address, the lobby's battle
// handlers, and the first message to the battle server (the connect, or the return).
#include "framework/net/BattleMessages.h"
#include "framework/rules/GameMode.h"

#include <cstdint>
#include <string>

class MessageCenter;

namespace matchstart {

struct Match {
    GameMode mode = GameMode::Solo;
    int roomKey = 0;
    std::string relayHost;
    std::uint16_t relayPort = 0;
    // Input frames the battle server sends at most (a headless run stops there); no limit by default.
    int frameLimit = BattleMessages::maxFrameNumber + 1;
    bool rejoin = false;  // return to the running battle (1007) instead of connecting
};

// Starts the way into the battle of `match`; the loading scene follows once the battle server
// answers. The connect resets the reliable-message numbering first; the return keeps it.
void EnterOnlineBattle(const Match& match, MessageCenter& mc);

} // namespace matchstart
