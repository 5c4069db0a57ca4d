/*
 * Builds a bone's world matrix by climbing its parent chain, then stores it as sixteen floats in
 * glm's column-major order.
 */
#include "platform/anim/BonePose.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include <cstring>

namespace platform::anim {
namespace {

glm::mat4 localMatrix(const Transform& t) {
    const Vec3 p = t.localPosition();
    const Quat q = t.localRotation();
    const Vec3 s = t.localScale();
    // Translation times rotation times scale: a point is scaled first and moved last. glm::quat
    // takes w first.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), {p.x, p.y, p.z});
    m *= glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
    return glm::scale(m, {s.x, s.y, s.z});
}

glm::mat4 world(const Transform& t) {
    glm::mat4 m = localMatrix(t);
    // Each parent goes on the left, so below a parent scaled by 2 a child at x = 1 ends up 2 from
    // that parent.
    for (const Transform* p = t.parent(); p; p = p->parent()) m = localMatrix(*p) * m;
    return m;
}

BoneMatrix stored(const glm::mat4& m) {
    BoneMatrix out{};
    std::memcpy(out.data(), glm::value_ptr(m), sizeof out);
    return out;
}

} // namespace

BoneMatrix worldMatrix(const Transform& t) { return stored(world(t)); }

std::vector<BoneMatrix> bonePose(const std::vector<const Transform*>& bones, const BoneMatrix& fallback) {
    std::vector<BoneMatrix> out;
    out.reserve(bones.size());
    for (const Transform* b : bones) out.push_back(b ? worldMatrix(*b) : fallback);
    return out;
}

} // namespace platform::anim
