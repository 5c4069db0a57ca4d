#pragma once
// The desktop window: SDL2 video with an OpenGL 3.3 core context (functions through libepoxy).
// Headless nothing here runs: SDL is started only by open(). While a window is open, every frame
// starts with the event pump, which hands each SDL event to the registered handlers in the order
// they were added (input translation registers here), keeps the screen size current and turns a
// window close into the quit request.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

union SDL_Event;

namespace platform::window {

using EventHandler = std::function<void(const SDL_Event&)>;
using HandlerId = std::uint64_t;

// Handlers may be added before the window opens; they live until removed. A handler added or
// removed while an event is handed out takes effect from the next event.
HandlerId addEventHandler(EventHandler handler);
void removeEventHandler(HandlerId id);
// Hands one event to every handler and applies the window's own reactions (close, resize), as the
// pump does for events from SDL; tests feed events here.
void dispatchEvent(const SDL_Event& event);

struct WindowOptions {
    std::string title = "client";
    int width = 1280;
    int height = 720;
    bool hidden = false;  // for tests: a context without showing the window
    bool vsync = false;
};

// Whether a display can be reached: an X11 or Wayland display is named in the environment.
[[nodiscard]] bool displayAvailable();
// Starts SDL video, opens the window, makes its GL 3.3 core context current and adds the event
// pump as a frame-start hook of the current world. False (logged) when any step fails; nothing is
// left open then.
[[nodiscard]] bool open(const WindowOptions& options);
void close();
[[nodiscard]] bool isOpen() noexcept;

// Polls SDL and dispatches every pending event. Called at the start of each frame once open.
void pumpEvents();
// The drawable size in pixels (the screen size the UI lays out for).
[[nodiscard]] int drawableWidth() noexcept;
[[nodiscard]] int drawableHeight() noexcept;
// Shows the frame drawn into the back buffer.
void swap();

// The back buffer as RGBA rows, top row first (as an image file stores them).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    [[nodiscard]] const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4]; }
};
[[nodiscard]] Pixels readBackBuffer();
// Writes pixels as a PNG file; false (logged) when it cannot.
bool writePng(const Pixels& pixels, const std::filesystem::path& file);

} // namespace platform::window
