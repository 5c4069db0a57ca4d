#pragma once
// The application: quitting, the screen size, the clipboard. Headless, the screen is a setting and
// the clipboard lives in memory. Once SDL's video is started (a window exists), the clipboard is the
// desktop's through SDL; the SDL event handler (platform/input/SdlInput.h) sets the screen size from
// the window's resizes and quits when the window is closed.
#include <string>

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
};

} // namespace platform
