#pragma once
// A drawn mesh on a scene object. Headless, nothing is drawn; what the game reads is the mesh's
// bounding box: authored in the mesh's local space, and in world space through the object's
// transform chain (the box of the eight transformed corners). Attack reach is read from it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// An axis-aligned box: centre and half sizes.
struct Bounds {
    Vec3 center;
    Vec3 extents;
    [[nodiscard]] constexpr Vec3 min() const { return center - extents; }
    [[nodiscard]] constexpr Vec3 max() const { return center + extents; }
    friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(Bounds local) : localBounds(local) {}

    Bounds localBounds{{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}};
    bool visible = true;

    [[nodiscard]] Bounds worldBounds() const;
};

} // namespace platform
