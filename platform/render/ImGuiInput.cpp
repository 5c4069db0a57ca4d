/*
 * Collects SDL input between frames in one static record, passes it to Dear ImGui and then copies
 * out what ImGui made of it. Events change the record through handleImmediateGuiEvent();
 * applyImmediateGuiInput() hands it over before NewFrame, and noteImmediateGuiInput() fills a
 * second static record after NewFrame. Held buttons, keys and the pointer position last across
 * frames, while wheel steps and text add up only until the next hand-over. Neither record is
 * locked.
 */
#include "platform/render/ImGuiInput.h"

#include "platform/window/Window.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <string>
#include <vector>

namespace platform::render {
namespace {

constexpr int buttons = 3;  // ImGui's left, right, middle

// down and keys are the state ImGui will be given; the pressed and release members only delay a
// release that comes before a frame has seen its press.
struct Gathered {
    float x = -FLT_MAX, y = -FLT_MAX;  // ImGui's "no mouse"
    std::array<bool, buttons> down{};
    std::array<bool, buttons> pressedSinceFrame{};
    std::array<bool, buttons> releaseAfterFrame{};
    float wheel = 0.0f, wheelH = 0.0f;
    std::array<bool, 512> keys{};
    std::vector<int> keysPressedSinceFrame, keysToRelease;
    bool ctrl = false, shift = false, alt = false, super = false;
    std::string text;
};

Gathered& gathered() {
    static Gathered g;
    return g;
}

int buttonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

void mouseButton(const SDL_MouseButtonEvent& e) {
    Gathered& g = gathered();
    g.x = float(e.x);
    g.y = float(e.y);
    const int i = buttonIndex(e.button);
    if (i < 0) return;
    // Press and release between frames 1 and 2: down stays true for frame 2, is cleared once
    // copied, and frame 3 sees the button up.
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        g.down[std::size_t(i)] = true;
        g.pressedSinceFrame[std::size_t(i)] = true;
    } else if (g.pressedSinceFrame[std::size_t(i)]) {
        g.releaseAfterFrame[std::size_t(i)] = true;  // down and up in one frame: seen down once
    } else {
        g.down[std::size_t(i)] = false;
    }
}

// Repeated key-downs may list a code twice; a release only asks whether it is listed, and clearing
// a key twice changes nothing.
void key(const SDL_KeyboardEvent& e) {
    Gathered& g = gathered();
    const int code = int(e.keysym.scancode);
    if (code >= 0 && code < int(g.keys.size())) {
        if (e.type == SDL_KEYDOWN) {
            g.keys[std::size_t(code)] = true;
            g.keysPressedSinceFrame.push_back(code);
        } else if (std::find(g.keysPressedSinceFrame.begin(), g.keysPressedSinceFrame.end(), code) !=
                   g.keysPressedSinceFrame.end()) {
            g.keysToRelease.push_back(code);
        } else {
            g.keys[std::size_t(code)] = false;
        }
    }
    // Read from each key event, even one whose scancode lies outside the table.
    const Uint16 mod = e.keysym.mod;
    g.ctrl = (mod & KMOD_CTRL) != 0;
    g.shift = (mod & KMOD_SHIFT) != 0;
    g.alt = (mod & KMOD_ALT) != 0;
    g.super = (mod & KMOD_GUI) != 0;
}

} // namespace

bool handleImmediateGuiEvent(const SDL_Event& event) {
    Gathered& g = gathered();
    switch (event.type) {
    case SDL_MOUSEMOTION:
        g.x = float(event.motion.x);
        g.y = float(event.motion.y);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: mouseButton(event.button); return true;
    case SDL_MOUSEWHEEL:
        // Added up, as several wheel events can arrive before one frame.
        g.wheel += float(event.wheel.y);
        g.wheelH += float(event.wheel.x);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: key(event.key); return true;
    case SDL_TEXTINPUT: g.text += event.text.text; return true;
    case SDL_WINDOWEVENT:
        if (event.window.event != SDL_WINDOWEVENT_LEAVE) return false;
        g.x = g.y = -FLT_MAX;  // the pointer left the window
        return true;
    default: return false;
    }
}

void installImmediateGuiInput() {
    // The static's initializer runs once, so later calls add no second handler, which would count
    // each wheel step and typed character twice.
    static const bool installed = [] {
        window::addEventHandler([](const SDL_Event& e) { (void)handleImmediateGuiEvent(e); });
        return true;
    }();
    (void)installed;
}

// ImGui finds its named keys in KeysDown through this map. applyImmediateGuiInput() fills KeysDown
// by SDL scancode, so the map must hold scancodes too. Needs a current ImGui context.
void detail::mapImmediateGuiKeys() {
    int* map = ImGui::GetIO().KeyMap;
    map[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
    map[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
    map[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
    map[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
    map[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
    map[ImGuiKey_PageUp] = SDL_SCANCODE_PAGEUP;
    map[ImGuiKey_PageDown] = SDL_SCANCODE_PAGEDOWN;
    map[ImGuiKey_Home] = SDL_SCANCODE_HOME;
    map[ImGuiKey_End] = SDL_SCANCODE_END;
    map[ImGuiKey_Insert] = SDL_SCANCODE_INSERT;
    map[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
    map[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
    map[ImGuiKey_Space] = SDL_SCANCODE_SPACE;
    map[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
    map[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
    map[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
    map[ImGuiKey_A] = SDL_SCANCODE_A;
    map[ImGuiKey_C] = SDL_SCANCODE_C;
    map[ImGuiKey_V] = SDL_SCANCODE_V;
    map[ImGuiKey_X] = SDL_SCANCODE_X;
    map[ImGuiKey_Y] = SDL_SCANCODE_Y;
    map[ImGuiKey_Z] = SDL_SCANCODE_Z;
}

// Copies first and releases afterwards; the other way round a quick press would be gone before
// ImGui saw it.
void detail::applyImmediateGuiInput() {
    Gathered& g = gathered();
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(g.x, g.y);
    for (std::size_t i = 0; i < buttons; ++i) io.MouseDown[i] = g.down[i];
    io.MouseWheel += g.wheel;
    io.MouseWheelH += g.wheelH;
    for (std::size_t k = 0; k < g.keys.size(); ++k) io.KeysDown[k] = g.keys[k];
    io.KeyCtrl = g.ctrl;
    io.KeyShift = g.shift;
    io.KeyAlt = g.alt;
    io.KeySuper = g.super;
    if (!g.text.empty()) io.AddInputCharactersUTF8(g.text.c_str());
    // This frame sees the quick presses down; the next one sees them released.
    for (std::size_t i = 0; i < buttons; ++i)
        if (g.releaseAfterFrame[i]) g.down[i] = false;
    for (const int k : g.keysToRelease) g.keys[std::size_t(k)] = false;
    // A frame has now seen these presses, so a later release clears its button or key at once.
    g.pressedSinceFrame = {};
    g.releaseAfterFrame = {};
    g.keysPressedSinceFrame.clear();
    g.keysToRelease.clear();
    g.wheel = g.wheelH = 0.0f;
    g.text.clear();
}

namespace {
// The same object for the whole run: a reference from immediateGuiInput() shows new values after
// the next pass.
ImmediateGuiInput& seen() {
    static ImmediateGuiInput s;
    return s;
}
} // namespace

const ImmediateGuiInput& immediateGuiInput() { return seen(); }

// Must run between NewFrame, which works out clicks and key durations, and the end of the frame,
// which empties the wheel and the character queue.
void detail::noteImmediateGuiInput() {
    const ImGuiIO& io = ImGui::GetIO();
    ImmediateGuiInput& s = seen();
    s.mouseX = io.MousePos.x;
    s.mouseY = io.MousePos.y;
    for (std::size_t i = 0; i < buttons; ++i) {
        s.down[i] = io.MouseDown[i];
        s.clicked[i] = io.MouseClicked[i];
    }
    s.wheel = io.MouseWheel;
    s.overGui = io.WantCaptureMouse;
    s.keysPressed.clear();
    // A duration of exactly 0 marks the frame in which the key went down; later frames add their
    // time, so a held key is not reported again.
    for (int k = 0; k < 512; ++k)
        if (io.KeysDown[k] && io.KeysDownDuration[k] == 0.0f) s.keysPressed.push_back(k);
    s.ctrl = io.KeyCtrl;
    s.shift = io.KeyShift;
    s.alt = io.KeyAlt;
    s.typed.clear();
    for (const ImWchar c : io.InputQueueCharacters) {
        // UTF-8 of one code point of the basic plane.
        const unsigned u = c;
        // U+00E9 takes the two-byte branch and gives 0xC3 0xA9; U+20AC takes the three-byte one
        // and gives 0xE2 0x82 0xAC.
        if (u < 0x80) {
            s.typed += char(u);
        } else if (u < 0x800) {
            s.typed += char(0xC0 | (u >> 6));
            s.typed += char(0x80 | (u & 0x3F));
        } else {
            s.typed += char(0xE0 | (u >> 12));
            s.typed += char(0x80 | ((u >> 6) & 0x3F));
            s.typed += char(0x80 | (u & 0x3F));
        }
    }
}

} // namespace platform::render
