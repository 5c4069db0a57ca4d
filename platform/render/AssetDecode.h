#pragma once
// Bundle assets decoded for drawing: a model asset's glTF read once, a texture asset's PNG decoded
// once, kept while the asset lives (a bundle unload that drops the asset drops them too). nullptr
// (logged by the reader) when the bytes do not decode.
#include "platform/assets/Asset.h"
#include "platform/render/Model.h"
#include "platform/ui/Texture.h"

#include <memory>

namespace platform::render {

[[nodiscard]] std::shared_ptr<const Model> modelOf(const std::shared_ptr<const assets::ModelAsset>& asset);
[[nodiscard]] std::shared_ptr<const Texture2D> textureOf(const std::shared_ptr<const assets::Texture>& asset);

} // namespace platform::render
