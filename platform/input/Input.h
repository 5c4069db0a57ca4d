#pragma once
// Keys, pointer and touches, gamepad buttons and axes. A backend (the SDL one, or a test) feeds events
// as they come; the engine takes them in at the start of each frame, in arrival order, so every query
// of a frame sees the same state:
//   - keyDown / buttonDown: held now; keyPressed / keyReleased (and the button forms): the edge
//     happened since the previous frame start, also when a press and its release both fell between two
//     frames (a quick tap is never lost).
//   - touches: the fingers of this frame with their phase; an ended touch is listed in the frame it
//     ended and gone in the next. The first finger down is the pointer the UI event system follows
//     (down, drag, up and so click), until it lifts.
//   - axes: -1 to 1 for the sticks (x to the right, y up), 0 to 1 for the triggers, as last fed.
// The state belongs to the current engine world. Nothing here is battle state: the battle reads input
// through the input codes its controls write.
#include "platform/core/Math.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform::input {

enum class Key : std::uint8_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Return, Escape, Tab, Backspace, Delete,
    Up, Down, Left, Right,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

enum class GamepadButton : std::uint8_t {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Count
};

enum class GamepadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin bottom left
    Vec2 deltaPosition;  // moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// Gamepads are numbered by the backend (a device id); a query of a pad that is not connected reads as
// nothing held and every axis at 0.
class Input {
public:
    // Queries: the state of the current frame.
    [[nodiscard]] static bool keyDown(Key key);
    [[nodiscard]] static bool keyPressed(Key key);   // went down since the previous frame start
    [[nodiscard]] static bool keyReleased(Key key);  // went up since the previous frame start
    [[nodiscard]] static bool anyKeyDown();

    [[nodiscard]] static std::span<const Touch> touches();
    [[nodiscard]] static std::size_t touchCount() { return touches().size(); }
    [[nodiscard]] static Vec2 pointerPosition();  // the last position of any pointer or finger

    [[nodiscard]] static std::vector<int> gamepads();  // connected, in connection order
    [[nodiscard]] static bool gamepadConnected(int pad);
    [[nodiscard]] static bool buttonDown(int pad, GamepadButton button);
    [[nodiscard]] static bool buttonPressed(int pad, GamepadButton button);
    [[nodiscard]] static bool buttonReleased(int pad, GamepadButton button);
    [[nodiscard]] static float axis(int pad, GamepadAxis axis);

    // Feeding: what the backend or a test saw. Taken in at the next frame start.
    static void keyEvent(Key key, bool down);
    static void touchEvent(int fingerId, TouchPhase phase, Vec2 position);  // Began, Moved or Ended
    static void padConnected(int pad);
    static void padDisconnected(int pad);  // releases everything the pad held
    static void buttonEvent(int pad, GamepadButton button, bool down);
    static void axisEvent(int pad, GamepadAxis axis, float value);  // clamped to the axis's range
    static void textEvent(std::string_view utf8);  // typed text, for the focused input field
    static void submitEvent();                     // ends the edit of the focused input field

    // Takes in what was fed since the last call: the engine's frame-start hook calls it; tests that
    // step no frame may too.
    static void beginFrame();
    // Forgets every key, touch, pad and pending event (tests, losing the window's focus).
    static void reset();
};

} // namespace platform::input
