/*
 * Lets display code update widgets without asking first whether they exist: an absent handle makes
 * the call do nothing. `setSprite` compares names before `spriteNamed` looks up and decodes a PNG,
 * so it can be called on each refresh.
 */
#include "battle_ui/hud/Widgets.h"

#include "framework/assets/AssetBundleLoader.h"
#include "platform/assets/Asset.h"
#include "platform/core/Log.h"
#include "platform/ui/Texture.h"

#include <cstdio>
#include <vector>

namespace hud {

void setShown(const ObjectRef& o, bool shown) {
    if (platform::SceneObject* p = o.get()) p->setActive(shown);
}

void setFill(const ImageRef& image, float amount) {
    if (platform::Image* i = image.get()) i->setFillAmount(amount);
}

void setText(const TextRef& text, std::string value) {
    if (platform::Text* t = text.get()) t->setText(std::move(value));
}

std::shared_ptr<platform::Sprite> spriteNamed(std::string_view name) {
    const auto asset = AssetBundleLoader::Instance()->GetTexture<platform::assets::Sprite>(name);
    std::shared_ptr<platform::Texture2D> texture;
    if (asset) {
        const std::vector<std::uint8_t> bytes(asset->bytes().begin(), asset->bytes().end());
        texture = platform::Texture2D::decodePng(bytes, std::string(name));
    } else {
        platform::log("no sprite " + std::string(name));
    }
    return platform::Sprite::create(std::move(texture), {0.5f, 0.5f}, std::string(name));
}

void setSprite(platform::Image* image, std::string_view name) {
    if (!image) return;
    // A placeholder for a missing picture carries the name too, so it isn't looked up and logged
    // again.
    if (const platform::Sprite* s = image->sprite.get(); s && s->name == name) return;
    image->sprite = spriteNamed(name);
}

void clearChildren(platform::SceneObject* parent, bool now) {
    if (!parent) return;
    std::vector<platform::SceneObject*> children;
    // Gathered first, as destroying at once may shorten the list being walked.
    for (std::size_t i = 0; i < parent->transform().childCount(); ++i)
        children.push_back(&parent->transform().child(i)->sceneObject());
    for (platform::SceneObject* c : children) now ? platform::SceneObject::destroyAtOnce(c) : platform::SceneObject::destroy(c);
}

std::string shortNumber(float value) {
    char buffer[32];
    // Seven digits hide float noise: 0.1f prints as 0.1. From ten million up the form has an
    // exponent, 1e+07.
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

} // namespace hud
