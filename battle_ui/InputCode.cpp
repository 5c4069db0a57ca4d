/*
 * Turns the two input slots into one 16-bit code per frame and applies the relay's merge rule
 * offline.
 */
#include "battle_ui/InputCode.h"

#include "framework/net/InputMerge.h"

namespace inputcode {

// A command above lastDirectionCommand brings its own argument and fills both slots; a lower one
// leaves FrontCode alone, so the stick direction survives.
void InputSlots::InputControl(eInput cmd, int degree) noexcept {
    const int c = static_cast<int>(cmd);
    if (cmd == eInput::battle_joyStick) {
        writeStick(degree);
    } else if (c > lastDirectionCommand) {
        FrontCode = degree;
        BackCode = c;
    } else {
        BackCode = c;
    }
}

// A pending release wins over the slots for one call.
std::uint16_t InputSlots::build() noexcept {
    if (releaseJoy) {
        releaseJoy = false;
        return static_cast<std::uint16_t>(releaseCode);
    }
    return encode(BackCode, FrontCode);
}

static_assert(InputMerge::lastDirectionCommand == lastDirectionCommand && InputMerge::releaseCode == releaseCode,
              "the merge rule reads codes laid out as this file writes them");

// The relay folds online codes with the same rule.
int MergeOfflineInput(int pending, int front, int back) noexcept { return InputMerge::Merge(pending, front, back); }

} // namespace inputcode
