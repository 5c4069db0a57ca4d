/*
 * Draws the skinned meshes in two-tone cel shading with outlines, then the afterimages of every
 * trail. draw() sets the values shared by the whole frame, then each mesh is baked, expanded into
 * one reused vertex buffer and drawn before the next overwrites it. Opaque bodies come first,
 * translucent ones second, afterimages last. The GL objects are made on the first draw, so a GL
 * context must be current there and again on destruction.
 */
#include "platform/render/CelPass.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Afterimages.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlTextureCache.h"
#include "platform/render/SkinnedMesh.h"

#include <epoxy/gl.h>

#include <array>
#include <map>
#include <vector>

namespace platform::render {
namespace {

// The positions meet only the view-projection matrix, so baked meshes must already be in world
// space. An outlineWidth of 0 draws the surface itself. The #version line has to come first in the
// source, which is why the text starts right after the bracket.
const char* const celVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
uniform mat4 viewProjection;
uniform float outlineWidth;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vWorld = position + normal * outlineWidth;
    gl_Position = viewProjection * vec4(vWorld, 1.0);
    vNormal = normal;
    vUv = uv;
})";

// Two tones: lit or shaded, the border moved by the light map's green; the shade takes the
// subsurface colour when the material has one, else the base darkened by the shadow contrast.
// Afterimages glow gold or blue and fade with the alpha scale.
const char* const celFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec3 eye;
uniform vec3 viewForward;
uniform float orthographic;
uniform sampler2D baseTex;
uniform sampler2D ilmTex;
uniform sampler2D sssTex;
uniform vec3 towardsLight;
uniform float outlinePass;
uniform float sssToggle;
uniform float shadowContrast;
uniform float shadowToggle;
uniform float goldenToggle;
uniform float blueToggle;
uniform float alphaScale;
uniform float lightDir;
uniform float rimToggle;
out vec4 fragColour;
void main() {
    if (outlinePass > 0.5) {
        // Only the pushed-out faces turned away from the eye: they show round the edge.
        vec3 toEye = orthographic > 0.5 ? -viewForward : eye - vWorld;
        if (dot(vNormal, toEye) > 0.0) discard;
        vec3 edge = rimToggle > 0.5 ? vec3(0.9, 0.08, 0.05) : vec3(0.07, 0.05, 0.05);
        fragColour = vec4(edge, clamp(alphaScale, 0.0, 1.0));
        return;
    }
    vec4 base = texture(baseTex, vUv);
    float border = 0.45 - (texture(ilmTex, vUv).g - 0.5) * 0.5;
    // A mirrored body (light side -1) takes the light mirrored too, so it is lit on the same side.
    vec3 light = lightDir < 0.0 ? vec3(towardsLight.xy, -towardsLight.z) : towardsLight;
    float lit = dot(normalize(vNormal), light) * 0.5 + 0.5;
    vec3 shade = sssToggle > 0.5 ? base.rgb * texture(sssTex, vUv).rgb : base.rgb * (1.0 - shadowContrast * 0.6);
    vec3 c = lit > border ? base.rgb : shade;
    if (shadowToggle > 0.5) {
        vec3 glow = goldenToggle > 0.5 ? vec3(1.0, 0.8, 0.25) : blueToggle > 0.5 ? vec3(0.3, 0.6, 1.0) : c;
        fragColour = vec4(mix(c, glow, 0.7), clamp(alphaScale * 0.5, 0.0, 1.0) * 0.75);
        return;
    }
    // Grass and overlapping bodies make the skin translucent (alpha scale below 1).
    fragColour = vec4(c, clamp(alphaScale, 0.0, 1.0));
})";

// Eight tightly packed floats, 32 bytes; the attribute offsets in start() depend on this order.
struct CelVertex {
    float x, y, z, nx, ny, nz, u, v;
};

// Writes out one vertex per index, so the draw needs no index buffer: a quad with 4 corners and 6
// indices becomes 6 vertices. Each index must be valid for both positions and normals; missing
// texture coordinates become 0, 0.
void appendBaked(std::vector<CelVertex>& out, const BakedMesh& mesh) {
    for (std::uint32_t i : mesh.indices) {
        const Vec3 p = mesh.positions[i], n = mesh.normals[i];
        const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
        out.push_back({p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
}

// In world units, since the shader adds it to world positions; outlines get thinner on screen as a
// perspective camera moves away.
constexpr float outlineWidth = 0.02f;

} // namespace

struct CelPass::Impl {
    unsigned program = 0, vao = 0, vbo = 0;
    int meshes = 0, afterimages = 0;
    GlTextureCache textures{true};  // nearest: the models' textures are palettes of flat colour cells
    // Scratch space reused from mesh to mesh to save allocations. Its size after upload() is the
    // vertex count of the next draw call.
    std::vector<CelVertex> vertices;

    bool start() {
        // A failed link leaves program at 0, so the next draw tries again.
        if (!program) program = linkProgram("cel", celVertex, celFragment);
        if (!program) return false;
        if (!vao) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glBindVertexArray(vao);
            // Must be bound before the pointers below are set: each call stores the current array
            // buffer in the vertex array.
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            const auto stride = GLsizei(sizeof(CelVertex));
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
            // The normal starts at byte 12, after three floats, and the texture coordinates below
            // at byte 24.
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
            for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
        }
        return true;
    }

    // Sets the value on the program in use, so glUseProgram must have run. GL ignores a name the
    // program does not have.
    void uniform(const char* name, float v) { glUniform1f(glGetUniformLocation(program, name), v); }

    // Sets every material value on each call, because uniforms keep the last mesh's values until
    // they are overwritten.
    void bindMaterial(const Material& m) {
        const std::array<std::pair<const char*, std::uint8_t>, 3> slots{
            {{"_BaseTex", 255}, {"_ILMTex", 128}, {"_SSSTex", 160}}};
        // In step with `slots`: entry i of both goes to texture unit i.
        const std::array<const char*, 3> samplers{"baseTex", "ilmTex", "sssTex"};
        for (std::size_t i = 0; i < slots.size(); ++i) {
            glActiveTexture(GLenum(GL_TEXTURE0 + i));
            glBindTexture(GL_TEXTURE_2D, textures.get(m.getTexture(slots[i].first), slots[i].second));
            glUniform1i(glGetUniformLocation(program, samplers[i]), GLint(i));
        }
        uniform("sssToggle", m.getFloat("_SSSToggle"));
        uniform("shadowContrast", m.getFloat("_ShadowContrast"));
        uniform("shadowToggle", m.getFloat("_ShadowToggle"));
        uniform("goldenToggle", m.getFloat("_GoldenToggle"));
        uniform("blueToggle", m.getFloat("_BlueToggle"));
        uniform("alphaScale", m.getFloat("_AlphaScale"));
        uniform("lightDir", m.getFloat("_LightDir"));
        uniform("rimToggle", m.getFloat("_RimToggle"));
    }

    // Fills whichever buffer is bound to GL_ARRAY_BUFFER; draw() binds vbo once before the first
    // mesh. The whole store is replaced each time, so the driver need not wait for earlier draws
    // that still read the old one.
    void upload(const BakedMesh& mesh) {
        vertices.clear();
        appendBaked(vertices, mesh);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(CelVertex)), vertices.data(), GL_STREAM_DRAW);
    }

    // The outline first (the pushed-out faces turned away from the eye, whatever the winding of a
    // mirrored unit), then the mesh itself.
    void drawSolid(const SkinnedMeshRenderer& r) {
        upload(r.bake());
        // A body without a material is still drawn, with the plain cel shader's values.
        const Material fallback{std::string(celToonShader)};
        bindMaterial(r.material ? *r.material : fallback);
        uniform("outlinePass", 1.0f);
        uniform("outlineWidth", outlineWidth);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
        // Same vertices, second pass: the uniforms go back to 0 so the surface is not pushed out
        // or painted in the edge colour.
        uniform("outlinePass", 0.0f);
        uniform("outlineWidth", 0.0f);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
        ++meshes;
    }

    void drawAfterimage(const Afterimage& a) {
        // Hidden copies remain in their trail's list until their time runs out, so they have to be
        // passed over here.
        if (a.isDestroy || !a.material) return;
        upload(a.mesh);
        bindMaterial(*a.material);
        // No outline pass for a copy. Both values are set again so the result does not depend on
        // what was drawn before.
        uniform("outlinePass", 0.0f);
        uniform("outlineWidth", 0.0f);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
        ++afterimages;
    }

    ~Impl() {
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (program) glDeleteProgram(program);
    }
};

CelPass::CelPass() : impl(std::make_unique<Impl>()) {}
CelPass::~CelPass() = default;
int CelPass::meshesDrawn() const noexcept { return impl->meshes; }
int CelPass::afterimagesDrawn() const noexcept { return impl->afterimages; }

bool CelPass::draw(const Camera& camera, const CameraView& view, Vec3 towardsLight) {
    Impl& s = *impl;
    // Reset before start(), so a draw that fails reports 0 instead of the last frame's counts.
    s.meshes = s.afterimages = 0;
    if (!s.start()) return false;
    // Has to come before the uniform calls, which act on the program in use.
    glUseProgram(s.program);
    glUniformMatrix4fv(glGetUniformLocation(s.program, "viewProjection"), 1, GL_FALSE, view.viewProjection.data());
    glUniform3f(glGetUniformLocation(s.program, "towardsLight"), towardsLight.x, towardsLight.y, towardsLight.z);
    const Vec3 eye = camera.transform().position(), forward = camera.transform().forward();
    glUniform3f(glGetUniformLocation(s.program, "eye"), eye.x, eye.y, eye.z);
    glUniform3f(glGetUniformLocation(s.program, "viewForward"), forward.x, forward.y, forward.z);
    s.uniform("orthographic", camera.orthographic ? 1.0f : 0.0f);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    // Opaque bodies first without blending, then the translucent ones (in grass, overlapping) over them.
    const auto translucent = [](const SkinnedMeshRenderer& r) {
        // A body with no material counts as opaque. Exactly 1 is opaque too; 0.99 already goes to
        // the blended group.
        return r.material && r.material->getFloat("_AlphaScale") < 1.0f;
    };
    // Gathered once, so the opaque and translucent loops split the same list and no body is drawn
    // twice or missed.
    std::vector<const SkinnedMeshRenderer*> drawn;
    for (const SkinnedMeshRenderer* r : SceneObject::findObjectsOfType<SkinnedMeshRenderer>())
        if (r->visible && r->sharedMesh && r->isEnabledInTree()) drawn.push_back(r);
    glDisable(GL_BLEND);
    for (const SkinnedMeshRenderer* r : drawn)
        if (!translucent(*r)) s.drawSolid(*r);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const SkinnedMeshRenderer* r : drawn)
        if (translucent(*r)) s.drawSolid(*r);
    // Afterimages are still tested against the depth buffer but do not write to it, so overlapping
    // copies blend instead of hiding one another.
    glDepthMask(GL_FALSE);
    for (const AfterimageTrail* t : SceneObject::findObjectsOfType<AfterimageTrail>())
        for (const Afterimage& a : t->shadowList) s.drawAfterimage(a);
    // glClear obeys the depth mask too, so leaving it off would keep the next frame's depth from
    // being cleared.
    glDepthMask(GL_TRUE);
    // bindMaterial() ends on unit 2; later code that binds a texture without choosing a unit
    // expects unit 0.
    glActiveTexture(GL_TEXTURE0);
    return true;
}

// Collects the topmost ancestor of each body that draw() would show. The set keeps a root once,
// however many skinned meshes hang below it.
std::set<const Transform*> skinnedRoots() {
    std::set<const Transform*> roots;
    for (const SkinnedMeshRenderer* r : SceneObject::findObjectsOfType<SkinnedMeshRenderer>()) {
        // The same three conditions as in draw(); they must change together, or a root could be
        // listed whose body is not drawn.
        if (!r->visible || !r->sharedMesh || !r->isEnabledInTree()) continue;
        const Transform* t = &r->transform();
        while (t->parent()) t = t->parent();
        roots.insert(t);
    }
    return roots;
}

} // namespace platform::render
