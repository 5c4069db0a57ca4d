/*
 * Converts rotations in two directions: from a quaternion to Euler angles in degrees, and from a
 * forward and an up direction to a quaternion.
 */
#include "platform/core/Math.h"

#include <algorithm>

namespace platform {
namespace {

// Brings an angle into [0, 360): -30 becomes 330, and 725 becomes 5.
float wrapDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // Adding 360 to a tiny negative remainder such as -1e-6 rounds to exactly 360, which has to
    // read as 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

} // namespace

Vec3 Quat::eulerAngles() const {
    // Rows of the rotation matrix for q = Ry * Rx * Rz.
    const float sinX = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    float ex, ey, ez;
    // The clamp above matters here: rounding can push the sine just past 1, where asin gives NaN.
    ex = std::asin(sinX);
    // The limit lies at about 89.2 degrees of x either way.
    if (std::fabs(sinX) < 0.9999f) {
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    } else {  // gimbal lock: put the whole turn into y
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0.0f;
    }
    return {wrapDegrees(ex * rad2Deg), wrapDegrees(ey * rad2Deg), wrapDegrees(ez * rad2Deg)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.normalized();
    if (f.sqrLength() == 0.0f) return identity();
    Vec3 r = Vec3::cross(up, f).normalized();
    if (r.sqrLength() == 0.0f) r = Vec3::right();
    const Vec3 u = Vec3::cross(f, r);
    // Matrix columns r, u, f to quaternion.
    const float trace = r.x + u.y + f.z;
    Quat q;
    // s is four times the component taken from the diagonal, and the branches keep it well away
    // from zero. Identity has trace 3, so s = 4 and w = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q;
}

} // namespace platform
