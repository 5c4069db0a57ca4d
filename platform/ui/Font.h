#pragma once
// Fonts read with FreeType. A font asset name (for example "TTMeiHeiJ") maps to a font file; the
// widgets measure text with the font's real glyph advances.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // A loaded font by asset name, opened on first use from the registered file; nullptr (logged)
    // when the file cannot be read.
    [[nodiscard]] static std::shared_ptr<Font> named(std::string_view assetName);
    // Maps an asset name to a font file. "TTMeiHeiJ" maps to Debian's WenQuanYi Micro
    // Hei by default.
    static void registerFile(std::string assetName, std::filesystem::path file);
    [[nodiscard]] static std::shared_ptr<Font> load(const std::filesystem::path& file, std::string name);

    [[nodiscard]] const std::string& name() const noexcept { return fontName; }
    // Horizontal advance of one code point at a pixel size, in pixels.
    [[nodiscard]] float advance(char32_t codePoint, int pixelSize) const;
    // Width of a line of text (no line breaks) at a pixel size, in pixels.
    [[nodiscard]] float lineWidth(std::u32string_view text, int pixelSize) const;
    [[nodiscard]] float lineHeight(int pixelSize) const;
    // Height of the tallest glyph above the baseline at a pixel size, in pixels.
    [[nodiscard]] float ascender(int pixelSize) const;

    // One glyph rendered at a pixel size for drawing: 8-bit coverage, top row first; the bitmap's
    // left edge lies `left` pixels right of the pen, its top `top` pixels above the baseline.
    struct GlyphBitmap {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        std::vector<unsigned char> coverage;
    };
    [[nodiscard]] GlyphBitmap rasterize(char32_t codePoint, int pixelSize) const;

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::string fontName;
};

// UTF-8 to code points; invalid bytes become U+FFFD.
[[nodiscard]] std::u32string utf8ToCodePoints(std::string_view text);
[[nodiscard]] std::string codePointsToUtf8(std::u32string_view text);

} // namespace platform
