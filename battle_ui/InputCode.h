#pragma once
// The controls' side of the input code: the two slots the controls and battle screens write during
// a rendered frame, and the offline merge of a frame's code into the pending one.
#include "battle/InputCommand.h"

#include <cstdint>

namespace inputcode {

// The two slots the controls and battle screens write during a rendered frame.
struct InputSlots {
    std::int32_t FrontCode = 0;  // the stick direction, or the argument of a command 13 to 22
    std::int32_t BackCode = 0;   // the last command written
    bool releaseJoy = false;     // the next built code is exactly a stick release

    // A stick direction never replaces the argument of a pending command 13 to 22.
    void writeStick(int degree) noexcept {
        if (BackCode <= lastDirectionCommand) FrontCode = degree;
    }
    void InputControl(eInput cmd, int degree) noexcept;
    // The code of the frame (releaseJoy forces 36100 and clears); the slots are not cleared.
    [[nodiscard]] std::uint16_t build() noexcept;
    void clear() noexcept { FrontCode = BackCode = 0; }
};

// Folds a new frame's slots into the pending offline code of the current input frame.
[[nodiscard]] int MergeOfflineInput(int pending, int front, int back) noexcept;

} // namespace inputcode
