#include "platform/render/MeshRenderer.h"

#include "platform/core/SceneObject.h"

#include <algorithm>

namespace platform {

Bounds MeshRenderer::worldBounds() const {
    const Vec3 lo = localBounds.min();
    const Vec3 hi = localBounds.max();
    const Transform& t = transform();
    Vec3 wmin{};
    Vec3 wmax{};
    // Corners in a fixed order, so the same transform gives the same bits.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const Vec3 w = t.transformPoint(corner);
        if (i == 0) {
            wmin = w;
            wmax = w;
            continue;
        }
        wmin = {std::min(wmin.x, w.x), std::min(wmin.y, w.y), std::min(wmin.z, w.z)};
        wmax = {std::max(wmax.x, w.x), std::max(wmax.y, w.y), std::max(wmax.z, w.z)};
    }
    return {(wmin + wmax) * 0.5f, (wmax - wmin) * 0.5f};
}

} // namespace platform
