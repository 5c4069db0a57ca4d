/*
 * Binds a model's skinned parts to scene bones by name and works out their vertices on the CPU for
 * the current pose. mergeSkins() finds each joint's bone with findByName(), gives it a slot in one
 * shared list and rewrites the vertices' skin-local joint numbers as slots. bake() then multiplies
 * each slot's live bone matrix by the inverse bind matrix of the same slot, so the two lists must
 * keep the same order.
 */
#include "platform/render/SkinnedMesh.h"

#include "platform/core/SceneObject.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>

namespace platform::render {
namespace {

glm::mat4 toGlm(const Mat4& m) { return glm::make_mat4(m.data()); }

// The bone slot each joint of `skin` draws with: its own when bound, else its nearest bound
// ancestor's, else slot 0.
std::vector<std::uint16_t> jointSlots(const ModelSkin& skin, const std::vector<int>& own) {
    std::vector<std::uint16_t> slots(skin.joints.size(), 0);
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        int at = int(j);
        // Climbs until a bound joint is found: if joints 2 and 1 are unbound and their ancestor 0
        // has slot 5, joint 2 gets 5. A negative parent ends the climb, and the step limit ends it
        // if the parents form a loop.
        for (std::size_t steps = 0; at >= 0 && own[std::size_t(at)] < 0 && steps <= skin.joints.size(); ++steps)
            at = skin.parents[std::size_t(at)];
        slots[j] = std::uint16_t(at >= 0 && own[std::size_t(at)] >= 0 ? own[std::size_t(at)] : 0);
    }
    return slots;
}

} // namespace

Transform* findByName(Transform& t, std::string_view name) {
    if (t.sceneObject().name() == name) return &t;
    // A match deep below an earlier child wins over a later direct child, so duplicate names
    // resolve by tree order.
    for (std::size_t i = 0; i < t.childCount(); ++i)
        if (Transform* found = findByName(*t.child(i), name)) return found;
    return nullptr;
}

BoundSkin mergeSkins(const Model& model, Transform& searchRoot) {
    BoundSkin out;
    out.mesh = std::make_shared<SkinnedMesh>();
    SkinnedMesh& mesh = *out.mesh;
    for (const ModelSkin& skin : model.skins) {
        std::vector<int> own(skin.joints.size(), -1);  // each joint's slot in the bone list
        std::vector<std::uint16_t> firstSlots;
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            Transform* bone = findByName(searchRoot, skin.joints[j]);
            if (!bone) continue;
            // Slots run on across skins. A bone used by two skins gets two slots, because each
            // skin brings its own inverse bind matrix for it.
            own[j] = int(out.bones.size());
            out.bones.push_back(bone);
            mesh.inverseBind.push_back(skin.inverseBind[j]);
        }
        const std::vector<std::uint16_t> slots = jointSlots(skin, own);
        for (std::size_t index : skin.meshes) {
            const ModelMesh& part = model.meshes[index];
            // Indices count from the start of their part, so they are shifted by the vertices
            // already merged: after a part of 100 vertices, index 7 becomes 107.
            const auto base = std::uint32_t(mesh.positions.size());
            mesh.positions.insert(mesh.positions.end(), part.positions.begin(), part.positions.end());
            mesh.normals.insert(mesh.normals.end(), part.normals.begin(), part.normals.end());
            // Missing or mismatched coordinates are filled with zeros, which keeps one per
            // position for the parts that follow.
            if (part.uvs.size() == part.positions.size()) mesh.uvs.insert(mesh.uvs.end(), part.uvs.begin(), part.uvs.end());
            else mesh.uvs.resize(mesh.positions.size(), Vec2{0.0f, 0.0f});
            for (std::size_t v = 0; v < part.positions.size(); ++v) {
                std::array<std::uint16_t, 4> js{};
                for (std::size_t k = 0; k < 4; ++k) js[k] = slots[part.joints[v][k]];
                mesh.joints.push_back(js);
                mesh.weights.push_back(part.weights[v]);
            }
            for (std::uint32_t i : part.indices) mesh.indices.push_back(base + i);
        }
    }
    if (out.bones.empty()) {  // nothing bound: the vertices stay where the bind pose put them
        mesh.inverseBind.push_back(Mat4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        out.bones.push_back(&searchRoot);
        for (auto& js : mesh.joints) js = {0, 0, 0, 0};
    }
    return out;
}

BakedMesh SkinnedMeshRenderer::bake() const {
    BakedMesh out;
    if (!sharedMesh || bones.empty()) return out;
    const SkinnedMesh& m = *sharedMesh;
    const SceneObject* root = rootBone.get();
    // The pose for bones that no longer exist: the root bone's, or this object's own when that is
    // gone too.
    const anim::BoneMatrix fallback = root ? anim::worldMatrix(root->transform()) : anim::worldMatrix(transform());
    std::vector<const Transform*> live;
    live.reserve(bones.size());
    for (const Ref<SceneObject>& b : bones) live.push_back(b ? &b->transform() : nullptr);
    const std::vector<anim::BoneMatrix> pose = anim::bonePose(live, fallback);
    std::vector<glm::mat4> skinning(pose.size());
    // Read from right to left: the inverse bind matrix takes a vertex from bind space to the
    // bone's space, and the pose takes it on to the world. A slot without an inverse bind matrix
    // uses the identity.
    for (std::size_t i = 0; i < pose.size(); ++i)
        skinning[i] = toGlm(pose[i]) * (i < m.inverseBind.size() ? toGlm(m.inverseBind[i]) : glm::mat4(1.0f));
    out.positions.reserve(m.positions.size());
    out.normals.reserve(m.positions.size());
    for (std::size_t v = 0; v < m.positions.size(); ++v) {
        // Blends the matrices by weight. With weights 0.75 and 0.25 on two bones, where only the
        // second has moved 4 units, the vertex moves 1 unit.
        glm::mat4 s(0.0f);
        for (std::size_t k = 0; k < 4; ++k)
            if (m.weights[v][k] > 0.0f) s += skinning[std::min<std::size_t>(m.joints[v][k], skinning.size() - 1)] * m.weights[v][k];
        const glm::vec4 p = s * glm::vec4(m.positions[v].x, m.positions[v].y, m.positions[v].z, 1.0f);
        // A fourth component of 0 keeps the bones' translation out of the normal. Blending and
        // scale can change its length, so it is normalized again below.
        const glm::vec4 n = s * glm::vec4(m.normals[v].x, m.normals[v].y, m.normals[v].z, 0.0f);
        out.positions.push_back({p.x, p.y, p.z});
        out.normals.push_back(Vec3{n.x, n.y, n.z}.normalized());
    }
    out.uvs = m.uvs;
    out.indices = m.indices;
    return out;
}

} // namespace platform::render
