#pragma once
// Draws every visible particle system of the scene as camera-facing soft discs, after the opaque
// meshes: depth-tested against them, never writing depth, the additive systems in one batch and the
// alpha-blended ones in another. Only reads the scene. Needs a current GL context.
#include "platform/core/Math.h"
#include "platform/render/CameraView.h"

#include <vector>

namespace platform::render {

class ParticleRenderer {
public:
    ParticleRenderer() = default;
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    // Into the bound framebuffer through `view`; `right` and `up` are the camera's world axes.
    void draw(const CameraView& view, Vec3 right, Vec3 up);
    // Particles drawn by the last draw().
    [[nodiscard]] int particlesDrawn() const noexcept { return drawn; }

    struct Vertex {
        float x, y, z, u, v, r, g, b, a;
    };

private:
    bool start();

    unsigned program = 0, vao = 0, vbo = 0;
    int drawn = 0;
    std::vector<Vertex> additive, blended;
};

} // namespace platform::render
