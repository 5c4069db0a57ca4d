// The glTF binary reader on arbitrary bytes: it never crashes, and every model it accepts has only
// indices below its vertex count and one normal per position; a skinned mesh has joints and weights
// for every position, each joint below its skin's count, and its skin a matrix and parent per joint;
// merging its skins onto a bare object binds and bakes within bounds.
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Model.h"
#include "platform/render/SkinnedMesh.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::LogCapture quiet;
    const std::vector<std::uint8_t> bytes(data, data + size);
    const auto model = platform::render::Model::readGlb(bytes, "fuzz");
    if (!model) return 0;
    for (const platform::render::ModelMesh& mesh : model->meshes) {
        if (mesh.normals.size() != mesh.positions.size() || mesh.indices.size() % 3 != 0) std::abort();
        for (std::uint32_t i : mesh.indices)
            if (i >= mesh.positions.size()) std::abort();
        if (!mesh.uvs.empty() && mesh.uvs.size() != mesh.positions.size()) std::abort();
        if (mesh.skin < 0) continue;
        if (std::size_t(mesh.skin) >= model->skins.size()) std::abort();
        const platform::render::ModelSkin& skin = model->skins[std::size_t(mesh.skin)];
        if (mesh.joints.size() != mesh.positions.size() || mesh.weights.size() != mesh.positions.size()) std::abort();
        for (const auto& js : mesh.joints)
            for (std::uint16_t j : js)
                if (j >= skin.joints.size()) std::abort();
    }
    for (const platform::render::ModelSkin& skin : model->skins) {
        if (skin.parents.size() != skin.joints.size() || skin.inverseBind.size() != skin.joints.size()) std::abort();
        for (int p : skin.parents)
            if (p >= int(skin.joints.size())) std::abort();
        for (std::size_t m : skin.meshes)
            if (m >= model->meshes.size()) std::abort();
    }
    if (model->skins.empty()) return 0;
    platform::World world;
    const platform::World::Scope scope{world};
    platform::SceneObject* root = platform::SceneObject::create("Root");
    const platform::render::BoundSkin bound = platform::render::mergeSkins(*model, root->transform());
    auto* renderer = root->addComponent<platform::render::SkinnedMeshRenderer>();
    renderer->sharedMesh = bound.mesh;
    for (platform::Transform* b : bound.bones) renderer->bones.emplace_back(&b->sceneObject());
    const platform::render::BakedMesh baked = renderer->bake();
    for (std::uint32_t i : baked.indices)
        if (i >= baked.positions.size()) std::abort();
    return 0;
}
