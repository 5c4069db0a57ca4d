/*
 * Turns PNG data or a single colour into RGBA textures in memory, and wraps textures in sprites.
 * loadPng() reads the file and hands its bytes to decodePng(), which uses libpng's simplified API
 * in two steps: the header first, the pixels once the size is accepted. Failures are logged and
 * give nullptr, so no half-filled texture gets out.
 */
#include "platform/ui/Texture.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <png.h>

#include <cstring>

namespace platform {

std::shared_ptr<Texture2D> Texture2D::loadPng(const std::filesystem::path& file) {
    auto bytes = files::readBytes(file);
    if (!bytes) {
        log("texture file unreadable: " + file.string());
        return nullptr;
    }
    // The texture is named after the file without folder and extension: icons/coin.png becomes
    // "coin".
    return decodePng(*bytes, file.stem().string());
}

std::shared_ptr<Texture2D> Texture2D::decodePng(const std::vector<std::uint8_t>& bytes, std::string name) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        log("texture not a PNG: " + name);
        return nullptr;
    }
    // Set before PNG_IMAGE_SIZE and PNG_IMAGE_ROW_STRIDE, which compute from it; libpng converts
    // other PNG colour types to this one.
    image.format = PNG_FORMAT_RGBA;
    // Refuse sizes whose pixel buffer would not fit a sane allocation.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        // A successful begin leaves libpng's read state allocated, so leaving before the finish
        // has to free it.
        png_image_free(&image);
        log("texture size out of range: " + name);
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>();
    tex->name = std::move(name);
    tex->width = int(image.width);
    tex->height = int(image.height);
    // At most 16384 x 16384 x 4 bytes, 1 GiB, after the check above.
    tex->rgba.resize(PNG_IMAGE_SIZE(image));
    // A negative row stride stores the rows bottom to top, the order the widgets read.
    const auto stride = -png_int_32(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, tex->rgba.data(), stride, nullptr)) {
        png_image_free(&image);
        log("texture PNG damaged: " + tex->name);
        return nullptr;
    }
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::solid(std::string name, int width, int height, std::uint32_t c) {
    auto tex = std::make_shared<Texture2D>();
    tex->name = std::move(name);
    // A side of zero or less becomes 1, so there is at least one pixel.
    tex->width = width > 0 ? width : 1;
    tex->height = height > 0 ? height : 1;
    tex->rgba.resize(std::size_t(tex->width) * std::size_t(tex->height) * 4);
    for (std::size_t i = 0; i < tex->rgba.size(); i += 4) {
        // The colour is packed with red in the top byte and alpha in the lowest: 0xFF800040 gives
        // 255, 128, 0, 64.
        tex->rgba[i] = std::uint8_t(c >> 24);
        tex->rgba[i + 1] = std::uint8_t(c >> 16);
        tex->rgba[i + 2] = std::uint8_t(c >> 8);
        tex->rgba[i + 3] = std::uint8_t(c);
    }
    return tex;
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture2D> texture, Vec2 pivot, std::string name) {
    auto sprite = std::make_shared<Sprite>();
    // The texture's name and size are read here, before the pointer is moved into the sprite
    // below. Without a texture the name stays as given and the rectangle empty.
    sprite->name = name.empty() && texture ? texture->name : std::move(name);
    if (texture) sprite->rect = {0.0f, 0.0f, float(texture->width), float(texture->height)};
    sprite->texture = std::move(texture);
    sprite->pivot = pivot;
    return sprite;
}

} // namespace platform
