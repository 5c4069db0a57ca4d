#pragma once
// Mouse and keyboard for the immediate-mode pass. The window's SDL events are gathered here and handed
// to Dear ImGui at the start of each of its frames: the pointer position (window pixels from the top
// left), the left, right and middle buttons, the wheel, keys by scancode with the modifiers, and typed
// text. A button or key pressed and released between two frames is held down for one frame, so the
// pass still sees the click. Main thread only.
#include <string>
#include <vector>

union SDL_Event;

namespace platform::render {

// What the pass's current (or last) frame sees, as ImGui has it after its NewFrame; overlays may read
// it in onGui.
struct ImmediateGuiInput {
    float mouseX = 0.0f, mouseY = 0.0f;  // window pixels from the top left; far negative: no pointer
    bool down[3] = {};                   // left, right, middle
    bool clicked[3] = {};                // went down this frame
    float wheel = 0.0f;
    bool overGui = false;                // the pointer is over one of the pass's areas
    std::vector<int> keysPressed;        // SDL scancodes that went down this frame
    bool ctrl = false, shift = false, alt = false;
    std::string typed;                   // UTF-8 text typed since the last frame
};
[[nodiscard]] const ImmediateGuiInput& immediateGuiInput();

// Takes the mouse, wheel, key and text events; returns whether the event was one of them.
bool handleImmediateGuiEvent(const SDL_Event& event);

// Registers handleImmediateGuiEvent with the window's event handlers, once (the desktop presentation
// does this when it is installed).
void installImmediateGuiInput();

namespace detail {
// Sets ImGui's key map to SDL scancodes; once, when the pass makes its context.
void mapImmediateGuiKeys();
// Hands what was gathered to the current ImGui context; called just before its NewFrame.
void applyImmediateGuiInput();
// Takes the snapshot immediateGuiInput() answers; called just after NewFrame.
void noteImmediateGuiInput();
} // namespace detail

} // namespace platform::render
