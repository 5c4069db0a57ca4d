#pragma once
// What the lobby does when a match is found, or when the return to a running battle is granted: the
// match state of an online battle in the room, the battle server's address, the lobby's battle
// handlers, and the first message to the battle server (the connect, or the return).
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
    int frameLimit = 0;   // input frames the battle server sends at most
    bool rejoin = false;  // return to the running battle (1007) instead of connecting
};

// Starts the way into the battle of `match`; the loading scene follows once the battle server answers.
void EnterOnlineBattle(const Match& match, MessageCenter& mc);

} // namespace matchstart
