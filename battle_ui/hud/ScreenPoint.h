#pragma once
// Where widgets that follow a world point go: the main camera's screen point of that point, and the
// placing of a widget's pivot at a screen pixel whatever its parents' layout.
#include "platform/core/Math.h"

#include <optional>

namespace platform {
class SceneObject;
}

namespace hud {

// The main camera's screen point of `world`: pixels from the bottom left in x and y, the distance
// along the camera's view in z. nullopt without a main camera or for a point behind it.
[[nodiscard]] std::optional<platform::Vec3> screenPoint(platform::Vec3 world);
// The screen's pixel height (the main camera's).
[[nodiscard]] float screenHeight() noexcept;
// The screen point of `world` raised by `share` of the screen's pixel height.
[[nodiscard]] std::optional<platform::Vec3> raisedScreenPoint(platform::Vec3 world, float share);
// Moves the widget's pivot to the screen pixel `p`: a widget with a rectangle through its anchored
// position, any other object through its world position (depth 0).
void placeAtScreen(platform::SceneObject& widget, platform::Vec2 p);
// The widget's pivot in screen pixels (its world x and y without a rectangle).
[[nodiscard]] platform::Vec2 screenPositionOf(const platform::SceneObject& widget);

} // namespace hud
