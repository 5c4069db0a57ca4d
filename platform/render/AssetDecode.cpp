#include "platform/render/AssetDecode.h"

#include <map>
#include <mutex>

namespace platform::render {
namespace {

// Decoded forms by asset; an entry whose asset is gone is dropped on the next look-up. Battles may
// step side by side on threads, so the caches are locked.
template <class Decoded>
class DecodeCache {
public:
    template <class Decode>
    std::shared_ptr<const Decoded> get(const std::shared_ptr<const assets::Asset>& asset, Decode decode) {
        if (!asset) return nullptr;
        const std::lock_guard lock(mutex);
        for (auto it = entries.begin(); it != entries.end();)
            it = it->second.source.expired() ? entries.erase(it) : std::next(it);
        if (const auto it = entries.find(asset.get()); it != entries.end()) return it->second.decoded;
        std::shared_ptr<const Decoded> decoded = decode();
        entries[asset.get()] = {asset, decoded};
        return decoded;
    }

private:
    struct Entry {
        std::weak_ptr<const assets::Asset> source;
        std::shared_ptr<const Decoded> decoded;
    };
    std::mutex mutex;
    std::map<const assets::Asset*, Entry> entries;
};

} // namespace

std::shared_ptr<const Model> modelOf(const std::shared_ptr<const assets::ModelAsset>& asset) {
    static DecodeCache<Model> cache;
    return cache.get(asset, [&] {
        const auto bytes = asset->bytes();
        return std::shared_ptr<const Model>(Model::readGlb({bytes.begin(), bytes.end()}, asset->name()));
    });
}

std::shared_ptr<const Texture2D> textureOf(const std::shared_ptr<const assets::Texture>& asset) {
    static DecodeCache<Texture2D> cache;
    return cache.get(asset, [&] {
        const auto bytes = asset->bytes();
        return std::shared_ptr<const Texture2D>(Texture2D::decodePng({bytes.begin(), bytes.end()}, asset->name()));
    });
}

} // namespace platform::render
