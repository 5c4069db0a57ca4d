#pragma once
// A drawn mesh on a scene object. Headless, nothing is drawn; what the game reads is the mesh's
// bounding box: authored in the mesh's local space, and in world space through the object's
// transform chain (the box of the eight transformed corners). Attack reach is read from it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

namespace render {
struct Model;
}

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
    // The material's colour. Clear (the default) until a model or skin gives one: the box is then
    // drawn in the placeholder colour of the object's root (see placeholderColour).
    Color color = Color::clear();
    // Drawn instead of the box when set (render/Model.h); the box still gives attack reach.
    std::shared_ptr<const render::Model> model;
    // Or the name of a model asset in a loaded bundle (templates' "model"), drawn the same way.
    std::string modelName;

    [[nodiscard]] Bounds worldBounds() const;
    // The colour the renderer draws: `color`, or the placeholder of the outermost object's name.
    [[nodiscard]] Color drawnColour() const;
};

// A colour of its own for each name (a hue from a hash of the name), so that units tell apart
// before they have real models.
[[nodiscard]] Color placeholderColour(std::string_view name);

} // namespace platform
