#pragma once
// The attack string of a clip event, "N<part>P<percent>H<level>S<speed>[T<pause>]": which part
// strikes, how hard, how the victim reacts and how long the hit freezes both. The letters only
// separate; the values are taken by position. Strings come from content, so a malformed one is
// refused with one log line and strikes nothing, the same on every client.
#include "framework/rules/AttackAttribute.h"

#include <cstdint>
#include <optional>
#include <string_view>

struct AttackString {
    AttackPart part = AttackPart::WeaponL;
    std::int32_t damagePercent = 0;
    std::int32_t hitLevel = 0;
    std::int32_t hitSpeedPercent = 0;
    std::int32_t hitPauseFrames = 0;  // twice the T value

    friend bool operator==(const AttackString&, const AttackString&) = default;
};

// The fields of `text`, or nothing (logged) when a value is not a decimal integer, fewer than four
// values are given, a T part is not the last, or the part names no AttackPart.
[[nodiscard]] std::optional<AttackString> ParseAttackString(std::string_view text);
