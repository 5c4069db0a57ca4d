#pragma once
// The points of a hero that the camera, its blood bar and its ground circle follow: the pelvis bone
// as the body moves, the hero's root where the pose throws the pelvis far from it.
#include "platform/core/Math.h"

namespace platform {
class SceneObject;
}

namespace hudanchor {

inline constexpr const char* pelvisPath = "Root/Bip001/Bip001 Pelvis";

// The "Hunter" hero in its ultimate, whose pelvis leaves the body's place.
[[nodiscard]] bool IsHunterUltimate(const platform::SceneObject& hero);
// The world point of the pelvis bone, or of the root for a hero without one.
[[nodiscard]] platform::Vec3 Pelvis(const platform::SceneObject& hero);
// The bar's and the circle's anchor: the root for the Hunter's ultimate, the pelvis otherwise.
[[nodiscard]] platform::Vec3 BodyAnchor(const platform::SceneObject& hero);
// The camera's x: the root's in the Hunter's ultimate and in the poses that swing the pelvis (the
// Hulk's ultimate, being hit, blocking backwards), the pelvis's otherwise.
[[nodiscard]] float CameraX(const platform::SceneObject& hero);

} // namespace hudanchor
