#pragma once
// The immediate-mode pass: components that draw debug overlays each drawn frame, after the
// widgets, through Dear ImGui, which gets the window's mouse and keys (render/ImGuiInput.h). Headless the same calls run into a record instead, so what an overlay
// shows is tested without a window. Coordinates are screen pixels from the top left corner.
#include "platform/core/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::render {

// Derive and draw with the gui:: calls in onGui().
class ImmediateGui : public Component {
public:
    virtual void onGui() = 0;
};

struct GuiTextArea {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    std::string text;
    float scrollY = 0.0f;  // how far its text is scrolled (pixels), when drawn
};

namespace gui {
// A read-only text area of `width` x `height` pixels at (x, y).
void textArea(float x, float y, float width, float height, std::string_view text);
} // namespace gui

// What the last pass drew (drawn or collected), without running the overlays again.
const std::vector<GuiTextArea>& lastImmediateGui();
// Runs every enabled overlay's onGui and answers what they drew.
const std::vector<GuiTextArea>& collectImmediateGui();
// The same, drawn over the bound framebuffer of `width` x `height` pixels. Needs a GL context.
void drawImmediateGui(int width, int height);

} // namespace platform::render
