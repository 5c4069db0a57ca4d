#pragma once
// A camera component. Headless it renders nothing, but scenes find their driver through the main
// camera: the first active, enabled camera whose object is tagged "MainCamera".
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Camera : public Component {
public:
    [[nodiscard]] static Camera* main();

    float fieldOfView = 60.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float depth = 0.0f;
    Color backgroundColor = Color::black();
};

} // namespace platform
