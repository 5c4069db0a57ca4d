#pragma once
// Assets as a bundle hands them out: a name, a kind and the payload bytes. The typed classes are what
// callers ask for (a text table, a sprite, a clip, a font); the services that draw or play them read the
// payload. A loaded asset is shared: unloading its bundle drops the bundle's reference, not the caller's.
#include "platform/assets/BundleFormat.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::assets {

class Asset {
public:
    Asset(std::string name, AssetKind kind, std::vector<std::uint8_t> bytes)
        : assetName(std::move(name)), assetKind(kind), payload(std::move(bytes)) {}
    virtual ~Asset() = default;

    [[nodiscard]] const std::string& name() const noexcept { return assetName; }
    [[nodiscard]] AssetKind kind() const noexcept { return assetKind; }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const noexcept { return payload; }

private:
    std::string assetName;
    AssetKind assetKind;
    std::vector<std::uint8_t> payload;
};

// A text asset: the bytes as written (UTF-8 for every table of the game).
class TextAsset : public Asset {
public:
    static constexpr AssetKind kinds[] = {AssetKind::Text};
    using Asset::Asset;
    [[nodiscard]] std::string_view text() const noexcept {
        return {reinterpret_cast<const char*>(bytes().data()), bytes().size()};
    }
};

// Image assets hold a PNG payload; a sprite is a texture drawn whole.
class Texture : public Asset {
public:
    static constexpr AssetKind kinds[] = {AssetKind::Texture, AssetKind::Sprite};
    using Asset::Asset;
};

class Sprite : public Texture {
public:
    static constexpr AssetKind kinds[] = {AssetKind::Sprite};
    using Texture::Texture;
};

// A model: the bytes of a glTF 2.0 binary (read with render::Model::readGlb).
class ModelAsset : public Asset {
public:
    static constexpr AssetKind kinds[] = {AssetKind::Model};
    using Asset::Asset;
};

class AudioClip : public Asset {
public:
    static constexpr AssetKind kinds[] = {AssetKind::Audio};
    using Asset::Asset;
};

class Font : public Asset {
public:
    static constexpr AssetKind kinds[] = {AssetKind::Font};
    using Asset::Asset;
};

} // namespace platform::assets
