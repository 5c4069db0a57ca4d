/*
 * Queues input as it is fed and turns it, once per frame, into the state the queries read. The
 * feeding calls append a Fed to the current world's pending list; takeIn(), run by a frame start
 * hook or by beginFrame(), clears the last frame's presses and releases, then applies the queue in
 * order. Queries thus see steady values between two such runs, unless reset() comes in between.
 * Touches also drive the UI event system through one finger at a time, while text and submit
 * events pass straight on to it.
 */
#include "platform/input/Input.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <string>

namespace platform::input {

namespace {

constexpr std::size_t keyCount = std::size_t(Key::Count);
constexpr std::size_t buttonCount = std::size_t(GamepadButton::Count);

// One event as fed: which kind, and the fields that kind uses.
struct Fed {
    enum Kind : std::uint8_t { KeyEvent, TouchEvent, PadEvent, ButtonEvent, AxisEvent, TextEvent, SubmitEvent } kind;
    int id = 0;        // finger or pad
    int code = 0;      // key, touch phase, button or axis
    bool down = false;  // pressed, or a pad connected
    Vec2 position{};    // a touch's
    float value = 0.0f;  // an axis's
    std::string text{};
};

// `down` and `axes` keep their values until an event changes them; `pressed` and `released` last
// from one takeIn() to the next.
struct Pad {
    int id = 0;
    std::bitset<buttonCount> down, pressed, released;
    std::array<float, std::size_t(GamepadAxis::Count)> axes{};
};

struct InputState {
    std::vector<Fed> pending;
    std::bitset<keyCount> keysDown, keysPressed, keysReleased;
    std::vector<Touch> touches;
    std::vector<Pad> pads;  // connection order
    Vec2 pointer;
    int pointerFinger = -1;  // the finger the UI event system follows; -1: none down

    void takeIn();
    void apply(const Fed& e);
    void key(Key key, bool down);
    void touch(int fingerId, TouchPhase phase, Vec2 position);
    void pad(int id, bool connected);
    void button(int pad, GamepadButton button, bool down);
    void axis(int pad, GamepadAxis axis, float value);
    Pad* findPad(int id) {
        auto it = std::find_if(pads.begin(), pads.end(), [id](const Pad& p) { return p.id == id; });
        return it == pads.end() ? nullptr : &*it;
    }
};

// The world's input state and the frame hook that takes events in: made together, ended together.
struct WorldInput {
    InputState state;
    WorldInput() {
        // The hook keeps a pointer to this object, so the object must stay at its address for as
        // long as the hook can run.
        Engine::addFrameStartHook([this] { state.takeIn(); });
    }
};

// The first call in a world creates its input state and thereby registers the hook; before that,
// frames there take in no input.
InputState& state() { return World::current().service<WorldInput>().state; }

void InputState::takeIn() {
    keysPressed.reset();
    keysReleased.reset();
    for (Pad& p : pads) {
        p.pressed.reset();
        p.released.reset();
    }
    // An ended touch stays listed for the frame in which it ended, so that readers can see the
    // phase, and is dropped at the next one.
    std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches) {
        // A finger that sends nothing this frame keeps these values; the events applied below
        // overwrite them for one that does.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // A handler may feed more input (a test's widget, say): what it feeds waits for the next frame.
    std::vector<Fed> events = std::exchange(pending, {});
    for (const Fed& e : events) apply(e);
}

void InputState::apply(const Fed& e) {
    switch (e.kind) {
    case Fed::KeyEvent: key(Key(e.code), e.down); break;
    case Fed::TouchEvent: touch(e.id, TouchPhase(e.code), e.position); break;
    case Fed::PadEvent: pad(e.id, e.down); break;
    case Fed::ButtonEvent: button(e.id, GamepadButton(e.code), e.down); break;
    case Fed::AxisEvent: axis(e.id, GamepadAxis(e.code), e.value); break;
    case Fed::TextEvent: EventSystem::typeText(e.text); break;
    case Fed::SubmitEvent: EventSystem::submit(); break;
    }
}

void InputState::key(Key key, bool down) {
    const std::size_t i = std::size_t(key);
    // Repeating the current state changes nothing, so a held key that is reported again is no
    // second press. Down and up within one frame set both edges and leave the key not down.
    if (key == Key::Unknown || i >= keyCount || keysDown.test(i) == down) return;
    keysDown.set(i, down);
    (down ? keysPressed : keysReleased).set(i);
}

void InputState::touch(int fingerId, TouchPhase phase, Vec2 position) {
    auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    // A touch that ended this frame and starts again is a new touch.
    if (it != touches.end() && it->phase == TouchPhase::Ended && phase == TouchPhase::Began) {
        touches.erase(it);
        it = touches.end();
    }
    const bool known = it != touches.end();
    if (phase == TouchPhase::Began) {
        if (known) return;  // already down
        touches.push_back({fingerId, position, {}, TouchPhase::Began});
    } else {
        if (!known || it->phase == TouchPhase::Ended) return;  // never began: nothing to move or end
        // Moves add up over the frame: from x 10 to 14 to 20 gives a delta of 10, not 6.
        it->deltaPosition = it->deltaPosition + (position - it->position);
        it->position = position;
        // Began outlasts moves in its first frame, so readers don't miss the start. Ended does
        // replace it: a tap that begins and ends in one frame reads only as Ended.
        if (phase == TouchPhase::Ended) it->phase = TouchPhase::Ended;
        else if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
    }
    // Follows whichever finger sent the last accepted event, even one the UI event system ignores.
    pointer = position;
    // The first finger down becomes the UI pointer, and others don't reach the UI while it is
    // held. When it lifts, fingers already down don't take over; the next new touch does.
    if (phase == TouchPhase::Began && pointerFinger < 0) {
        pointerFinger = fingerId;
        EventSystem::pointerDown(position);
    } else if (fingerId == pointerFinger) {
        if (phase == TouchPhase::Ended) {
            pointerFinger = -1;
            EventSystem::pointerUp(position);
        } else {
            EventSystem::pointerMove(position);
        }
    }
}

void InputState::pad(int id, bool connected) {
    Pad* found = findPad(id);
    if (connected) {
        // Connecting a known pad again keeps its held buttons and axis values.
        if (!found) pads.emplace_back().id = id;
        return;
    }
    // Removes the pad with its whole state, so buttons held at that moment read as up without ever
    // reading as released.
    if (found) pads.erase(pads.begin() + (found - pads.data()));
}

void InputState::button(int id, GamepadButton button, bool down) {
    Pad* pad = findPad(id);
    const std::size_t i = std::size_t(button);
    // Events for a pad that isn't connected are dropped, so its connection has to be fed first.
    if (!pad || i >= buttonCount || pad->down.test(i) == down) return;
    pad->down.set(i, down);
    (down ? pad->pressed : pad->released).set(i);
}

void InputState::axis(int id, GamepadAxis axis, float value) {
    Pad* pad = findPad(id);
    const std::size_t i = std::size_t(axis);
    if (!pad || i >= pad->axes.size()) return;
    const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    const float v = value == value ? value : 0.0f;  // NaN reads as rest
    // Triggers run from 0 to 1, other axes from -1 to 1: -0.4 becomes 0 on a trigger and stays
    // -0.4 elsewhere.
    pad->axes[i] = std::clamp(v, trigger ? 0.0f : -1.0f, 1.0f);
}

const Pad* padOf(int id) { return state().findPad(id); }

// The range test comes first because bitset::test throws on an index past the end; such a key
// reads as up.
bool keyBit(const std::bitset<keyCount>& bits, Key key) {
    const std::size_t i = std::size_t(key);
    return i < keyCount && bits.test(i);
}

// `bits` selects which of the pad's three sets to read, so the down, pressed and released queries
// share one check of pad and range.
bool buttonBit(int pad, GamepadButton button, std::bitset<buttonCount> Pad::*bits) {
    const Pad* p = padOf(pad);
    const std::size_t i = std::size_t(button);
    return p && i < buttonCount && (p->*bits).test(i);
}

} // namespace

bool Input::keyDown(Key key) { return keyBit(state().keysDown, key); }
bool Input::keyPressed(Key key) { return keyBit(state().keysPressed, key); }
bool Input::keyReleased(Key key) { return keyBit(state().keysReleased, key); }
bool Input::anyKeyDown() { return state().keysDown.any(); }

// A view of the live list, not a copy: don't keep it past the next takeIn() or reset(), which may
// change or move the elements.
std::span<const Touch> Input::touches() { return state().touches; }
Vec2 Input::pointerPosition() { return state().pointer; }

std::vector<int> Input::gamepads() {
    std::vector<int> ids;
    for (const Pad& p : state().pads) ids.push_back(p.id);
    return ids;
}
bool Input::gamepadConnected(int pad) { return padOf(pad) != nullptr; }
bool Input::buttonDown(int pad, GamepadButton b) { return buttonBit(pad, b, &Pad::down); }
bool Input::buttonPressed(int pad, GamepadButton b) { return buttonBit(pad, b, &Pad::pressed); }
bool Input::buttonReleased(int pad, GamepadButton b) { return buttonBit(pad, b, &Pad::released); }
float Input::axis(int pad, GamepadAxis a) {
    const Pad* p = padOf(pad);
    const std::size_t i = std::size_t(a);
    // A missing pad or an axis out of range reads as rest.
    return p && i < p->axes.size() ? p->axes[i] : 0.0f;
}

namespace {
void feed(Fed e) { state().pending.push_back(std::move(e)); }
} // namespace

void Input::keyEvent(Key key, bool down) { feed({.kind = Fed::KeyEvent, .code = int(key), .down = down}); }
void Input::touchEvent(int fingerId, TouchPhase phase, Vec2 position) {
    // takeIn() works out Stationary by itself from the absence of events, so a fed one adds
    // nothing.
    if (phase == TouchPhase::Stationary) return;
    feed({.kind = Fed::TouchEvent, .id = fingerId, .code = int(phase), .position = position});
}
void Input::padConnected(int pad) { feed({.kind = Fed::PadEvent, .id = pad, .down = true}); }
void Input::padDisconnected(int pad) { feed({.kind = Fed::PadEvent, .id = pad, .down = false}); }
void Input::buttonEvent(int pad, GamepadButton b, bool down) {
    feed({.kind = Fed::ButtonEvent, .id = pad, .code = int(b), .down = down});
}
void Input::axisEvent(int pad, GamepadAxis a, float value) {
    feed({.kind = Fed::AxisEvent, .id = pad, .code = int(a), .value = value});
}
// Copies the text, because the caller's view may be gone by the time the queue is applied.
void Input::textEvent(std::string_view utf8) { feed({.kind = Fed::TextEvent, .text = std::string(utf8)}); }
void Input::submitEvent() { feed({.kind = Fed::SubmitEvent}); }

// Does the same as the frame hook, so running both in one frame clears that frame's presses and
// releases early.
void Input::beginFrame() { state().takeIn(); }

void Input::reset() {
    InputState& s = state();
    // With a finger still down, the event system has had a pointerDown() without its pointerUp(),
    // so its state is reset along with this one.
    if (s.pointerFinger >= 0) EventSystem::reset();
    // Drops queued events as well. Only the state is replaced; the WorldInput around it stays, and
    // with it the hook's pointer.
    s = InputState{};
}

} // namespace platform::input
