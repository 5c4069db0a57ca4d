#pragma once
// Glyphs of the widget fonts in one GL texture of 8-bit coverage, rendered with FreeType on first
// use and packed in shelves. When the texture is full it starts over; text drawn earlier in that
// one frame may then show wrong glyphs until the next frame renders them again.
#include "platform/ui/Font.h"

#include <map>
#include <tuple>

namespace platform::render {

struct AtlasGlyph {
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;  // v0: the bitmap's top row
    int width = 0, height = 0, left = 0, top = 0;
};

class GlyphAtlas {
public:
    static constexpr int size = 1024;
    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph, rendered and uploaded when new. Needs a current GL context.
    const AtlasGlyph& glyph(const Font& font, int pixelSize, char32_t codePoint);
    [[nodiscard]] unsigned texture();
    // Times the atlas was full and started over.
    [[nodiscard]] int restarts() const noexcept { return restartCount; }

private:
    void clear();
    unsigned tex = 0;
    int shelfX = 1, shelfY = 1, shelfHeight = 0;
    int restartCount = 0;
    std::map<std::tuple<const Font*, int, char32_t>, AtlasGlyph> glyphs;
};

} // namespace platform::render
