/*
 * Applies enum-selected looks to sibling widgets: a palette entry to the image, a named font to
 * the text.
 */
#include "framework/core/MyColor.h"

#include "framework/assets/AssetBundleLoader.h"
#include "platform/core/Log.h"
#include "platform/ui/Graphics.h"

namespace {

// Indexed by the value of eColor, so the order must match: blue1 = 2 is the third entry.
constexpr platform::Color palette[] = {
    {1.0f, 1.0f, 1.0f, 0.15f},  {0.0f, 0.0f, 0.0f, 0.15f}, {0.0f, 0.38f, 0.72f, 0.71f},
    {0.2f, 0.2f, 0.2f, 0.75f},  {0.2f, 0.2f, 0.2f, 1.0f},  {0.0f, 0.5f, 0.9f, 1.0f},
};

} // namespace

void MyColor::GetColor() {
    const int i = static_cast<int>(color);
    if (i >= 0 && i < static_cast<int>(std::size(palette))) _color = palette[i];
    if (auto* image = getComponent<platform::Image>()) image->color = _color;
}

void MyColor::SetColor(eColor c) {
    color = c;
    GetColor();
}

const char* fontAssetName(eFont font) {
    switch (font) {
    case eFont::TTMeiHeiJ: return "TTMeiHeiJ";
    }
    // Reached when `font` holds a number outside the enum, so callers still get a usable name.
    return "TTMeiHeiJ";
}

void MyFont::onFirstFrame() {
    auto* text = getComponent<platform::Text>();
    if (!text) return;
    // A font missing from the bundle is only logged; the name is applied either way.
    const char* name = fontAssetName(font);
    // The bundle's font asset names the font the widgets measure with.
    if (!AssetBundleLoader::Instance()->GetFont(name)) platform::log(std::string("font not in the bundle: ") + name);
    text->font = platform::Font::named(name);
}
