#pragma once
// How a camera sees the world: its view and projection (perspective from the vertical field of
// view, or orthographic) for a viewport of the drawable, and where a world point lands on screen.
// The world is left-handed as the scenes are authored (+z forward, +y up, +x right); a camera looks
// along its own +z.
#include "platform/core/Camera.h"
#include "platform/core/Math.h"

#include <array>
#include <optional>

namespace platform::render {

struct CameraView {
    std::array<float, 16> viewProjection{};  // column-major, as GL takes it
    int viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
};

// The camera's view over the whole drawable of `width` x `height` pixels.
[[nodiscard]] CameraView viewOf(const Camera& camera, int width, int height);
// The pixel (origin bottom left) where `world` projects; nullopt behind the camera or outside the
// clip range.
[[nodiscard]] std::optional<Vec2> worldToScreen(const CameraView& view, Vec3 world);

} // namespace platform::render
