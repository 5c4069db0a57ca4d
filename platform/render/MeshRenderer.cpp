/*
 * Works out where a mesh's box lies in the world and which colour it shows. The box goes through
 * the object's transform corner by corner. The colour falls back to a hash of the root object's
 * name.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cstdint>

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
        // The first corner seeds both ends; starting from zero would pull the world origin into a
        // box that lies away from it.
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

Color MeshRenderer::drawnColour() const {
    if (color.a > 0.0f) return color;
    const Transform* root = &transform();
    while (root->parent()) root = root->parent();
    return placeholderColour(root->sceneObject().name());
}

Color placeholderColour(std::string_view name) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    // The cast to an unsigned byte comes before the xor, since a negative char would be
    // sign-extended and change the upper bits too.
    for (char c : name) h = (h ^ std::uint8_t(c)) * 16777619u;
    // Hue from the hash; saturation and value fixed, so every unit reads clearly on the ground.
    const float hue = float(h % 360u) / 60.0f;
    const float s = 0.7f, v = 0.95f;
    // Hue 200 gives 200 / 60 = 3.33, so sector 3 with f = 0.33, and the colour is about (0.285,
    // 0.728, 0.95).
    const int sector = int(hue) % 6;
    const float f = hue - float(int(hue));
    const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
    case 0: return {v, t, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, t, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {t, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
    }
}

} // namespace platform
