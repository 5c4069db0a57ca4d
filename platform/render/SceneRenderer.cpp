/*
 * Each draw() rebuilds one list of coloured world-space triangles on the CPU and sends it to the
 * GPU in a single call. It picks the camera and its post-effect, lets start() make the programs
 * and vertex arrays on first use, clears the target and hands over to drawMeshes(), which gathers
 * ground, models and boxes and then runs the skinned and particle passes. With an enabled
 * post-effect the target is an offscreen picture, which applyPostEffect() puts through its shader
 * into the window. GL names and the triangle list stay in Impl from frame to frame, so the same GL
 * context must be current throughout.
 */
#include "platform/render/SceneRenderer.h"

#include "platform/core/Camera.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavWalkable.h"
#include "platform/assets/AssetBundle.h"
#include "platform/render/AssetDecode.h"
#include "platform/render/CameraView.h"
#include "platform/render/CelPass.h"
#include "platform/render/GlProgram.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/PostEffect.h"

#include <epoxy/gl.h>

#include <array>
#include <map>
#include <string>
#include <set>
#include <vector>

namespace platform::render {
namespace {

// Index: [SECTION] Shaders, [SECTION] Boxes, [SECTION] Post-effect, [SECTION] Frame

//-----------------------------------------------------------------------------
// [SECTION] Shaders
//-----------------------------------------------------------------------------

const char* const meshVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 colour;
uniform mat4 viewProjection;
out vec3 vNormal;
out vec4 vColour;
void main() {
    gl_Position = viewProjection * vec4(position, 1.0);
    vNormal = normal;
    vColour = colour;
})";

// Cel shading: the light's share falls into three flat bands instead of a smooth ramp.
const char* const meshFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColour;
uniform vec3 towardsLight;
out vec4 fragColour;
void main() {
    float lit = max(dot(normalize(vNormal), towardsLight), 0.0);
    float band = lit > 0.66 ? 1.0 : lit > 0.25 ? 0.78 : 0.55;
    fragColour = vec4(vColour.rgb * band, vColour.a);
})";

// Makes a full-screen quad without vertex data: ids 0 to 3 give the corners (0,0), (1,0), (0,1),
// (1,1), which scale to -1..1 in clip space. Drawn as a four-vertex strip.
const char* const postVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
})";

// The order matters: brightness, then saturation, then contrast. With brightness 1.5 and contrast
// 2, a grey of 0.4 becomes 0.6 and then 0.7; contrast first would give 0.3 and then 0.45. The
// luminance weights add up to 1, so a grey pixel keeps its value at any saturation.
const char* const postFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D scene;
uniform float brightness;
uniform float saturation;
uniform float contrast;
out vec4 fragColour;
void main() {
    vec3 c = texture(scene, vUv).rgb * brightness;
    float luminance = dot(c, vec3(0.2125, 0.7154, 0.0721));
    c = mix(vec3(luminance), c, saturation);
    c = mix(vec3(0.5), c, contrast);
    fragColour = vec4(c, 1.0);
})";

//-----------------------------------------------------------------------------
// [SECTION] Boxes
//-----------------------------------------------------------------------------

struct MeshVertex {
    // Ten tightly packed floats: position, normal, colour. The attribute offsets in start() (0, 3
    // and 6 floats) and the shader's locations depend on this order.
    float x, y, z, nx, ny, nz, r, g, b, a;
};

constexpr Color groundColour{0.42f, 0.5f, 0.38f, 1.0f};

// The six faces of the box through `corners` (index bits: 1 = +x, 2 = +y, 4 = +z), each face's
// normal from its own corners, so scaled and rotated boxes light correctly.
void addBox(std::vector<MeshVertex>& out, const std::array<Vec3, 8>& corners, Color c) {
    // Each row walks round the edge of its face, so entries 0 and 2 are opposite corners. The
    // split into two triangles and the face centre below both rely on that.
    static constexpr int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    Vec3 centre{};
    for (const Vec3& p : corners) centre += p * 0.125f;
    for (const auto& f : faces) {
        const Vec3 a = corners[std::size_t(f[0])], b = corners[std::size_t(f[1])], d = corners[std::size_t(f[2])];
        Vec3 n = Vec3::cross(b - a, d - a).normalized();
        // The midpoint of a diagonal is the middle of the face; seen from the box's centre it
        // tells which way is out. A mirroring scale reverses the winding, and this test still
        // finds the right side.
        const Vec3 faceCentre = (a + d) * 0.5f;
        if (Vec3::dot(n, faceCentre - centre) < 0.0f) n = -n;  // outwards, whatever the winding
        auto v = [&](int i) {
            const Vec3 p = corners[std::size_t(i)];
            return MeshVertex{p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a};
        };
        // The quad becomes triangles 0-1-2 and 0-2-3, so a box adds 36 vertices. Corners are
        // repeated per face because each face needs its own flat normal.
        out.insert(out.end(), {v(f[0]), v(f[1]), v(f[2]), v(f[0]), v(f[2]), v(f[3])});
    }
}

// Transforms all eight corners one by one, so a rotated box stays a rotated box instead of growing
// into an axis-aligned one. The index bits are those addBox() expects: 5 is binary 101, giving
// high x, low y, high z.
std::array<Vec3, 8> corners(const Transform& t, const Bounds& local) {
    const Vec3 lo = local.min(), hi = local.max();
    std::array<Vec3, 8> out{};
    for (int i = 0; i < 8; ++i)
        out[std::size_t(i)] = t.transformPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    return out;
}

// A model's triangles through the object's transform chain, in its primitives' colours times the
// renderer's colour when one is set.
void addModel(std::vector<MeshVertex>& out, const Model& model, const MeshRenderer& m) {
    const Transform& t = m.transform();
    const Quat turn = t.rotation();
    // An alpha of zero counts as no colour set, and white leaves the model's own colours as they
    // are.
    const Color tint = m.color.a > 0.0f ? m.color : Color::white();
    for (const ModelMesh& mesh : model.meshes) {
        const Color c{mesh.baseColour.r * tint.r, mesh.baseColour.g * tint.g, mesh.baseColour.b * tint.b,
                      mesh.baseColour.a * tint.a};
        // Indices are expanded into full vertices because the batch is drawn without an index
        // buffer. Every index must have both a position and a normal in the mesh.
        for (std::uint32_t i : mesh.indices) {
            const Vec3 p = t.transformPoint(mesh.positions[i]);
            const Vec3 n = turn * mesh.normals[i];
            out.push_back({p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
        }
    }
}

// The topmost ancestor, or the transform itself when it has no parent. drawMeshes() looks this
// pointer up among the roots that have skinned meshes.
const Transform* rootOf(const Transform& t) {
    const Transform* r = &t;
    while (r->parent()) r = r->parent();
    return r;
}

// The walkable ground: a plane as a thin slab just under its height, a box as itself.
void addGround(std::vector<MeshVertex>& out, const nav::NavWalkable& w) {
    // Only position and scale are taken, so the slab lies along the world axes whatever the
    // object's rotation.
    const Vec3 centre = w.transform().position();
    const Vec3 size = Vec3::scale(w.size, w.transform().worldScale());
    const bool plane = w.shape == "plane";
    // A plane ignores its y size and gets a thickness of 0.05 below its height, leaving the top
    // exactly at the walkable level. A 10 by 10 plane at the origin spans -5 to 5 in x and z, and
    // -0.05 to 0 in y.
    const Vec3 lo = plane ? Vec3{centre.x - size.x * 0.5f, centre.y - 0.05f, centre.z - size.z * 0.5f}
                          : centre - size * 0.5f;
    const Vec3 hi = plane ? Vec3{centre.x + size.x * 0.5f, centre.y, centre.z + size.z * 0.5f} : centre + size * 0.5f;
    std::array<Vec3, 8> c{};
    for (int i = 0; i < 8; ++i)
        c[std::size_t(i)] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    addBox(out, c, groundColour);
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Post-effect
//-----------------------------------------------------------------------------

struct SceneRenderer::Impl {
    // Zero in any GL name here means not made yet; start(), offscreen() and the destructor all
    // test for it.
    unsigned meshProgram = 0, postProgram = 0;
    // The post-effect quad has no attributes, but a core profile still needs a vertex array bound
    // to draw, hence the empty one.
    unsigned vao = 0, vbo = 0, emptyVao = 0;
    unsigned fbo = 0, colour = 0, depth = 0;
    // Size of the storage now behind the offscreen picture, compared on each use to see whether it
    // must be remade.
    int fboWidth = 0, fboHeight = 0;
    int boxes = 0;
    // Cleared but not freed between frames, so its capacity is reused.
    std::vector<MeshVertex> vertices;
    CelPass cel;
    // Models named by mesh renderers, found in the loaded bundles; a name not found is looked for
    // again once the loaded bundles change.
    std::map<std::string, std::shared_ptr<const Model>> named;
    std::size_t bundlesSeen = 0;

    // Misses are stored as null too, so an unknown name does not search the bundles every frame.
    // The map shares ownership of what it finds, so the returned pointer stays valid while its
    // entry does.
    const Model* namedModel(const std::string& name) {
        const std::vector<std::shared_ptr<assets::AssetBundle>> bundles = assets::AssetBundle::allLoaded();
        if (bundles.size() != bundlesSeen) {
            // Only the misses are dropped when the number of bundles differs; models already found
            // stay cached.
            for (auto it = named.begin(); it != named.end();) it = it->second ? std::next(it) : named.erase(it);
            bundlesSeen = bundles.size();
        }
        const auto found = named.find(name);
        if (found != named.end()) return found->second.get();
        std::shared_ptr<const Model> model;
        // The first bundle that yields a model for the name wins; later ones are not asked.
        for (const auto& b : bundles)
            if (!model && b->find(name)) model = modelOf(b->load<assets::ModelAsset>(name));
        return named.emplace(name, model).first->second.get();
    }
    ParticleRenderer particles;

    // Safe to call each frame, since whatever exists is kept. A program that failed to link stays
    // zero and is tried again at the next draw, and until both link the frame is only cleared.
    bool start() {
        if (!meshProgram) meshProgram = linkProgram("mesh", meshVertex, meshFragment);
        if (!postProgram) postProgram = linkProgram("post-effect", postVertex, postFragment);
        if (!meshProgram || !postProgram) return false;
        if (!vao) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            // The vertex array remembers the attribute layout and the buffer bound while it is
            // set, so both must be bound before the pointers are given. Drawing later needs no
            // attribute setup.
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            const auto stride = GLsizei(sizeof(MeshVertex));
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
            for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
            glGenVertexArrays(1, &emptyVao);
        }
        return true;
    }

    // The offscreen picture the post-effect reads, remade when the drawable's size changes.
    void offscreen(int width, int height) {
        // The names are generated once, and a resize only gives them new storage. An unchanged
        // size returns early, so the caller must bind the framebuffer itself in either case.
        if (fbo && width == fboWidth && height == fboHeight) return;
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenTextures(1, &colour);
            glGenRenderbuffers(1, &depth);
        }
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, and without them the texture would be
        // incomplete and not sample properly. Nearest suffices because picture and window have the
        // same size.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        fboWidth = width;
        fboHeight = height;
    }

    void applyPostEffect(const PostEffect& effect, int width, int height) {
        // The window must be the target before the picture is sampled: reading a texture that is
        // attached to the bound framebuffer is undefined.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // drawMeshes() left the camera's viewport set, which may cover only part of the window,
        // while the quad has to cover all of it.
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        // Without blending or depth testing the quad replaces every pixel, so the window needs no
        // clear of its own on this path.
        glDisable(GL_BLEND);
        glUseProgram(postProgram);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, colour);
        glUniform1i(glGetUniformLocation(postProgram, "scene"), 0);
        glUniform1f(glGetUniformLocation(postProgram, "brightness"), effect.brightness);
        glUniform1f(glGetUniformLocation(postProgram, "saturation"), effect.saturation);
        glUniform1f(glGetUniformLocation(postProgram, "contrast"), effect.contrast);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    void drawMeshes(const Camera& camera, int width, int height);

    // These calls need the GL context still to be current when the renderer is destroyed.
    ~Impl() {
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (colour) glDeleteTextures(1, &colour);
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (meshProgram) glDeleteProgram(meshProgram);
        if (postProgram) glDeleteProgram(postProgram);
    }
};

//-----------------------------------------------------------------------------
// [SECTION] Frame
//-----------------------------------------------------------------------------

void SceneRenderer::Impl::drawMeshes(const Camera& camera, int width, int height) {
    // Everything below is collected in world space first, so one matrix and one draw call serve
    // the whole batch.
    vertices.clear();
    boxes = 0;
    for (const nav::NavWalkable* w : SceneObject::findObjectsOfType<nav::NavWalkable>())
        if (w->isEnabledInTree()) addGround(vertices, *w);
    // A unit dressed in a skinned mesh shows it instead of its placeholder boxes.
    const std::set<const Transform*> dressed = skinnedRoots();
    for (const MeshRenderer* m : SceneObject::findObjectsOfType<MeshRenderer>()) {
        if (!m->visible || !m->isEnabledInTree()) continue;
        // A model set directly goes before one given by name; with neither, or with a name not
        // found, the renderer falls back to its box.
        const Model* model = m->model ? m->model.get() : m->modelName.empty() ? nullptr : namedModel(m->modelName);
        if (model) addModel(vertices, *model, *m);
        else if (dressed.count(rootOf(m->transform()))) continue;
        else addBox(vertices, corners(m->transform(), m->localBounds), m->drawnColour());
        // Counts renderers drawn as models as well as boxes. Ground slabs are not counted, nor are
        // the placeholders skipped above.
        ++boxes;
    }
    const CameraView view = viewOf(camera, width, height);
    glViewport(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Box faces are not wound consistently once a transform mirrors them, so both sides are drawn.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(meshProgram);
    // Sent without transposing, so the matrix data must be in column-major order.
    glUniformMatrix4fv(glGetUniformLocation(meshProgram, "viewProjection"), 1, GL_FALSE, view.viewProjection.data());
    // The light comes from above, in front and to the right of the scene.
    const Vec3 towardsLight = Vec3{0.35f, 0.85f, -0.4f}.normalized();
    glUniform3f(glGetUniformLocation(meshProgram, "towardsLight"), towardsLight.x, towardsLight.y, towardsLight.z);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
    // The batch is drawn first and the particles last, so that their blending has the finished
    // meshes behind it to mix with.
    cel.draw(camera, view, towardsLight);
    particles.draw(view, camera.transform().right(), camera.transform().up());
    // The widgets drawn after the scene must not be tested against its depth.
    glDisable(GL_DEPTH_TEST);
}

SceneRenderer::SceneRenderer() : impl(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

int SceneRenderer::boxesDrawn() const noexcept { return impl->boxes; }
int SceneRenderer::skinnedMeshesDrawn() const noexcept { return impl->cel.meshesDrawn(); }
int SceneRenderer::afterimagesDrawn() const noexcept { return impl->cel.afterimagesDrawn(); }

void SceneRenderer::draw(int width, int height) {
    Impl& s = *impl;
    const Camera* camera = Camera::main();
    const Color bg = camera ? camera->backgroundColor : Color::black();
    const PostEffect* effect = camera ? camera->getComponent<PostEffect>() : nullptr;
    // A disabled post-effect counts as none, which also avoids the offscreen picture.
    if (effect && !effect->isEnabledInTree()) effect = nullptr;
    // The order of the tests matters: start() touches GL only when there is a camera and a
    // drawable with an area.
    const bool ready = camera && width > 0 && height > 0 && s.start();
    if (ready && effect) {
        s.offscreen(width, height);
        // Without an effect nothing is bound here, so the default framebuffer must already be
        // current; applyPostEffect() leaves it so after a frame with one.
        glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    }
    glViewport(0, 0, width, height);
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClearDepth(1.0);
    // Clears whichever target is bound, and does so even when nothing can be drawn, so the window
    // shows the background instead of an old frame.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    s.boxes = 0;
    if (!ready) return;
    s.drawMeshes(*camera, width, height);
    if (effect) s.applyPostEffect(*effect, width, height);
}

} // namespace platform::render
