/*
 * Projects world points through the main camera and puts widgets on the resulting pixels. A
 * follower takes its point from `screenPoint`, or from `raisedScreenPoint` for a gap above it, and
 * gives x and y to `placeAtScreen`. Nothing is kept between calls, so a moving target needs both
 * steps repeated.
 */
#include "battle_ui/hud/ScreenPoint.h"

#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/SceneObject.h"
#include "platform/render/CameraView.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

using platform::Vec2;
using platform::Vec3;

namespace hud {

std::optional<Vec3> screenPoint(Vec3 world) {
    const platform::Camera* camera = platform::Camera::main();
    if (!camera) return std::nullopt;
    const platform::render::CameraView view =
        platform::render::viewOf(*camera, platform::Application::screenWidth(), platform::Application::screenHeight());
    const std::optional<Vec2> p = platform::render::worldToScreen(view, world);
    if (!p) return std::nullopt;
    const platform::Transform& t = camera->transform();
    // Measured along the view direction, not straight to the point: 4 ahead and 3 aside gives 4,
    // not 5.
    const float depth = Vec3::dot(world - t.position(), t.forward());
    return Vec3{p->x, p->y, depth};
}

float screenHeight() noexcept { return static_cast<float>(platform::Application::screenHeight()); }

std::optional<Vec3> raisedScreenPoint(Vec3 world, float share) {
    std::optional<Vec3> p = screenPoint(world);
    if (p) p->y += share * screenHeight();
    return p;
}

void placeAtScreen(platform::SceneObject& widget, Vec2 p) {
    auto* rect = widget.getComponent<platform::RectTransform>();
    if (!rect) {
        widget.transform().setPosition(Vec3{p.x, p.y, 0.0f});
        return;
    }
    const platform::RectTransform* parent = rect->parentRect();
    const float scale = parent ? parent->screenScale() : 1.0f;
    // The negated test turns away NaN as well as a near-zero scale; the widget then stays put.
    if (!(std::fabs(scale) > 1e-6f)) return;
    // Anchored positions count in the parent's units: at scale 2, a pivot 100 pixels short moves
    // 50.
    rect->anchoredPosition = rect->anchoredPosition + (p - rect->screenPivot()) / scale;
}

Vec2 screenPositionOf(const platform::SceneObject& widget) {
    if (const auto* rect = widget.getComponent<platform::RectTransform>()) return rect->screenPivot();
    const Vec3 w = widget.transform().position();
    return Vec2{w.x, w.y};
}

} // namespace hud
