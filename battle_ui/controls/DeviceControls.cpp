/*
 * Polls the first gamepad and the keyboard and writes their state into the input slots, as a stick
 * direction and a command. The caller keeps the memory between frames: a flag for a pushed stick
 * and the set of held movement keys. Commands share one slot, so within a step the last matching
 * check wins, and the order of the checks is their priority.
 */
#include "battle_ui/controls/DeviceControls.h"

#include "platform/input/Input.h"

#include <vector>

using platform::input::GamepadAxis;
using platform::input::GamepadButton;
using platform::input::Input;
using platform::input::Key;

namespace devicecontrols {

namespace {

void write(inputcode::InputSlots& slots, eInput cmd) { slots.BackCode = int(cmd); }

// A movement key and its arrow twin: held, or changed since the previous frame.
bool held(Key k, Key arrow) { return Input::keyDown(k) || Input::keyDown(arrow); }
// Releases count as well as presses, so the frame in which the last movement key goes up is still
// noticed.
bool changed(Key k, Key arrow) {
    return Input::keyPressed(k) || Input::keyReleased(k) || Input::keyPressed(arrow) || Input::keyReleased(arrow);
}

} // namespace

int DirectionOf(platform::Vec2 push) noexcept {
    const float len = push.length();
    // The push is scaled to length 1, so (3, 4) becomes (0.6, 0.8). A push too short to have a
    // direction is passed on as zero, which also avoids dividing by zero.
    return inputcode::VectorToDegree(len > 0.00001f ? push / len : platform::Vec2{});
}

void GamepadStep(inputcode::InputSlots& slots, bool& stickPushed) {
    const std::vector<int> pads = Input::gamepads();
    if (pads.empty()) {
        stickPushed = false;
        return;
    }
    const int pad = pads.front();
    const platform::Vec2 push{Input::axis(pad, GamepadAxis::LeftX), Input::axis(pad, GamepadAxis::LeftY)};
    if (push.x != 0.0f || push.y != 0.0f) {
        stickPushed = true;
        slots.writeStick(DirectionOf(push));
    } else if (stickPushed) {
        // The release is written once, in the first centred frame. Repeating it would overwrite
        // the direction from touch while the gamepad lies idle.
        stickPushed = false;
        slots.writeStick(inputcode::releaseDegree);
    }
    // When A and X go down in the same frame, the later check for X leaves pressA in the slot.
    if (Input::buttonPressed(pad, GamepadButton::A)) write(slots, eInput::battle_pressJ);
    if (Input::buttonPressed(pad, GamepadButton::B)) write(slots, eInput::battle_pressD);
    if (Input::buttonPressed(pad, GamepadButton::X)) write(slots, eInput::battle_pressA);
    if (Input::buttonPressed(pad, GamepadButton::Y)) write(slots, eInput::battle_pressB);
    if (Input::buttonPressed(pad, GamepadButton::LeftShoulder)) write(slots, eInput::battle_pressG);
    if (Input::buttonReleased(pad, GamepadButton::LeftShoulder)) write(slots, eInput::battle_releaseG);
    if (Input::buttonPressed(pad, GamepadButton::RightShoulder)) write(slots, eInput::battle_pressS);
    // The trigger is an axis and is tested by its level, so the command is written in every frame
    // it is pulled and replaces any button command above.
    if (Input::axis(pad, GamepadAxis::RightTrigger) > 0.0f) write(slots, eInput::battle_pressU);
}

bool KeyboardStep(inputcode::InputSlots& slots, MoveKeys& keys) {
    // The loop below indexes this array by slot, so adventureSlots must not exceed the three keys
    // listed.
    constexpr Key switchKeys[] = {Key::F1, Key::F2, Key::F3};
    for (int slot = 0; slot < inputcode::adventureSlots; ++slot)
        if (Input::keyPressed(switchKeys[slot])) {
            // The hero switch carries its slot as argument, so it bypasses the stick rule.
            slots.FrontCode = slot;
            slots.BackCode = int(eInput::battle_adventure_changeHero);
        }

    const bool moved = changed(Key::W, Key::Up) || changed(Key::S, Key::Down) || changed(Key::A, Key::Left) ||
                       changed(Key::D, Key::Right);
    keys = {held(Key::W, Key::Up), held(Key::S, Key::Down), held(Key::A, Key::Left), held(Key::D, Key::Right)};
    // A held key writes its direction every frame. The change test adds the frame of the last
    // release, when nothing is held but the stop must still be written.
    if (moved || keys.w || keys.s || keys.a || keys.d) {
        // Opposite keys cancel: A with D gives 0 and is written as a release, while W with D gives
        // (1, 1), a diagonal.
        const platform::Vec2 push{float(int(keys.d) - int(keys.a)), float(int(keys.w) - int(keys.s))};
        slots.writeStick(push.x == 0.0f && push.y == 0.0f ? inputcode::releaseDegree : DirectionOf(push));
    }

    struct Binding {
        Key key;
        bool onPress;
        eInput cmd;
    };
    static constexpr Binding bindings[] = {
        {Key::J, true, eInput::battle_pressA},  {Key::K, true, eInput::battle_pressB},
        {Key::K, false, eInput::battle_releaseB}, {Key::U, true, eInput::battle_pressS},
        {Key::U, false, eInput::battle_releaseS}, {Key::I, true, eInput::battle_pressU},
        {Key::H, true, eInput::battle_pressG},  {Key::H, false, eInput::battle_releaseG},
        {Key::M, true, eInput::battle_pressD},  {Key::N, true, eInput::battle_pressJ},
    };
    // Later rows win within a frame, so K pressed and released between two frames leaves releaseB
    // in the slot.
    for (const Binding& b : bindings)
        if (b.onPress ? Input::keyPressed(b.key) : Input::keyReleased(b.key)) write(slots, b.cmd);
    // The result lets the caller count the press, and it holds even if a later row replaced the
    // command.
    return Input::keyPressed(Key::M);
}

} // namespace devicecontrols
