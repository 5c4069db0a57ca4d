/*
 * Parses controller and clip assets once, while they are constructed: the base class stores the
 * bytes, the reader gets a text view of them, and the result is kept as a shared constant object
 * or null.
 */
#include "platform/assets/AnimationAssets.h"

#include "platform/core/Log.h"

namespace platform::assets {
namespace {

std::string_view textOf(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// What the reader made of an asset's text, shared; nullptr (logged) when it was rejected.
template <class T>
std::shared_ptr<const T> shared(std::optional<T> read, std::string_view kind, const std::string& name) {
    if (read) return std::make_shared<const T>(std::move(*read));
    platform::log(std::string(kind) + " asset \"" + name + "\" not read");
    return nullptr;
}

} // namespace

// The base is initialised first and takes over both arguments, so the reader must use the stored
// bytes and name through this->.
ControllerAsset::ControllerAsset(std::string name, AssetKind kind, std::vector<std::uint8_t> bytes)
    : Asset(std::move(name), kind, std::move(bytes)),
      read(shared(anim::readController(textOf(this->bytes())), "controller", this->name())) {}

ClipAsset::ClipAsset(std::string name, AssetKind kind, std::vector<std::uint8_t> bytes)
    : Asset(std::move(name), kind, std::move(bytes)),
      read(shared(anim::readStoredClip(textOf(this->bytes())), "clip", this->name())) {}

} // namespace platform::assets
