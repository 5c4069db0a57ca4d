#pragma once
// Drives the user interface by widget path, for tests and headless runs: press, click, drag and type
// through the event system (so only what a player could hit is hit), and read back what is shown.
// A path starts at a root object of a loaded scene: "Canvas/MessageBoxOneButton/confirm".
#include "platform/ui/EventSystem.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class UiDriver {
public:
    // The object at the path, active or not; nullptr when there is none.
    [[nodiscard]] static SceneObject* find(std::string_view path);

    // Each action aims at the centre of the widget's screen rectangle and returns false (logged) when
    // the object is missing, inactive, or another widget lies on top of it there.
    static bool click(std::string_view path);
    static bool press(std::string_view path);
    static bool release(std::string_view path);
    static bool drag(std::string_view path, Vec2 screenOffset, int steps = 4);
    // Clicks the input field to focus it, types `text` and ends the edit.
    static bool type(std::string_view path, std::string_view text);

    // Read-backs; nullopt when the object or the widget is missing.
    [[nodiscard]] static std::optional<std::string> text(std::string_view path);  // a text, or an input field
    [[nodiscard]] static std::optional<Color> color(std::string_view path);
    [[nodiscard]] static std::optional<std::string> spriteName(std::string_view path);
    [[nodiscard]] static std::optional<float> fillAmount(std::string_view path);
    [[nodiscard]] static bool isActive(std::string_view path);  // active in the hierarchy
};

} // namespace platform
