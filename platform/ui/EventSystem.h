#pragma once
// Routes pointer input to widgets. A pointer event goes to the topmost hit widget: the last graphic
// drawn under the point (canvases by sorting order, then tree order), active, enabled, a raycast
// target and not clipped by a mask above it. The nearest pointer handler at or above that widget
// gets the event; a handler that refuses input (not interactable) swallows it.
#include "platform/ui/Controls.h"

#include <string>

namespace platform {

class EventSystem {
public:
    // The topmost hit graphic, or nullptr.
    [[nodiscard]] static Graphic* raycast(Vec2 screenPoint);

    static void pointerDown(Vec2 screenPoint);
    static void pointerUp(Vec2 screenPoint);
    static void pointerMove(Vec2 screenPoint);  // a drag while pressed
    // Down and up at the same point.
    static void click(Vec2 screenPoint);

    // Keyboard text goes to the focused input field.
    static void typeText(std::string_view text);
    static void submit();  // ends the edit of the focused input field
    [[nodiscard]] static InputField* focusedInput();
    static void reset();  // forgets the press and the focus (tests, scene changes)
};

} // namespace platform
