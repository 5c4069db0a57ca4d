#pragma once
// The gamepad and the keyboard mapped onto the battle's input slots, once per rendered frame.
//
// Gamepad (the first one connected): the left stick moves; A jump, B dodge, X light attack, Y heavy
// attack, LB guard (held), RB skill, RT ultimate (every frame while held).
// Keyboard: W A S D (or the arrow keys) move; J light attack, K heavy attack (released: let go), H
// guard (held), U skill, I ultimate, M dodge, N jump; F1 to F3 switch to adventure hero 1 to 3.
// Within one frame the later of two commands in that order wins, as with the on-screen buttons.
#include "battle_ui/InputCode.h"

namespace devicecontrols {

// The movement keys held, as the last frame saw them.
struct MoveKeys {
    bool w = false, s = false, a = false, d = false;
};

// `stickPushed` is the pad's stick state of the previous frame, updated.
void GamepadStep(inputcode::InputSlots& slots, bool& stickPushed);
// Returns whether the dodge key was pressed this frame (the tutorials count dodges).
bool KeyboardStep(inputcode::InputSlots& slots, MoveKeys& keys);

// The stick direction of a push (x to the right, y up) of any length; 0 for no push.
[[nodiscard]] int DirectionOf(platform::Vec2 push) noexcept;

} // namespace devicecontrols
