/*
 * Gathers the scene's particles into two lists of world-space quads on the CPU and draws each list
 * with one call. GL objects are made on the first draw that has something to show and are kept
 * until destruction. Each draw uploads the lists anew into the same buffer, so no particle data
 * carries over between frames. Depth and blend state is set for the pass and partly put back at
 * its end.
 */
#include "platform/render/ParticleRenderer.h"

#include "platform/core/SceneObject.h"
#include "platform/render/GlProgram.h"
#include "platform/render/ParticleSystem.h"

#include <epoxy/gl.h>

#include <cmath>

namespace platform::render {

namespace {

// The three attribute locations are tied to the pointers set in start(); change both together.
const char* const particleVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 corner;
layout(location = 2) in vec4 colour;
uniform mat4 viewProjection;
out vec2 vCorner;
out vec4 vColour;
void main() {
    gl_Position = viewProjection * vec4(position, 1.0);
    vCorner = corner;
    vColour = colour;
})";

// A disc bright in its middle, fading to nothing at its rim.
const char* const particleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColour;
out vec4 fragColour;
void main() {
    float d = length(vCorner);
    if (d > 1.0) discard;
    float fall = 1.0 - smoothstep(0.35, 1.0, d);
    fragColour = vec4(vColour.rgb, vColour.a * fall);
})";

// A billboard has a single size, so an uneven scale is averaged: (2, 1, 3) gives 2. Absolute
// values keep a mirrored axis from cancelling the others.
float meanScale(Vec3 s) { return (std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z)) / 3.0f; }

void addQuads(std::vector<ParticleRenderer::Vertex>& out, const ParticleSystem& system, Vec3 right, Vec3 up) {
    const Transform& t = system.transform();
    const float scale = meanScale(t.worldScale());
    for (const Particle& p : system.particles()) {
        const Vec3 centre = t.transformPoint(p.position);
        const float half = system.sizeOf(p) * scale * 0.5f;
        const Color c = system.colourOf(p);
        // u and w serve twice: they push the corner out from the centre and are passed on as the
        // disc coordinate, whose length is 1 at the rim.
        auto v = [&](float u, float w) {
            const Vec3 at = centre + right * (u * half) + up * (w * half);
            return ParticleRenderer::Vertex{at.x, at.y, at.z, u, w, c.r, c.g, c.b, c.a};
        };
        // Two triangles sharing the diagonal from lower left to upper right, six vertices per
        // particle.
        out.insert(out.end(), {v(-1.0f, -1.0f), v(1.0f, -1.0f), v(1.0f, 1.0f), v(-1.0f, -1.0f), v(1.0f, 1.0f), v(-1.0f, 1.0f)});
    }
}

} // namespace

// Names still 0 were never created. The GL context must be current here too.
ParticleRenderer::~ParticleRenderer() {
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (program) glDeleteProgram(program);
}

// May be called on each draw: what already exists is kept, and a failed link is tried again the
// next time.
bool ParticleRenderer::start() {
    if (!program) program = linkProgram("particles", particleVertex, particleFragment);
    if (!program) return false;
    if (!vao) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Nine floats make 36 bytes per vertex, with the corner at byte 12 and the colour at byte
        // 20; the order of the fields in Vertex must match.
        const auto stride = GLsizei(sizeof(Vertex));
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
        for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    }
    return true;
}

void ParticleRenderer::draw(const CameraView& view, Vec3 right, Vec3 up) {
    drawn = 0;
    additive.clear();
    blended.clear();
    for (const ParticleSystem* s : SceneObject::findObjectsOfType<ParticleSystem>()) {
        if (!s->rendererEnabled || !s->isEnabledInTree() || s->particles().empty()) continue;
        addQuads(s->additive ? additive : blended, *s, right, up);
        drawn += s->particleCount();
    }
    // With no particles the GL state is left untouched.
    if (drawn == 0 || !start()) return;
    glViewport(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "viewProjection"), 1, GL_FALSE, view.viewProjection.data());
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    auto batch = [&](const std::vector<Vertex>& vertices, GLenum destination) {
        if (vertices.empty()) return;
        // With alpha 0.5, white over a grey of 0.4 gives 0.7 when blended and 0.9 when additive.
        // The blend function must be set before the draw call it is for.
        glBlendFunc(GL_SRC_ALPHA, destination);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
    };
    // Additive light goes last, so alpha-blended particles do not dim it.
    batch(blended, GL_ONE_MINUS_SRC_ALPHA);
    batch(additive, GL_ONE);
    // Depth writes must be on again for later passes, since clearing the depth buffer also obeys
    // this mask. Blending itself stays enabled.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace platform::render
