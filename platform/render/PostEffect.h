#pragma once
// The camera's colour adjustment, on the camera's object: the scene's picture is brightened
// (a factor), saturated (0 grey, 1 unchanged) and contrasted (round mid grey) before the widgets
// are drawn over it. Headless it is data only.
#include "platform/core/Component.h"

namespace platform::render {

class PostEffect : public Component {
public:
    float brightness = 1.0f;
    float saturation = 1.0f;
    float contrast = 1.0f;
};

} // namespace platform::render
