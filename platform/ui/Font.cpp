/*
 * Loads font files through FreeType, measures and renders single glyphs, and converts between
 * UTF-8 and code points. named() looks in a registry of loaded fonts and falls back to load() with
 * the registered path. Each font owns one FreeType face, which holds a single pixel size at a
 * time, so every measurement that reads the face first calls setSize(). Glyph advances are cached
 * per size and code point, because text layout asks for them character by character.
 */
#include "platform/ui/Font.h"

#include "platform/core/Log.h"
#include "platform/crypto/Crypto.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <mutex>

namespace platform {

namespace {
constexpr const char* defaultFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// A null handle records that FreeType failed to start; load() checks it before opening a face.
struct Library {
    FT_Library handle = nullptr;
    Library() {
        if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
    }
    ~Library() {
        if (handle) FT_Done_FreeType(handle);
    }
};

// One mutex guards both maps. The std::less<> comparator lets them be searched by string_view
// without building a string.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::filesystem::path, std::less<>> files{
        {"TTMeiHeiJ", defaultFontFile}};
    std::map<std::string, std::shared_ptr<Font>, std::less<>> loaded;
};

// Process-wide, shared by every engine world: fonts are read-only caches of files, locked for the
// odd thread. Never freed: fonts held in statics are closed at exit, after any ordinary static would be
// gone.
Library& library() {
    static Library* lib = new Library;
    return *lib;
}
Registry& registry() {
    static Registry r;
    return r;
}
} // namespace

// The size and the cache are mutable because the const measuring methods of Font change them.
struct Font::Impl {
    FT_Face face = nullptr;
    mutable int currentSize = 0;
    mutable std::map<std::pair<int, char32_t>, float> advances;  // cache by size and code point
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
    void setSize(int pixelSize) const {
        if (currentSize == pixelSize) return;
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
        currentSize = pixelSize;
    }
};

Font::~Font() = default;

void Font::registerFile(std::string assetName, std::filesystem::path file) {
    Registry& r = registry();
    std::scoped_lock lock(r.mutex);
    // Dropping the loaded entry makes the next named() open the new file; holders of the old font
    // keep it through their shared_ptr. This must come before the name is moved from on the next
    // line.
    r.loaded.erase(assetName);
    r.files[std::move(assetName)] = std::move(file);
}

std::shared_ptr<Font> Font::named(std::string_view assetName) {
    Registry& r = registry();
    // The path is copied out so that the lock is not held while the file is opened.
    std::filesystem::path file;
    {
        std::scoped_lock lock(r.mutex);
        if (auto it = r.loaded.find(assetName); it != r.loaded.end()) return it->second;
        auto f = r.files.find(assetName);
        if (f == r.files.end()) {
            log("font not found: " + std::string(assetName));
            return nullptr;
        }
        file = f->second;
    }
    auto font = load(file, std::string(assetName));
    // A failed load is not remembered, so the next call tries the file again. If another thread
    // stored the same name meanwhile, emplace leaves its entry in place.
    if (font) {
        std::scoped_lock lock(r.mutex);
        r.loaded.emplace(std::string(assetName), font);
    }
    return font;
}

std::shared_ptr<Font> Font::load(const std::filesystem::path& file, std::string name) {
    if (!library().handle) {
        log("font library failed to start");
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<Font> font(new Font());
    font->impl = std::make_unique<Impl>();
    font->fontName = std::move(name);
    // Face index 0 takes the first face, which matters for collection files holding several.
    if (FT_New_Face(library().handle, file.c_str(), 0, &font->impl->face) != 0) {
        // A null face tells the destructor of Impl that there is nothing to release.
        font->impl->face = nullptr;
        log("font file unreadable: " + file.string());
        return nullptr;
    }
    return font;
}

float Font::advance(char32_t codePoint, int pixelSize) const {
    if (pixelSize <= 0) return 0.0f;
    const auto key = std::make_pair(pixelSize, codePoint);
    if (auto it = impl->advances.find(key); it != impl->advances.end()) return it->second;
    impl->setSize(pixelSize);
    float adv = 0.0f;
    // A glyph that fails to load counts as zero width, and that zero is cached too. An advance of
    // 640 units is 640 / 64 = 10 pixels.
    if (FT_Load_Char(impl->face, FT_ULong(codePoint), FT_LOAD_DEFAULT) == 0)
        adv = float(impl->face->glyph->advance.x) / 64.0f;  // 26.6 fixed point
    impl->advances.emplace(key, adv);
    return adv;
}

float Font::lineWidth(std::u32string_view text, int pixelSize) const {
    float width = 0.0f;
    // A plain sum of advances, with no kerning between pairs.
    for (char32_t c : text) width += advance(c, pixelSize);
    return width;
}

float Font::lineHeight(int pixelSize) const {
    if (pixelSize <= 0) return 0.0f;
    impl->setSize(pixelSize);
    // FreeType's height is the distance from one baseline to the next, also in 1/64 pixel.
    return float(impl->face->size->metrics.height) / 64.0f;
}

float Font::ascender(int pixelSize) const {
    if (pixelSize <= 0) return 0.0f;
    impl->setSize(pixelSize);
    return float(impl->face->size->metrics.ascender) / 64.0f;
}

Font::GlyphBitmap Font::rasterize(char32_t codePoint, int pixelSize) const {
    GlyphBitmap out;
    if (pixelSize <= 0) return out;
    impl->setSize(pixelSize);
    if (FT_Load_Char(impl->face, FT_ULong(codePoint), FT_LOAD_RENDER) != 0) return out;
    const FT_GlyphSlot g = impl->face->glyph;
    // The copy below assumes one byte per pixel, so a glyph in another format comes back as an
    // empty bitmap.
    if (g->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return out;
    out.width = int(g->bitmap.width);
    out.height = int(g->bitmap.rows);
    out.left = g->bitmap_left;
    out.top = g->bitmap_top;
    out.coverage.resize(std::size_t(out.width) * std::size_t(out.height));
    for (int y = 0; y < out.height; ++y) {
        // The pitch is the byte step between rows in FreeType's buffer and may be larger than the
        // width. Copying row by row leaves the padding out, so coverage holds exactly width bytes
        // per row.
        const unsigned char* row = g->bitmap.buffer + std::ptrdiff_t(y) * g->bitmap.pitch;
        std::copy(row, row + out.width, out.coverage.begin() + std::ptrdiff_t(y) * out.width);
    }
    return out;
}

std::u32string utf8ToCodePoints(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The top bits of the lead byte give the number of bytes that follow: 0xE4 >> 4 is 0xE, so
        // two. Zero marks a stray continuation byte or an invalid lead.
        const std::size_t extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 0;
        // A sequence cut off by the end of the string fails here, before any byte past the end is
        // read.
        bool ok = extra > 0 && i + extra < s.size();
        char32_t cp = extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c & 0xC0) == 0x80;
            // Each following byte adds six bits. E4 BD A0 starts as 0x4, becomes 0x13D, then
            // 0x4F60.
            cp = (cp << 6) | (c & 0x3Fu);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only one byte is skipped, so decoding picks up at the next valid lead. E4 BD at the
            // end of the string gives two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

std::string codePointsToUtf8(std::u32string_view text) {
    std::string out;
    // Bytes that were invalid before decoding come back as an encoded U+FFFD, so a round trip does
    // not restore them.
    for (char32_t c : text) crypto::appendUtf8(out, c);
    return out;
}

} // namespace platform
