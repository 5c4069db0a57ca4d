/*
 * Prepares images and labels for the battle screens: builds a fresh sprite per call, with pixels
 * when the bundle supplies them, and sets a label's alignment or an image's fill mode.
 */
#include "battle_ui/controls/UiSprites.h"

#include "framework/assets/AssetBundleLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/render/AssetDecode.h"

#include <memory>
#include <string>

namespace uisprites {

void SetSprite(platform::Image& image, std::string_view name) {
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->name = std::string(name);
    if (const auto asset = AssetBundleLoader::Instance()->GetTexture<platform::assets::Sprite>(name))
        if (const auto texture = platform::render::textureOf(asset)) {
            // The decoded texture is shared and never written through the sprite.
            sprite->texture = std::const_pointer_cast<platform::Texture2D>(texture);
            // The sprite covers the whole texture, from its origin to its full width and height in
            // pixels.
            sprite->rect = {0.0f, 0.0f, float(texture->width), float(texture->height)};
        }
    image.sprite = std::move(sprite);
}

void CentreLabel(platform::SceneObject* control) {
    platform::Transform* label = control ? control->transform().find("Text") : nullptr;
    if (auto* text = label ? label->sceneObject().getComponent<platform::Text>() : nullptr)
        text->alignment = platform::TextAnchor::middleCenter;
}

// Sets the kind of fill but not its amount, so the sweep shows whatever fill amount the caller
// gives the image.
void MakeRadialFill(platform::Image* image) {
    if (!image) return;
    image->type = platform::Image::Type::filled;
    image->fillMethod = platform::Image::FillMethod::radial360;
}

} // namespace uisprites
