#include "framework/net/InputMerge.h"

namespace InputMerge {

int Merge(int pending, int front, int back) noexcept {
    const int p = pending % 100;
    if (p > lastDirectionCommand) return pending;  // a command with its argument is never overwritten
    const bool pendingRelease = pending >= releaseCode && pending < releaseCode + 100;
    const int d = pendingRelease ? pending / 100 : front;
    if (p >= 2) return d * 100 + p;
    return back > lastDirectionCommand ? front * 100 + back : d * 100 + back;
}

// Every result is at most 655 x 100 + 12 for 16-bit inputs, so the cast keeps it whole.
std::uint16_t MergeCode(std::uint16_t pending, std::uint16_t code) noexcept {
    return static_cast<std::uint16_t>(Merge(pending, code / 100, code % 100));
}

} // namespace InputMerge
