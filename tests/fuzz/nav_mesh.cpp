// The navigation mesh loader on arbitrary bytes: it never crashes, and queries on whatever it
// accepts stay in bounds.
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"

#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::LogCapture quiet;
    std::optional<platform::nav::NavMesh> mesh = platform::nav::NavMesh::load(std::span(data, size));
    if (!mesh) return 0;
    std::vector<platform::nav::Point> corners;
    (void)mesh->calculatePath({0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 1.0f}, corners);
    (void)mesh->move({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.5f});
    (void)mesh->samplePosition({1.0f, 0.0f, 1.0f}, 2.0f);
    return 0;
}
