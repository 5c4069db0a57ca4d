/*
 * Turns a packed input code into calls on an InputCommandTarget. ProcessInputCommand has decode
 * split and check the code, runs the command's operation, then for stick commands pushes or
 * releases the stick using a vector from DegreeToVector. That vector comes from a table filled on
 * first use by computeDirection, so play does no trigonometry. VectorToDegree goes the other way,
 * from a stick vector to a direction, and takes no part in executing codes.
 */
#include "battle/InputCommand.h"

#include "framework/core/MyFloat.h"
#include "platform/core/Log.h"

#include <array>
#include <cmath>
#include <string>

namespace inputcode {

namespace {

constexpr float pi = 3.1415927f;

// Whether the argument of a command 13 to 22 is one its operation can take.
bool argumentFits(int command, int argument) {
    // Roguelike slots count from 1, while the other indexed arguments count from 0, so the lower
    // bounds differ on purpose.
    switch (static_cast<eInput>(command)) {
    case eInput::battle_Roguelike_buy:
    case eInput::battle_Roguelike_lock: return argument >= 1 && argument <= 4;
    case eInput::battle_selectWheelHero: return argument >= 0 && argument < unitNameCount;
    case eInput::battle_buyEquipment:
    case eInput::battle_sellEquipment: return argument >= 0 && argument < equipmentCount;
    case eInput::battle_mobaLvUp:
        return argument >= static_cast<int>(ATTR::moba_lv_a) && argument <= static_cast<int>(ATTR::moba_lv_g);
    case eInput::battle_emoji: return argument >= 0 && argument < emojiCount;
    case eInput::battle_adventure_changeHero: return argument >= 0 && argument < adventureSlots;
    default: return true;  // re-challenge and the lucky buff ignore their argument
    }
}

// The single-precision sine or cosine of a float angle, correctly rounded: the double result is
// within half a double ulp, far inside the float rounding step for these 356 angles.
float roundedSin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
float roundedCos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }

// The axis directions are written out because the cosine of a rounded quarter turn is not exactly
// zero. The other degrees run clockwise from up and are converted to an angle from the x axis.
platform::Vec2 computeDirection(int degree) {
    switch (degree) {
    case 90: return {1.0f, 0.0f};
    case 180: return {0.0f, -1.0f};
    case 270: return {-1.0f, 0.0f};
    case 360: return {0.0f, 1.0f};
    default: break;
    }
    platform::Vec2 v;
    // The right half measures from +x: 45 gives an angle of 45 degrees and about (0.707, 0.707)
    // before the cut. The left half measures from -x: 300 gives 30 degrees and about (-0.866,
    // 0.5).
    if (degree >= 1 && degree <= 179) {
        const float a = static_cast<float>(90 - degree) * pi / 180.0f;
        v = {roundedCos(a), roundedSin(a)};
    } else {
        const float a = static_cast<float>(degree - 270) * pi / 180.0f;
        v = {-roundedCos(a), roundedSin(a)};
    }
    return {MyFloat::GetNew(v.x, 2), MyFloat::GetNew(v.y, 2)};
}

} // namespace

std::optional<Decoded> decode(int code) {
    // The range is checked before the split because % and / on a negative code would give negative
    // parts.
    if (code < 0 || code > maxCode) {
        platform::log("input code out of range, ignored: " + std::to_string(code));
        return std::nullopt;
    }
    const Decoded d{commandOf(code), argumentOf(code)};
    // Stick commands need no argument check: the limit of 36122 already caps their argument at
    // 361.
    if (d.command > lastDirectionCommand && d.command <= lastCommand && !argumentFits(d.command, d.argument)) {
        platform::log("input code argument out of range, ignored: " + std::to_string(code));
        return std::nullopt;
    }
    // Code 9050, for example, splits into command 50 and direction 90, so it only pushes the stick
    // right.
    if (d.command > lastCommand) platform::log("input code without command, stick only: " + std::to_string(code));
    return d;
}

platform::Vec2 DegreeToVector(int degree) noexcept {
    // Entry 0 stays a zero vector and is never read, which lets a degree index the table directly.
    static const std::array<platform::Vec2, 361> table = [] {
        std::array<platform::Vec2, 361> t{};
        for (int d = 1; d <= 360; ++d) t[static_cast<std::size_t>(d)] = computeDirection(d);
        return t;
    }();
    if (degree < 1 || degree > 360) return {0.0f, 0.0f};
    return table[static_cast<std::size_t>(degree)];
}

int VectorToDegree(platform::Vec2 v) noexcept {
    // A vertical stick is handled first to avoid dividing by zero. Straight up gives 360, because
    // 0 means no direction.
    if (v.x == 0.0f) return v.y > 0.0f ? 360 : v.y < 0.0f ? 180 : 0;
    const float t = std::atan(v.y / v.x);
    const std::int64_t k = MyFloat::truncateToInt32(t * 180.0f / pi);
    // The arctangent cannot tell opposite directions apart, so the sign of x picks the half: (1,
    // 1) gives 90 - 45 = 45 and (-1, -1) gives 270 - 45 = 225.
    const std::int64_t degree = v.x > 0.0f ? 90 - k : 270 - k;
    return static_cast<int>(degree);
}

} // namespace inputcode

void ProcessInputCommand(int cmdCode, int heroPos, InputCommandTarget& t) {
    using namespace inputcode;
    if (cmdCode == 0) return;
    const std::optional<Decoded> d = decode(cmdCode);
    if (!d) return;
    const int arg = d->argument;
    // Cases that break go on to the stick part below; cases that return have an argument that is
    // no direction. Code 9002 presses A and pushes right, but code 215 selects hero 2 and would
    // also push the stick to 2 degrees if it did not return.
    switch (static_cast<eInput>(d->command)) {
    case eInput::battle_pressA: t.PressButtonA(heroPos); break;
    case eInput::battle_pressB: t.PressButtonB(heroPos); break;
    case eInput::battle_releaseB: t.ReleaseButtonB(heroPos); break;
    case eInput::battle_cancelB: t.CancelButtonB(heroPos); break;
    case eInput::battle_pressG: t.PressButtonG(heroPos); break;
    case eInput::battle_releaseG: t.ReleaseButtonG(heroPos); break;
    case eInput::battle_pressJ: t.PressButtonJ(heroPos); break;
    case eInput::battle_pressS: t.PressButtonS(heroPos); break;
    case eInput::battle_releaseS: break;  // registered and empty
    case eInput::battle_pressU: t.PressButtonU(heroPos); break;
    case eInput::battle_pressD: t.PressButtonD(heroPos); break;
    case eInput::battle_Roguelike_buy: t.SelectBuff(heroPos, arg); return;
    case eInput::battle_Roguelike_lock: t.LockBuff(heroPos, arg); return;
    case eInput::battle_selectWheelHero: t.SelectWheelHero(heroPos, static_cast<UnitName>(arg)); return;
    case eInput::battle_buyEquipment: t.BuyEquipment(heroPos, arg); return;
    case eInput::battle_sellEquipment: t.SellEquipment(heroPos, arg); return;
    case eInput::battle_mobaLvUp: t.MobaLvUp(heroPos, static_cast<ATTR>(arg)); return;
    case eInput::battle_rechallenge: t.Rechallenge(heroPos); return;
    case eInput::battle_randomBuff: t.LuckyBuff(heroPos); return;
    case eInput::battle_emoji: t.Emoji(heroPos, arg); return;
    case eInput::battle_adventure_changeHero: t.AdventureChangeHero(heroPos, arg); return;
    default: break;  // no input, the stick alone, and the non-commands 23 to 99
    }
    // Release is tested first because its codes are also at least 100. A code below 100 has
    // argument 0 and leaves the stick as it was.
    if (arg == releaseDegree) t.ReleaseJoyStick(heroPos);
    else if (cmdCode >= 100) t.PushJoyStick(heroPos, DegreeToVector(arg));
}
