#pragma once
// Skinned meshes: a model's skinned parts merged into one mesh bound to the bones of a scene object
// by name, drawn through the pose the animation curves give those bones, and baked into a frozen
// copy of a pose (afterimages). Headless nothing is drawn, but binding and baking work the same.
#include "platform/anim/BonePose.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Model.h"

#include <memory>
#include <string_view>
#include <vector>

namespace platform::render {

// One merged sub-mesh in the bind space of the model's root. Joint slots index the renderer's bones.
struct SkinnedMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;  // one per position (0, 0 where the model had none)
    std::vector<std::array<std::uint16_t, 4>> joints;
    std::vector<std::array<float, 4>> weights;
    std::vector<std::uint32_t> indices;
    std::vector<Mat4> inverseBind;  // one per bone slot
};

// A frozen pose: world-space triangles, ready to draw.
struct BakedMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;
};

class SkinnedMeshRenderer : public Component {
public:
    std::shared_ptr<const SkinnedMesh> sharedMesh;
    std::vector<Ref<SceneObject>> bones;  // one per bone slot of the mesh
    Ref<SceneObject> rootBone;
    std::shared_ptr<Material> material;
    bool visible = true;

    // The mesh through the bones' current pose, in world space; empty without a mesh. A bone that
    // is gone holds the root bone's pose.
    [[nodiscard]] BakedMesh bake() const;
};

// The first transform named `name` among `t` and all its descendants (inactive ones too), depth first.
[[nodiscard]] Transform* findByName(Transform& t, std::string_view name);

struct BoundSkin {
    std::shared_ptr<SkinnedMesh> mesh;
    std::vector<Transform*> bones;
};

// The skinned parts of `model` merged in order (each part's sub-meshes, then its joints bound to
// the namesakes under `searchRoot`). A joint without a namesake is left out of the bone list; its
// vertices follow the nearest bound ancestor joint, or the first bone when none is bound.
[[nodiscard]] BoundSkin mergeSkins(const Model& model, Transform& searchRoot);

} // namespace platform::render
