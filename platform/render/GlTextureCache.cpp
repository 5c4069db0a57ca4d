/*
 * Keeps one GL texture per source texture, keyed by its address, and one 1x1 texture per grey
 * level. The weak reference beside each copy tells whether the source still lives without keeping
 * it alive. get() replaces a stale copy when it meets one, and dropExpired() sweeps out the rest.
 */
#include "platform/render/GlTextureCache.h"

#include <epoxy/gl.h>

#include <array>

namespace platform::render {

GlTextureCache::~GlTextureCache() {
    for (auto& [key, entry] : textures) glDeleteTextures(1, &entry.id);
    for (auto& [grey, id] : plains) glDeleteTextures(1, &id);
}

unsigned GlTextureCache::get(const std::shared_ptr<const Texture2D>& t, std::uint8_t fallback) {
    // Four bytes per texel: a 2x2 texture needs at least 16, and with fewer GL would read past the
    // buffer's end.
    if (!t || t->width <= 0 || t->height <= 0 || t->rgba.size() < std::size_t(t->width) * std::size_t(t->height) * 4)
        return plain(fallback);
    auto it = textures.find(t.get());
    if (it != textures.end() && !it->second.source.expired()) return it->second.id;
    // A new texture can be allocated at a dead one's address. The expired reference gives that
    // away, and the old copy is freed before its entry is overwritten.
    if (it != textures.end()) glDeleteTextures(1, &it->second.id);
    const unsigned id = upload(t->width, t->height, t->rgba.data());
    textures[t.get()] = {t, id};
    return id;
}

unsigned GlTextureCache::plain(std::uint8_t grey) {
    // A new entry starts at 0, never a GL texture name, so 0 means not uploaded yet.
    unsigned& id = plains[grey];
    if (!id) {
        const std::array<std::uint8_t, 4> px{grey, grey, grey, 255};
        id = upload(1, 1, px.data());
    }
    return id;
}

void GlTextureCache::dropExpired() {
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

unsigned GlTextureCache::upload(int w, int h, const std::uint8_t* rgba) const {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // No mipmaps are uploaded, and GL's default minifying filter needs them, so without a filter
    // set here the texture would be incomplete.
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

} // namespace platform::render
