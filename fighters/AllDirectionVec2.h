#pragma once
// The four 2D vectors that move a hero in one step (x along the battlefield, y along its depth). A
// hero keeps one set as requested by inputs, clip events and hits, and one as applied in the step.
#include "platform/core/Math.h"

struct AllDirectionVec2 {
    platform::Vec2 joyStick;       // the stick direction
    platform::Vec2 attackForward;  // forward push of an attack, from clip events
    platform::Vec2 dodge;          // the dodge vector
    platform::Vec2 fallBack;       // knock-back, from the hit code
};
