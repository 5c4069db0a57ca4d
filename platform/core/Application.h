#pragma once
// The application: quitting, the screen size, the clipboard. Headless, the screen is a setting and
// the clipboard lives in memory.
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
