#pragma once
// The lobby's game-mode screen. For now only its tutorial set-up, which other screens call.
#include "framework/rules/GameMode.h"
#include "framework/core/UnitName.h"
#include "platform/core/Component.h"

class Layer_GameMode : public platform::Component {
public:
    // An offline tutorial battle: the player (seat 0, left camp) with `hero` against the training
    // dummy (seat 1, right camp, not computer-driven), then the loading scene. With `isTry` the hero
    // wears `skin` and `color` whether owned or not; otherwise the player's stored choice. Refused with
    // a dialog while the player is in a room or a team.
    static void EnterTutorial(GameMode mode, UnitName hero, bool isTry, int skin, int color);
};
