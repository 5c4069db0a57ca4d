// The window's event hook, and a real window under Xvfb: its size becomes the screen size, events
// reach the handlers through the frame's pump, a close asks the engine to quit.
#include "platform/core/Application.h"
#include "platform/window/Window.h"
#include "platform/render/UnderXvfb.h"
#include "support/WorldFixture.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

namespace window = platform::window;

using WindowTest = WorldTest;

// Each handler adds its own tag to the key code, 100 for the first and 200 for the second, so the
// list shows who ran and when. Three dispatches meet two handlers, then one, then none, which
// leaves exactly three entries.
TEST_F(WindowTest, HandlersGetEveryEventInTheOrderTheyWereAdded) {
    std::vector<int> seen;
    const window::HandlerId first = window::addEventHandler([&](const SDL_Event& e) { seen.push_back(100 + int(e.key.keysym.sym)); });
    const window::HandlerId second = window::addEventHandler([&](const SDL_Event& e) { seen.push_back(200 + int(e.key.keysym.sym)); });
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    window::dispatchEvent(key);
    // Removing by id takes out the first handler alone; the second must still get the next event.
    window::removeEventHandler(first);
    window::dispatchEvent(key);
    window::removeEventHandler(second);
    window::dispatchEvent(key);
    EXPECT_EQ(seen, (std::vector<int>{100 + SDLK_a, 200 + SDLK_a, 200 + SDLK_a}));
}

TEST_F(WindowTest, AHandlerAddedWhileAnEventIsHandedOutWaitsForTheNext) {
    int late = 0;
    window::HandlerId lateId = 0;
    const window::HandlerId adder = window::addEventHandler([&](const SDL_Event&) {
        // The check on lateId makes the outer handler register just once, although it runs for
        // both events. The first dispatch therefore leaves late at 0 and the second raises it to
        // 1.
        if (lateId == 0) lateId = window::addEventHandler([&](const SDL_Event&) { ++late; });
    });
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    window::dispatchEvent(e);
    EXPECT_EQ(late, 0);
    window::dispatchEvent(e);
    EXPECT_EQ(late, 1);
    // Both lambdas refer to locals of this test, so they are taken out before those locals go.
    window::removeEventHandler(adder);
    window::removeEventHandler(lateId);
}

TEST_F(WindowTest, HeadlessNothingIsOpenAndNoFrameCanBeRead) {
    EXPECT_FALSE(window::isOpen());
    window::pumpEvents();  // does nothing without a window
    // A width of zero is how the reader reports that there was no frame.
    EXPECT_EQ(window::readBackBuffer().width, 0);
}

// Quitting is process-wide, so this one runs only in its own child process.
TEST_F(WindowTest, AWindowSetsTheScreenSizePumpsEventsEachFrameAndQuitsOnClose) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "window test", .width = 640, .height = 360}));
    EXPECT_EQ(platform::Application::screenWidth(), 640);
    EXPECT_EQ(platform::Application::screenHeight(), 360);

    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Read straight after the clear and before a frame runs, so the pixels are the red just drawn.
    // The width is asserted first because the lookup at the centre, 320 by 180, needs a picture of
    // that size.
    const window::Pixels shown = window::readBackBuffer();
    ASSERT_EQ(shown.width, 640);
    EXPECT_EQ(shown.at(320, 180)[0], 255);
    EXPECT_EQ(shown.at(320, 180)[1], 0);

    std::vector<Uint32> types;
    window::addEventHandler([&](const SDL_Event& e) { types.push_back(e.type); });
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = 1;
    // SDL returns 1 when the event is queued. Queuing alone must not quit, hence the check before
    // the frame; the pump inside the frame then delivers it.
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    EXPECT_FALSE(platform::Application::isQuitting());
    frame();
    // Searched rather than compared as a whole, because the window may cause other events in the
    // same frame.
    EXPECT_NE(std::find(types.begin(), types.end(), Uint32(SDL_WINDOWEVENT)), types.end());
    EXPECT_TRUE(platform::Application::isQuitting());
    window::close();
    EXPECT_FALSE(window::isOpen());
}
