/*
 * Packs glyph bitmaps left to right in rows, each as high as its tallest glyph, and remembers
 * where each one lies by font address, pixel size and code point. glyph() creates the texture
 * through texture() at first need; clear() forgets the positions but keeps the texture and its
 * pixels. A reference from glyph() is valid until a later call restarts the atlas.
 */
#include "platform/render/GlyphAtlas.h"

#include <epoxy/gl.h>

#include <vector>

namespace platform::render {

GlyphAtlas::~GlyphAtlas() {
    if (tex) glDeleteTextures(1, &tex);
}

unsigned GlyphAtlas::texture() {
    if (tex) return tex;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    const std::vector<unsigned char> empty(std::size_t(size) * std::size_t(size), 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return tex;
}

void GlyphAtlas::clear() {
    glyphs.clear();
    shelfX = shelfY = 1;
    shelfHeight = 0;
    ++restartCount;
}

const AtlasGlyph& GlyphAtlas::glyph(const Font& font, int pixelSize, char32_t codePoint) {
    const auto key = std::make_tuple(&font, pixelSize, codePoint);
    if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
    Font::GlyphBitmap bitmap = font.rasterize(codePoint, pixelSize);
    // A glyph larger than the atlas is drawn as nothing rather than cut.
    if (bitmap.width + 2 > size || bitmap.height + 2 > size) bitmap = {};
    // One texel stays free between neighbours, so linear filtering at an edge does not blend in
    // the next glyph. At shelfX 1000 a glyph 30 wide would need 1031 texels, so it moves to x 1 of
    // the next shelf.
    if (shelfX + bitmap.width + 1 > size) {  // next shelf
        shelfX = 1;
        shelfY += shelfHeight + 1;
        shelfHeight = 0;
    }
    if (shelfY + bitmap.height + 1 > size) clear();
    AtlasGlyph g{.width = bitmap.width, .height = bitmap.height, .left = bitmap.left, .top = bitmap.top};
    // Blank glyphs skip the upload but are still stored below, so they are not rasterized again.
    if (bitmap.width > 0 && bitmap.height > 0) {
        glBindTexture(GL_TEXTURE_2D, texture());
        // Coverage rows are one byte per pixel, while GL by default expects rows to start at
        // multiples of four bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX, shelfY, bitmap.width, bitmap.height, GL_RED, GL_UNSIGNED_BYTE,
                        bitmap.coverage.data());
        const float s = float(size);
        g.u0 = float(shelfX) / s;
        g.v0 = float(shelfY) / s;
        g.u1 = float(shelfX + bitmap.width) / s;
        g.v1 = float(shelfY + bitmap.height) / s;
        shelfX += bitmap.width + 1;
        if (bitmap.height > shelfHeight) shelfHeight = bitmap.height;
    }
    return glyphs.emplace(key, g).first->second;
}

} // namespace platform::render
