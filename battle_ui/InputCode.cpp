#include "battle_ui/InputCode.h"

namespace inputcode {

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

std::uint16_t InputSlots::build() noexcept {
    if (releaseJoy) {
        releaseJoy = false;
        return static_cast<std::uint16_t>(releaseCode);
    }
    return encode(BackCode, FrontCode);
}

int MergeOfflineInput(int pending, int front, int back) noexcept {
    const int p = commandOf(pending);
    if (p > lastDirectionCommand) return pending;  // a command with its argument is never overwritten
    const bool pendingRelease = pending >= releaseCode && pending < releaseCode + 100;
    const int d = pendingRelease ? argumentOf(pending) : front;
    if (p >= 2) return d * 100 + p;
    return back > lastDirectionCommand ? front * 100 + back : d * 100 + back;
}

} // namespace inputcode
