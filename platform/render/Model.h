#pragma once
// A model read from glTF 2.0 binary (.glb) with tinygltf: its triangle meshes with normals, texture
// coordinates and each primitive's base colour, in the scene's left-handed space (glTF's +z becomes
// -z). Static meshes have their node transforms applied; a mesh whose node has a skin keeps its
// vertices in the skin's bind space with four joints and weights each, and the skin's joints (node
// names, nearest joint ancestors, inverse bind matrices). A mesh renderer that holds a model draws it
// instead of its box; skinned meshes are bound to a hero's bones (SkinnedMesh.h). The bytes are
// outside input: every accessor, view and index is checked, and a file that fails a check is refused
// whole.
#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::render {

// A 4x4 matrix, column-major as GL takes it.
using Mat4 = std::array<float, 16>;

struct ModelMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;         // one per position
    std::vector<Vec2> uvs;             // one per position, or none
    std::vector<std::uint32_t> indices;  // triangles, each index below positions.size()
    Color baseColour = Color::white();
    int skin = -1;  // index into Model::skins, or -1 for a static mesh
    // Skinned meshes only, one per position: joint slots below the skin's joint count, weights
    // summing to 1.
    std::vector<std::array<std::uint16_t, 4>> joints;
    std::vector<std::array<float, 4>> weights;
};

// The joints of one skinned mesh node (a skinned mesh renderer of the model).
struct ModelSkin {
    std::string name;                 // the node's name
    std::vector<std::string> joints;  // joint node names, in the skin's order
    std::vector<int> parents;         // each joint's nearest ancestor among the joints, or -1
    std::vector<Mat4> inverseBind;    // one per joint
    std::vector<std::size_t> meshes;  // its sub-meshes, indices into Model::meshes
};

struct Model {
    std::string name;
    std::vector<ModelMesh> meshes;
    std::vector<ModelSkin> skins;
    Bounds bounds;  // of every position

    // nullptr (logged with the reason) when the bytes are not a glTF binary this reader can take.
    [[nodiscard]] static std::shared_ptr<Model> readGlb(const std::vector<std::uint8_t>& bytes, std::string name);
    [[nodiscard]] static std::shared_ptr<Model> loadGlb(const std::filesystem::path& file);
};

} // namespace platform::render
