#pragma once
// The cel-shaded pass of the scene renderer: every visible skinned mesh through its bones' pose,
// in its material's textures and properties, with a dark outline (the mesh's back faces pushed out
// along the normals, those turned away from the eye); then every afterimage trail's copies, translucent, without writing depth.
// Only reads the scene. Needs a current GL context.
#include "platform/render/CameraView.h"

#include <memory>
#include <set>

namespace platform {
class Transform;
}

namespace platform::render {

class CelPass {
public:
    CelPass();
    ~CelPass();
    CelPass(const CelPass&) = delete;
    CelPass& operator=(const CelPass&) = delete;

    // Draws into the bound framebuffer with depth testing on; false when the shader is missing.
    bool draw(const Camera& camera, const CameraView& view, Vec3 towardsLight);
    [[nodiscard]] int meshesDrawn() const noexcept;
    [[nodiscard]] int afterimagesDrawn() const noexcept;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

// The outermost objects of the visible skinned meshes that have a mesh: their placeholder boxes are
// not drawn.
[[nodiscard]] std::set<const Transform*> skinnedRoots();

} // namespace platform::render
