/*
 * Turns SDL events into calls on Input and Application. handleEvent picks a helper by event type;
 * the helper converts key codes, positions, finger ids or axis values to the engine's form and
 * feeds the result, which Input takes in at its next frame start. Two lists carry state from one
 * event to the next: the opened controllers and the fingers now down. A controller must have been
 * added before its button and axis events count, and a finger must have gone down before its
 * motion or lift does.
 */
#include "platform/input/SdlInput.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace platform::input::sdl {

namespace {

// SDL's button and axis numbers are ours, in the same order.
static_assert(int(GamepadButton::DPadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
// handleEvent casts SDL's numbers straight to these enums, so an enumerator put in the middle
// would shift the last one and stop the build here. Count also serves as the bound that refuses
// SDL's further buttons.
static_assert(int(GamepadButton::Count) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1);
static_assert(int(GamepadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

// Controllers and fingers are SDL's, process-wide as SDL is.
std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> controllers;
// An entry lives from the finger's down to its up, so its number holds for the whole gesture.
std::vector<std::pair<SDL_FingerID, int>> fingers;  // SDL's finger id, ours (1 and up)

// The ranges rely on the letters, digits and function keys standing in unbroken order in Key:
// SDLK_c is 2 past SDLK_a, so it becomes Key::A + 2, Key::C. Keycodes follow the keyboard layout,
// not the place of the key.
Key keyOf(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return Key(int(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return Key(int(Key::Num0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return Key(int(Key::F1) + (code - SDLK_F1));
    switch (code) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return Key::Unknown;
    }
}

// SDL's window pixels (top left) to the engine's screen pixels (bottom left).
Vec2 screenPoint(int x, int y) {
    // The - 1 keeps both ends on the screen: at a height of 1080, y 0 becomes 1079 and y 1079
    // becomes 0.
    return {float(x), float(Application::screenHeight() - 1 - y)};
}
Vec2 screenPointOfFinger(float x, float y) {
    const float w = float(Application::screenWidth()), h = float(Application::screenHeight());
    // Scaling by the size less one puts 1.0 on the last pixel, not past it: at a width of 1920, x
    // 1.0 gives 1919.
    return {std::clamp(x, 0.0f, 1.0f) * (w - 1.0f), (1.0f - std::clamp(y, 0.0f, 1.0f)) * (h - 1.0f)};
}

// Returns the finger's number, or -1 for one that was never seen going down. A lifted finger's
// number is used again: with 1 and 2 down, lifting 1 gives the next finger 1.
int fingerOf(SDL_FingerID id, bool begin) {
    auto it = std::find_if(fingers.begin(), fingers.end(), [id](const auto& f) { return f.first == id; });
    if (it != fingers.end()) return it->second;
    if (!begin) return -1;
    int ours = 1;  // the smallest number no finger down has
    while (std::any_of(fingers.begin(), fingers.end(), [ours](const auto& f) { return f.second == ours; })) ++ours;
    fingers.emplace_back(id, ours);
    return ours;
}

void fingerEvent(const SDL_TouchFingerEvent& e) {
    const Vec2 p = screenPointOfFinger(e.x, e.y);
    const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP   ? TouchPhase::Ended
                                                      : TouchPhase::Moved;
    const int id = fingerOf(e.fingerId, phase == TouchPhase::Began);
    if (id < 0) return;
    Input::touchEvent(id, phase, p);
    // The number is given up only on the lift; until then every motion must find it.
    if (phase == TouchPhase::Ended)
        std::erase_if(fingers, [&](const auto& f) { return f.first == e.fingerId; });
}

// SDL's device index shifts as devices come and go, so the lasting instance id is what the list
// and Input are keyed by.
void controllerAdded(int deviceIndex) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instance < 0) return;
    // The same device can come twice, from openAttachedControllers and from SDL's added event. SDL
    // counts opens, so a second one would outlast the single close in controllerRemoved.
    if (std::any_of(controllers.begin(), controllers.end(), [&](const auto& c) { return c.first == instance; })) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        platform::log("Input: cannot open game controller " + std::to_string(deviceIndex) + ": " + SDL_GetError());
        return;
    }
    controllers.emplace_back(instance, c);
    Input::padConnected(instance);
    const char* name = SDL_GameControllerName(c);
    // SDL may have no name for the device, and a std::string cannot be made from null.
    platform::log(std::string("Input: game controller connected: ") + (name ? name : "unnamed"));
}

void controllerRemoved(SDL_JoystickID instance) {
    auto it = std::find_if(controllers.begin(), controllers.end(), [&](const auto& c) { return c.first == instance; });
    if (it == controllers.end()) return;
    SDL_GameControllerClose(it->second);
    controllers.erase(it);
    Input::padDisconnected(instance);
}

// Sint16 reaches one further down than up, so -32768 is raised to -32767 to give exactly -1.
// Triggers run from 0 to 32767 and so give 0 to 1.
float axisValue(SDL_GameControllerAxis axis, Sint16 raw) {
    const float v = std::max(float(raw), -32767.0f) / 32767.0f;
    return axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY ? -v : v;  // y up
}

bool keyboardEvent(const SDL_KeyboardEvent& e) {
    // A repeat counts as taken but feeds nothing, so holding Return ends an edit once.
    if (e.repeat) return true;
    const Key key = keyOf(e.keysym.sym);
    const bool down = e.type == SDL_KEYDOWN;
    Input::keyEvent(key, down);
    if (down && key == Key::Return) Input::submitEvent();
    return key != Key::Unknown;
}

bool mouseButtonEvent(const SDL_MouseButtonEvent& e) {
    // Finger 0 cannot clash with a real finger, as fingerOf counts from 1.
    if (e.which == SDL_TOUCH_MOUSEID || e.button != SDL_BUTTON_LEFT) return false;
    Input::touchEvent(0, e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended, screenPoint(e.x, e.y));
    return true;
}

bool mouseMotionEvent(const SDL_MouseMotionEvent& e) {
    // Motion without the left button held feeds nothing: hovering is no touch.
    if (e.which == SDL_TOUCH_MOUSEID || !(e.state & SDL_BUTTON_LMASK)) return false;
    Input::touchEvent(0, TouchPhase::Moved, screenPoint(e.x, e.y));
    return true;
}

bool known(SDL_JoystickID instance) {
    return std::any_of(controllers.begin(), controllers.end(), [&](const auto& c) { return c.first == instance; });
}

// The screen follows the window's size in pixels (larger than its size in points on a dense screen).
bool windowEvent(const SDL_WindowEvent& e) {
    if (e.event != SDL_WINDOWEVENT_SIZE_CHANGED) return false;
    // The event's own size stands when the window id finds no window.
    int w = e.data1, h = e.data2;
    if (SDL_Window* window = SDL_GetWindowFromID(e.windowID)) SDL_GetWindowSizeInPixels(window, &w, &h);
    Application::setScreenSize(w, h);
    return true;
}

} // namespace

bool handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return keyboardEvent(event.key);
    case SDL_TEXTINPUT:
        Input::textEvent(event.text.text);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return mouseButtonEvent(event.button);
    case SDL_MOUSEMOTION: return mouseMotionEvent(event.motion);
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: fingerEvent(event.tfinger); return true;
    // The same field holds a device index for an added controller and an instance id for a removed
    // one.
    case SDL_CONTROLLERDEVICEADDED: controllerAdded(event.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: controllerRemoved(event.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const SDL_ControllerButtonEvent& e = event.cbutton;
        // The range is tested before the cast, so no value outside the enum reaches Input.
        if (!known(e.which) || e.button >= Uint8(GamepadButton::Count)) return false;
        Input::buttonEvent(e.which, GamepadButton(e.button), e.state == SDL_PRESSED);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const SDL_ControllerAxisEvent& e = event.caxis;
        if (!known(e.which) || e.axis >= Uint8(GamepadAxis::Count)) return false;
        Input::axisEvent(e.which, GamepadAxis(e.axis), axisValue(SDL_GameControllerAxis(e.axis), e.value));
        return true;
    }
    case SDL_WINDOWEVENT: return windowEvent(event.window);
    case SDL_QUIT:
        Application::quit();
        return true;
    default: return false;
    }
}

void openAttachedControllers() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) controllerAdded(i);
}

// The loop leaves the list alone while walking it and empties it afterwards. Fingers are forgotten
// too, so their numbers start at 1 again.
void closeControllers() {
    for (auto& [instance, c] : controllers) {
        SDL_GameControllerClose(c);
        Input::padDisconnected(instance);
    }
    controllers.clear();
    fingers.clear();
}

} // namespace platform::input::sdl
