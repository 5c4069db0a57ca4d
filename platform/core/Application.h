#pragma once
// The application: quitting, the screen size, the clipboard. Headless, the screen is a setting and
// the clipboard lives in memory. With a window attached (the SDL window of the presentation backend),
// the clipboard is the desktop's through SDL and the screen is the window's size in pixels; the SDL
// event handler (platform/input/SdlInput.h) follows its resizes and quits when it is closed.
#include <string>

struct SDL_Window;

namespace platform {

class Application {
public:
    static void quit() noexcept;  // the main loop ends after the current frame
    [[nodiscard]] static bool isQuitting() noexcept;

    [[nodiscard]] static int screenWidth() noexcept;
    [[nodiscard]] static int screenHeight() noexcept;
    static void setScreenSize(int width, int height) noexcept;

    [[nodiscard]] static std::string clipboard();
    static void setClipboard(std::string text);

    // Process-wide, as the window is. attachWindow(nullptr) goes back to the headless behaviour
    // (the screen keeps the window's last size).
    static void attachWindow(SDL_Window* window);
    [[nodiscard]] static SDL_Window* window() noexcept;
};

} // namespace platform
