#include "platform/assets/AnimationAssets.h"

#include "platform/core/Log.h"

namespace platform::assets {
namespace {

std::string_view textOf(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

ControllerAsset::ControllerAsset(std::string name, AssetKind kind, std::vector<std::uint8_t> bytes)
    : Asset(std::move(name), kind, std::move(bytes)) {
    if (std::optional<anim::AnimatorController> c = anim::readController(textOf(this->bytes())))
        read = std::make_shared<const anim::AnimatorController>(std::move(*c));
    else
        platform::log("controller asset \"" + this->name() + "\" not read");
}

ClipAsset::ClipAsset(std::string name, AssetKind kind, std::vector<std::uint8_t> bytes)
    : Asset(std::move(name), kind, std::move(bytes)) {
    if (std::optional<anim::AnimationClip> c = anim::readStoredClip(textOf(this->bytes())))
        read = std::make_shared<const anim::AnimationClip>(std::move(*c));
    else
        platform::log("clip asset \"" + this->name() + "\" not read");
}

} // namespace platform::assets
