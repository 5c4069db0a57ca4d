// The glTF binary reader on arbitrary bytes: it never crashes, and every model it accepts has only
// indices below its vertex count and one normal per position.
#include "platform/core/Log.h"
#include "platform/render/Model.h"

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
    }
    return 0;
}
