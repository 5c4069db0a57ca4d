// The application with and without a window: SDL's dummy video driver gives a window and a clipboard
// without a display.
#include "platform/core/Application.h"
#include "platform/input/SdlInput.h"
#include "support/WorldFixture.h"

#include <SDL.h>

#include <cstdlib>

using namespace platform;

TEST(Application, HeadlessTheClipboardLivesInMemoryAndTheScreenIsASetting) {
    Application::setClipboard("房间号 1234");
    EXPECT_EQ(Application::clipboard(), "房间号 1234");
    Application::setScreenSize(0, -5);  // never below one pixel
    EXPECT_EQ(Application::screenWidth(), 1);
    EXPECT_EQ(Application::screenHeight(), 1);
    Application::setScreenSize(1920, 1080);
}

class WindowApplicationTest : public WorldTest {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 800, 600, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_Event shown{};  // as the window's first size event would
        shown.type = SDL_WINDOWEVENT;
        shown.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        shown.window.windowID = SDL_GetWindowID(window);
        input::sdl::handleEvent(shown);
    }
    void TearDown() override {
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        WorldTest::TearDown();
    }
    SDL_Window* window = nullptr;
};

TEST_F(WindowApplicationTest, TheWindowGivesTheScreenSizeTheClipboardAndQuit) {
    EXPECT_EQ(Application::screenWidth(), 800);
    EXPECT_EQ(Application::screenHeight(), 600);

    Application::setClipboard("复制的文字");
    char* text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "复制的文字");  // the clipboard is SDL's
    SDL_free(text);
    SDL_SetClipboardText("from the desktop");
    EXPECT_EQ(Application::clipboard(), "from the desktop");

    SDL_SetWindowSize(window, 1280, 720);
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.windowID = SDL_GetWindowID(window);
    EXPECT_TRUE(input::sdl::handleEvent(resized));
    EXPECT_EQ(Application::screenWidth(), 1280);
    EXPECT_EQ(Application::screenHeight(), 720);
    resized.window.event = SDL_WINDOWEVENT_MOVED;
    EXPECT_FALSE(input::sdl::handleEvent(resized));

    // Closing the window quits: a request of the whole process, so it is made in a child process.
    EXPECT_EXIT(
        {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            const bool took = input::sdl::handleEvent(quit);
            std::exit(took && Application::isQuitting() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
