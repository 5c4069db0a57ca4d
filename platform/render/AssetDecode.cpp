/*
 * Decodes bundle assets into models, textures and sprites, once for each living asset. The three
 * look-ups each keep a static DecodeCache and hand it a lambda that runs only on a miss. The
 * sprite path also reads the nine-slice borders out of the same PNG bytes.
 */
#include "platform/render/AssetDecode.h"

#include <charconv>
#include <map>
#include <mutex>
#include <string_view>

namespace platform::render {
namespace {

// Decoded forms by asset; an entry whose asset is gone is dropped on the next look-up. Battles may
// step side by side on threads, so the caches are locked.
template <class Decoded>
class DecodeCache {
public:
    template <class Decode>
    std::shared_ptr<Decoded> get(const std::shared_ptr<const assets::Asset>& asset, Decode decode) {
        if (!asset) return nullptr;
        const std::lock_guard lock(mutex);
        // The sweep must come before the find: keys are bare addresses, and a new asset may be
        // allocated where a dead one stood. Without it the new asset would get the old one's
        // decoded form.
        for (auto it = entries.begin(); it != entries.end();)
            it = it->second.source.expired() ? entries.erase(it) : std::next(it);
        if (const auto it = entries.find(asset.get()); it != entries.end()) return it->second.decoded;
        // Runs under the lock, so two threads asking for one asset decode it once. A null result
        // is stored as well, so bytes that do not decode are not tried again.
        std::shared_ptr<Decoded> decoded = decode();
        entries[asset.get()] = {asset, decoded};
        return decoded;
    }

private:
    struct Entry {
        // Weak, so the cache does not keep the asset alive; its expiry is what marks the entry for
        // removal.
        std::weak_ptr<const assets::Asset> source;
        std::shared_ptr<Decoded> decoded;
    };
    std::mutex mutex;
    std::map<const assets::Asset*, Entry> entries;
};

} // namespace

std::shared_ptr<const Model> modelOf(const std::shared_ptr<const assets::ModelAsset>& asset) {
    static DecodeCache<const Model> cache;
    return cache.get(asset, [&] {
        const auto bytes = asset->bytes();
        return std::shared_ptr<const Model>(Model::readGlb({bytes.begin(), bytes.end()}, asset->name()));
    });
}

std::shared_ptr<const Texture2D> textureOf(const std::shared_ptr<const assets::Texture>& asset) {
    static DecodeCache<const Texture2D> cache;
    return cache.get(asset, [&] {
        const auto bytes = asset->bytes();
        return std::shared_ptr<const Texture2D>(Texture2D::decodePng({bytes.begin(), bytes.end()}, asset->name()));
    });
}

std::shared_ptr<Sprite> spriteOf(const std::shared_ptr<const assets::Texture>& asset) {
    static DecodeCache<Sprite> cache;
    return cache.get(asset, [&]() -> std::shared_ptr<Sprite> {
        const auto bytes = asset->bytes();
        std::shared_ptr<Texture2D> texture = Texture2D::decodePng({bytes.begin(), bytes.end()}, asset->name());
        if (!texture) return nullptr;
        std::shared_ptr<Sprite> sprite = Sprite::create(texture, {0.5f, 0.5f});
        sprite->border = nineSliceBorder(bytes, texture->width, texture->height);
        return sprite;
    });
}

Sprite::Border nineSliceBorder(std::span<const std::uint8_t> png, int width, int height) {
    constexpr std::string_view key = "nine-slice";
    auto be32 = [&](std::size_t at) {
        return std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 | std::uint32_t(png[at + 2]) << 8 |
               std::uint32_t(png[at + 3]);
    };
    // Starts after the 8-byte PNG signature. A chunk is a 4-byte length, a 4-byte type, the data
    // and a 4-byte checksum, hence the 12.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = be32(at);
        // The loop condition keeps the right side from going below zero, and subtracting there
        // avoids the overflow that adding a huge length could cause.
        if (length > png.size() - at - 12) break;  // a chunk running past the end: stop reading
        const std::string_view type(reinterpret_cast<const char*>(png.data() + at + 4), 4);
        const std::string_view data(reinterpret_cast<const char*>(png.data() + at + 8), length);
        if (type == "IDAT" || type == "IEND") break;  // text entries of ours come before the pixels
        // A tEXt chunk holds the keyword, a zero byte and the text. Testing for the zero rejects
        // longer keywords that merely begin the same way.
        if (type == "tEXt" && data.size() > key.size() && data.starts_with(key) && data[key.size()] == '\0') {
            std::string_view text = data.substr(key.size() + 1);
            float v[4];
            for (int i = 0; i < 4; ++i) {
                while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
                int n = -1;
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
                // Even places are left and right, held against the width; odd ones are bottom and
                // top, held against the height.
                const int limit = i % 2 == 0 ? width : height;
                if (error != std::errc() || n < 0 || n > limit) return {};
                v[i] = float(n);
                text.remove_prefix(std::size_t(end - text.data()));
            }
            // Opposite borders may meet but not overlap: on a 32 pixel wide image, 16 and 16 pass,
            // 20 and 16 give no borders.
            if (v[0] + v[2] > float(width) || v[1] + v[3] > float(height)) return {};
            return {v[0], v[1], v[2], v[3]};
        }
        at += 12 + std::size_t(length);
    }
    return {};
}

} // namespace platform::render
