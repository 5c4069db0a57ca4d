#pragma once
// The pose of a skeleton as the animation curves left it: each bone's world matrix (translation,
// rotation and scale of its transform chain), column-major as GL takes it. Skinned meshes read it
// once per drawn frame; nothing here writes a transform.
#include "platform/core/SceneObject.h"

#include <array>
#include <vector>

namespace platform::anim {

using BoneMatrix = std::array<float, 16>;

// The world matrix of `t`: its parents' matrices times its own local one.
[[nodiscard]] BoneMatrix worldMatrix(const Transform& t);
// The world matrices of `bones`, in order; a missing bone (nullptr) gets `fallback`.
[[nodiscard]] std::vector<BoneMatrix> bonePose(const std::vector<const Transform*>& bones, const BoneMatrix& fallback);

} // namespace platform::anim
