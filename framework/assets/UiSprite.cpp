#include "framework/assets/UiSprite.h"

#include "framework/assets/AssetBundleLoader.h"
#include "platform/render/AssetDecode.h"

#include <memory>
#include <string>

bool SetSpriteByName(platform::Image& image, std::string_view name) {
    const std::shared_ptr<const platform::assets::Sprite> asset = AssetBundleLoader::Instance()->GetTexture(name);
    if (!asset) return false;
    // The decoded pixels stay the asset's; the sprite only shares them and never changes them.
    std::shared_ptr<const platform::Texture2D> pixels = platform::render::textureOf(asset);
    image.sprite = platform::Sprite::create(std::const_pointer_cast<platform::Texture2D>(pixels), {0.5f, 0.5f},
                                            std::string(name));
    return true;
}
