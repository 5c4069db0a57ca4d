#pragma once
// Reading a drawn screen back by widget: the colour at a share of a widget's screen rectangle.
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/Window.h"

struct Rgb {
    int r, g, b;
};

// The pixel at the share (`fx`, `fy`) of the widget's rectangle from its lower left corner.
inline Rgb pixelOf(const platform::window::Pixels& p, platform::SceneObject* o, float fx = 0.5f, float fy = 0.5f) {
    const platform::Rect r = o->getComponent<platform::RectTransform>()->screenRect();
    const std::uint8_t* px = p.at(int(r.x + r.width * fx), p.height - 1 - int(r.y + r.height * fy));
    return {px[0], px[1], px[2]};
}
