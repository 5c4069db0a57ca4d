/*
 * Turns a camera's placement and lens into one view-projection matrix, and uses that matrix to
 * find the pixel of a world point. Both functions share the CameraView, so a point lands where the
 * same view would draw it.
 */
#include "platform/render/CameraView.h"

#include "platform/core/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cstring>

namespace platform::render {
namespace {

glm::mat4 fromArray(const std::array<float, 16>& a) { return glm::make_mat4(a.data()); }

} // namespace

CameraView viewOf(const Camera& camera, int width, int height) {
    CameraView v;
    // At least one pixel each way, so a drawable of zero height does not divide by zero in the
    // aspect.
    v.viewportWidth = std::max(width, 1);
    v.viewportHeight = std::max(height, 1);
    const Transform& t = camera.transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    // World to camera: undo the camera's placement; then flip z, so the camera's +z (forward)
    // becomes GL's -z and the left-handed scene keeps its picture.
    const glm::mat4 placement = glm::translate(glm::mat4(1.0f), {p.x, p.y, p.z}) *
                                glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
    const glm::mat4 flipZ = glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, -1.0f});
    const glm::mat4 view = flipZ * glm::inverse(placement);
    const float aspect = float(v.viewportWidth) / float(v.viewportHeight);
    const float nearClip = std::max(camera.nearClip, 0.001f);
    // Keeps far beyond near; equal planes would divide by zero in the projection.
    const float farClip = std::max(camera.farClip, nearClip + 0.001f);
    glm::mat4 projection;
    if (camera.orthographic) {
        // Half the visible height; the width follows from the aspect.
        const float h = camera.orthographicSize;
        projection = glm::ortho(-h * aspect, h * aspect, -h, h, nearClip, farClip);
    } else {
        const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
        projection = glm::perspective(glm::radians(fov), aspect, nearClip, farClip);
    }
    const glm::mat4 vp = projection * view;
    std::memcpy(v.viewProjection.data(), glm::value_ptr(vp), sizeof(float) * 16);
    return v;
}

std::optional<Vec2> worldToScreen(const CameraView& view, Vec3 world) {
    const glm::vec4 clip = fromArray(view.viewProjection) * glm::vec4(world.x, world.y, world.z, 1.0f);
    // In perspective, w is the distance in front of the camera. At or below zero the division
    // would fail or mirror a point from behind onto the screen.
    if (clip.w <= 1e-6f) return std::nullopt;
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    if (ndc.z < -1.0f || ndc.z > 1.0f) return std::nullopt;
    // Maps -1..1 to the viewport: x of 0.5 in a 1280 wide viewport at 0 gives 0.75 * 1280 = 960.
    return Vec2{float(view.viewportX) + (ndc.x * 0.5f + 0.5f) * float(view.viewportWidth),
                float(view.viewportY) + (ndc.y * 0.5f + 0.5f) * float(view.viewportHeight)};
}

} // namespace platform::render
