#pragma once
// Typed assets for the animation and navigation kinds. A controller or clip is read from its stored
// form when the bundle first hands it out; one that the reader rejects (logged) reads as nullptr,
// so the asset exists but gives nothing. A navigation mesh stays bytes until a scene loads it.
#include "platform/anim/AnimatorController.h"
#include "platform/assets/Asset.h"

#include <memory>

namespace platform::assets {

class ControllerAsset : public Asset {
public:
    static constexpr AssetKind kinds[] = {AssetKind::AnimationController};
    ControllerAsset(std::string name, AssetKind kind, std::vector<std::uint8_t> bytes);
    [[nodiscard]] const std::shared_ptr<const anim::AnimatorController>& controller() const noexcept { return read; }

private:
    std::shared_ptr<const anim::AnimatorController> read;
};

class ClipAsset : public Asset {
public:
    static constexpr AssetKind kinds[] = {AssetKind::Clip};
    ClipAsset(std::string name, AssetKind kind, std::vector<std::uint8_t> bytes);
    [[nodiscard]] const std::shared_ptr<const anim::AnimationClip>& clip() const noexcept { return read; }

private:
    std::shared_ptr<const anim::AnimationClip> read;
};

class NavMeshAsset : public Asset {
public:
    static constexpr AssetKind kinds[] = {AssetKind::NavMesh};
    using Asset::Asset;
};

} // namespace platform::assets
