#pragma once
// A loaded bundle file and the engine-wide list of loaded bundles.
//
// Loading reads the whole file, checks it (BundleFormat.h) and keeps its assets; an asset is made into
// its typed object on first request and kept until the bundle unloads. Loads that fail return nullptr
// after one log line. Main thread only, except the file work of an asynchronous load.
#include "platform/assets/Asset.h"
#include "platform/assets/BundleFormat.h"
#include "platform/core/Template.h"

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::assets {

class AssetBundle {
public:
    // Made by the loads below; public for std::make_shared.
    AssetBundle(std::string origin, BundleContents contents);

    [[nodiscard]] static std::shared_ptr<AssetBundle> loadFromFile(
        const std::filesystem::path& path, std::optional<std::uint32_t> expectedCrc = std::nullopt);
    // Checks bytes already in memory; `origin` names them in log lines.
    [[nodiscard]] static std::shared_ptr<AssetBundle> loadFromMemory(
        std::span<const std::uint8_t> bytes, std::string origin,
        std::optional<std::uint32_t> expectedCrc = std::nullopt);

    // Every loaded bundle, in load order.
    [[nodiscard]] static std::vector<std::shared_ptr<AssetBundle>> allLoaded();
    static void unloadAllAssetBundles(bool unloadAllLoadedObjects);

    // Removes the bundle from the engine's list and forgets its assets; with `unloadAllLoadedObjects`
    // the typed objects made from it are dropped as well (holders elsewhere keep their copies).
    void unload(bool unloadAllLoadedObjects);
    [[nodiscard]] bool isLoaded() const noexcept { return loaded; }

    [[nodiscard]] const std::string& origin() const noexcept { return bundleOrigin; }
    [[nodiscard]] std::uint32_t crc() const noexcept { return bundleCrc; }
    [[nodiscard]] std::vector<std::string> assetNames() const;

    // The entry of that name (and, with `kind`, that kind), or nullptr; with `ignoreCase` the names
    // compare without regard to ASCII letter case, the first entry in file order winning.
    [[nodiscard]] const AssetEntry* find(std::string_view name, bool ignoreCase = false) const;
    // The JSON text of the template `name` (exact name), or nothing; what templates read to include
    // another.
    [[nodiscard]] std::optional<std::string> templateText(std::string_view name) const;

    // The asset `name` as T (TextAsset, Texture, Sprite, AudioClip, Font, and the animation and
    // navigation assets of AnimationAssets.h), or nullptr when the bundle holds no asset of that
    // name and of a kind T reads.
    template <class T>
    [[nodiscard]] std::shared_ptr<const T> load(std::string_view name, bool ignoreCase = false) {
        return std::dynamic_pointer_cast<const T>(loadAny(name, ignoreCase, T::kinds));
    }

    // The template `name`, read on first request and kept until the bundle unloads; nullptr (with a
    // log line for bad content) when it is missing or cannot be read.
    [[nodiscard]] std::shared_ptr<const Template> loadTemplate(std::string_view name, bool ignoreCase = false);

private:
    std::shared_ptr<const Asset> loadAny(std::string_view name, bool ignoreCase,
                                         std::span<const AssetKind> kinds);
    std::optional<std::size_t> indexOf(std::string_view name, bool ignoreCase) const;

    std::string bundleOrigin;
    std::uint32_t bundleCrc = 0;
    std::vector<AssetEntry> entries;
    std::map<std::string, std::size_t, std::less<>> byName;
    std::map<std::string, std::size_t, std::less<>> byLowerName;
    std::map<std::size_t, std::shared_ptr<const Asset>> made;
    std::map<std::size_t, std::shared_ptr<const Template>> templates;
    bool loaded = true;
};

// An asynchronous bundle load: the file is read and checked off the main thread; the bundle joins the
// engine's list when the main thread first sees the request done.
class BundleLoadRequest {
public:
    BundleLoadRequest(std::filesystem::path path, std::optional<std::uint32_t> expectedCrc);
    ~BundleLoadRequest();
    BundleLoadRequest(const BundleLoadRequest&) = delete;
    BundleLoadRequest& operator=(const BundleLoadRequest&) = delete;

    [[nodiscard]] bool isDone();
    [[nodiscard]] float progress() { return isDone() ? 1.0f : 0.0f; }
    // The loaded bundle once done; nullptr while running and when the load failed.
    [[nodiscard]] std::shared_ptr<AssetBundle> assetBundle();
    // Blocks until done (the synchronous path of a caller that cannot wait frames).
    std::shared_ptr<AssetBundle> wait();

private:
    struct Loaded;
    std::future<std::unique_ptr<Loaded>> pending;
    std::shared_ptr<AssetBundle> result;
    bool collected = false;
};

[[nodiscard]] std::shared_ptr<BundleLoadRequest> loadFromFileAsync(
    const std::filesystem::path& path, std::optional<std::uint32_t> expectedCrc = std::nullopt);

} // namespace platform::assets
