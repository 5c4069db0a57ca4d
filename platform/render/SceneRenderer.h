#pragma once
// Draws the scene through the main camera: every visible mesh renderer as its model or its box (the
// eight corners of its local bounds through the transform chain), lit by one directional light in
// three cel-shaded bands, and the walkable ground; the skinned meshes and afterimages (CelPass.h),
// whose units' boxes are left out; then the camera's post-effect when its object has one.
// Only reads the scene.
#include <memory>

namespace platform::render {

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Into the default framebuffer of `width` x `height` pixels, cleared to the camera's background
    // (black without a main camera). Needs a current GL context.
    void draw(int width, int height);
    // Boxes drawn by the last draw().
    [[nodiscard]] int boxesDrawn() const noexcept;
    // Skinned meshes and afterimages drawn by the last draw() (CelPass.h).
    [[nodiscard]] int skinnedMeshesDrawn() const noexcept;
    [[nodiscard]] int afterimagesDrawn() const noexcept;

    struct Impl;  // defined in the .cpp

private:
    std::unique_ptr<Impl> impl;
};

} // namespace platform::render
