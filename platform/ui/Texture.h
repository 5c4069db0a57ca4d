#pragma once
// Textures (RGBA pixels in memory) and sprites (a named rectangle of a texture with a pivot).
// Headless nothing is drawn; widgets still hold and report them.
#include "platform/ui/RectTransform.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Texture2D {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width x height x 4, rows bottom to top

    // A texture decoded from a PNG file or from PNG bytes; nullptr (logged) when it cannot be decoded.
    [[nodiscard]] static std::shared_ptr<Texture2D> loadPng(const std::filesystem::path& file);
    [[nodiscard]] static std::shared_ptr<Texture2D> decodePng(const std::vector<std::uint8_t>& bytes,
                                                              std::string name);
    // A plain texture of one colour, for generated placeholders.
    [[nodiscard]] static std::shared_ptr<Texture2D> solid(std::string name, int width, int height,
                                                          std::uint32_t rgbaColour = 0xFFFFFFFFu);
};

struct Sprite {
    std::string name;
    std::shared_ptr<Texture2D> texture;
    Rect rect;
    Vec2 pivot{0.5f, 0.5f};
    // Texture pixels at each side kept at their size when a sliced image stretches (nine-slice).
    struct Border {
        float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
    } border;
    // A sprite of a whole texture.
    [[nodiscard]] static std::shared_ptr<Sprite> create(std::shared_ptr<Texture2D> texture, Vec2 pivot,
                                                        std::string name = {});
};

} // namespace platform
