#pragma once
// Bundle assets decoded for drawing: a model asset's glTF read once, a texture asset's PNG decoded
// once, kept while the asset lives (a bundle unload that drops the asset drops them too). nullptr
// (logged by the reader) when the bytes do not decode.
#include "platform/assets/Asset.h"
#include "platform/render/Model.h"
#include "platform/ui/Texture.h"

#include <cstdint>
#include <memory>
#include <span>

namespace platform::render {

[[nodiscard]] std::shared_ptr<const Model> modelOf(const std::shared_ptr<const assets::ModelAsset>& asset);
[[nodiscard]] std::shared_ptr<const Texture2D> textureOf(const std::shared_ptr<const assets::Texture>& asset);
// A sprite asset as a sprite of its whole texture, pivot in the middle, with the nine-slice borders
// its PNG carries (text entry "nine-slice": "left bottom right top" in pixels; none: no borders). One
// sprite per asset, shared by every image that shows it.
[[nodiscard]] std::shared_ptr<Sprite> spriteOf(const std::shared_ptr<const assets::Texture>& asset);

// The borders of a PNG's "nine-slice" text entry, or none when it has none or the entry does not hold
// four numbers from 0 to the image's width or height. The chunks are walked with every length checked.
[[nodiscard]] Sprite::Border nineSliceBorder(std::span<const std::uint8_t> png, int width, int height);

} // namespace platform::render
