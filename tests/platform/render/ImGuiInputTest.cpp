// The window's mouse and keys reach the immediate-mode pass: SDL events handed to the window (as
// its pump does) show in what Dear ImGui sees during the next drawn frame, a click made and undone
// between two frames included, and the wheel scrolls a long text area only under the pointer.
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ImGuiInput.h"
#include "platform/render/ImGuiPass.h"
#include "platform/render/UnderXvfb.h"
#include "platform/window/Window.h"
#include "support/WorldFixture.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace platform;

namespace {

// A long text in a small area at (100, 100), 300 x 120 pixels; keeps what the pass saw in its frame.
class Probe : public render::ImmediateGui {
public:
    void onGui() override {
        std::string text;
        for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\n";
        render::gui::textArea(100, 100, 300, 120, text);
        seen = render::immediateGuiInput();
    }
    render::ImmediateGuiInput seen;
};

class ImGuiInputTest : public WorldTest {
protected:
    void SetUp() override {
        Scenes::createScene("Gui");
        probe = SceneObject::create("Probe")->addComponent<Probe>();
    }
    static void send(SDL_Event e) { window::dispatchEvent(e); }
    static void moveTo(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        send(e);
    }
    static void button(Uint32 type, Uint8 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        send(e);
    }
    static void key(Uint32 type, SDL_Scancode code, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        send(e);
    }
    static void wheel(int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        send(e);
    }
    static void draw(int frames = 1) {
        for (int i = 0; i < frames; ++i) render::drawImmediateGui(1280, 720);
    }
    static float scrollOfTheArea() {
        const auto& drawn = render::lastImmediateGui();
        return drawn.empty() ? -1.0f : drawn.front().scrollY;
    }
    Probe* probe = nullptr;
};

} // namespace

TEST_F(ImGuiInputTest, MouseKeysAndTextReachThePassInTheNextFrame) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "imgui input test", .hidden = true}));
    render::installImmediateGuiInput();
    render::installImmediateGuiInput();  // once only: a second call adds no second handler
    draw();
    moveTo(150, 130);
    // A click pressed and released between two frames, a right button held, Ctrl+A typed.
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 150, 130);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 150, 130);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 150, 130);
    key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LCTRL);
    key(SDL_KEYUP, SDL_SCANCODE_A, KMOD_LCTRL);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "h\xC3\xA9");
    send(text);
    draw();
    const render::ImmediateGuiInput& seen = probe->seen;
    EXPECT_FLOAT_EQ(seen.mouseX, 150.0f);
    EXPECT_FLOAT_EQ(seen.mouseY, 130.0f);
    EXPECT_TRUE(seen.clicked[0]) << "a click within one frame is still seen";
    EXPECT_TRUE(seen.down[1]);
    EXPECT_EQ(std::count(seen.keysPressed.begin(), seen.keysPressed.end(), int(SDL_SCANCODE_A)), 1);
    EXPECT_TRUE(seen.ctrl);
    EXPECT_EQ(seen.typed, "h\xC3\xA9");
    EXPECT_TRUE(seen.overGui) << "the pointer is over the text area";
    draw();
    EXPECT_FALSE(probe->seen.down[0]) << "released the frame after";
    EXPECT_FALSE(probe->seen.clicked[0]);
    EXPECT_TRUE(probe->seen.keysPressed.empty());
    EXPECT_TRUE(probe->seen.typed.empty());
    EXPECT_TRUE(probe->seen.down[1]) << "a held button stays down";
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 150, 130);
    moveTo(900, 600);
    draw(2);
    EXPECT_FALSE(probe->seen.down[1]);
    EXPECT_FALSE(probe->seen.overGui);
}

TEST_F(ImGuiInputTest, TheWheelScrollsTheTextAreaUnderThePointerOnly) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "imgui input test", .hidden = true}));
    render::installImmediateGuiInput();
    moveTo(900, 600);  // away from the area
    draw(2);
    const float start = scrollOfTheArea();
    ASSERT_GE(start, 0.0f) << "the area's window exists";
    wheel(-3);
    draw(2);
    EXPECT_EQ(scrollOfTheArea(), start) << "the wheel elsewhere leaves the area";
    moveTo(200, 150);
    draw();
    wheel(-3);
    draw(2);
    EXPECT_GT(scrollOfTheArea(), start + 10.0f) << "the wheel over the area scrolls its text";
}
