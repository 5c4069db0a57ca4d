#pragma once
// The presentation backends. Headless (the null backend, the default) the present step has nothing
// to do. The desktop backend draws each frame of the world that installed it into the window's back
// buffer, through the main camera and then the canvases, and shows it. Drawing only reads the
// scene: it changes no component, so a battle steps the same with or without it.
#include <filesystem>
#include <functional>

namespace platform::render {

struct PresentOptions {
    // Called before the frame is drawn (a test may place the camera here as a player's would be).
    std::function<void()> beforeDraw = {};
    // Called after the frame is drawn, before it is shown (screenshots read the back buffer here).
    std::function<void()> beforeSwap = {};
};

// Adds the desktop backend's present step to the current world, and the window's mouse and keys to
// the immediate-mode pass. The window must be open.
void installDesktopPresentation(PresentOptions options = {});
// Draws the current world's frame into the window's back buffer without showing it.
void drawFrame();

} // namespace platform::render
