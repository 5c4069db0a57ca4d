#pragma once
// GL copies of textures, made on first use and dropped when the texture is gone; a 1x1 grey (or
// white) texture stands in for a missing or malformed one. Needs a current GL context.
#include "platform/ui/Texture.h"

#include <cstdint>
#include <map>
#include <memory>

namespace platform::render {

class GlTextureCache {
public:
    // `nearestFilter`: sampled without filtering (palettes of flat colour cells); otherwise linearly.
    explicit GlTextureCache(bool nearestFilter) : nearest(nearestFilter) {}
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;
    ~GlTextureCache();

    // The GL texture of `t`, or the plain one of `fallback` grey for a missing or short texture.
    unsigned get(const std::shared_ptr<const Texture2D>& t, std::uint8_t fallback = 255);
    unsigned plain(std::uint8_t grey);
    // Frees the copies whose textures are gone.
    void dropExpired();

private:
    unsigned upload(int w, int h, const std::uint8_t* rgba) const;
    struct Entry {
        std::weak_ptr<const Texture2D> source;
        unsigned id = 0;
    };
    bool nearest;
    std::map<const Texture2D*, Entry> textures;
    std::map<std::uint8_t, unsigned> plains;
};

} // namespace platform::render
