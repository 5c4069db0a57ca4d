#pragma once
// A static model read from glTF 2.0 binary (.glb) with tinygltf: its triangle meshes with normals and
// each primitive's base colour, node transforms applied, in the scene's left-handed space (glTF's +z
// becomes -z). A mesh renderer that holds a model draws it instead of its box. The bytes are outside
// input: every accessor, view and index is checked, and a file that fails a check is refused whole.
#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::render {

struct ModelMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;         // one per position
    std::vector<std::uint32_t> indices;  // triangles, each index below positions.size()
    Color baseColour = Color::white();
};

struct Model {
    std::string name;
    std::vector<ModelMesh> meshes;
    Bounds bounds;  // of every position

    // nullptr (logged with the reason) when the bytes are not a glTF binary this reader can take.
    [[nodiscard]] static std::shared_ptr<Model> readGlb(const std::vector<std::uint8_t>& bytes, std::string name);
    [[nodiscard]] static std::shared_ptr<Model> loadGlb(const std::filesystem::path& file);
};

} // namespace platform::render
