/*
 * Connects checked bundle bytes to typed assets in three stages. A load parses the bytes into
 * entries and adds the new bundle to the current world's list; the constructor indexes the entries
 * by name; a request then resolves a name to an entry index and builds the object at most once per
 * index. The asynchronous request splits the first stage: its worker thread only reads and parses,
 * and the list is touched when isDone() collects the result. Unloading empties the indexes, so
 * later lookups find nothing.
 */
#include "platform/assets/AssetBundle.h"

#include "platform/assets/AnimationAssets.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace platform::assets {
namespace {

// The bundles loaded in a world, in load order.
struct LoadedBundles {
    // Shared ownership: a bundle stays loaded even when the caller of the load drops its pointer.
    std::vector<std::shared_ptr<AssetBundle>> list;
};

std::vector<std::shared_ptr<AssetBundle>>& registry() { return World::current().service<LoadedBundles>().list; }

// Only the bytes A to Z change, so UTF-8 sequences pass through untouched and the result does not
// depend on the locale.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Also runs on the worker thread of an asynchronous load, so it must stay clear of the world's
// bundle list.
std::optional<BundleContents> readFile(const std::filesystem::path& path, std::optional<std::uint32_t> crc) {
    const std::optional<std::vector<std::uint8_t>> bytes = files::readBytes(path);
    if (!bytes) {
        platform::log("bundle " + path.string() + " refused: cannot read the file");
        return std::nullopt;
    }
    return readBundle(*bytes, path.string(), crc);
}

std::shared_ptr<AssetBundle> registerBundle(std::string origin, BundleContents contents) {
    auto bundle = std::make_shared<AssetBundle>(std::move(origin), std::move(contents));
    registry().push_back(bundle);
    return bundle;
}

// Kinds without a class of their own here, Template and Scene, become a plain Asset.
std::shared_ptr<const Asset> makeAsset(const AssetEntry& e) {
    switch (e.kind) {
    case AssetKind::Text: return std::make_shared<TextAsset>(e.name, e.kind, e.payload);
    case AssetKind::Texture: return std::make_shared<Texture>(e.name, e.kind, e.payload);
    case AssetKind::Sprite: return std::make_shared<Sprite>(e.name, e.kind, e.payload);
    case AssetKind::Audio: return std::make_shared<AudioClip>(e.name, e.kind, e.payload);
    case AssetKind::Font: return std::make_shared<Font>(e.name, e.kind, e.payload);
    case AssetKind::AnimationController: return std::make_shared<ControllerAsset>(e.name, e.kind, e.payload);
    case AssetKind::Clip: return std::make_shared<ClipAsset>(e.name, e.kind, e.payload);
    case AssetKind::NavMesh: return std::make_shared<NavMeshAsset>(e.name, e.kind, e.payload);
    case AssetKind::Model: return std::make_shared<ModelAsset>(e.name, e.kind, e.payload);
    default: return std::make_shared<Asset>(e.name, e.kind, e.payload);
    }
}

} // namespace

// Both maps store positions in `entries`, which stays unchanged until unload() clears all three.
// With entries "Hero" and "hero", byName holds both, while byLowerName holds "hero" -> 0, so a
// case-blind request for "HERO" gets the first.
AssetBundle::AssetBundle(std::string origin, BundleContents contents)
    : bundleOrigin(std::move(origin)), bundleCrc(contents.crc), entries(std::move(contents.assets)) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        byName.emplace(entries[i].name, i);
        byLowerName.emplace(lowered(entries[i].name), i);  // emplace keeps the first of a case clash
    }
}

std::shared_ptr<AssetBundle> AssetBundle::loadFromFile(const std::filesystem::path& path,
                                                       std::optional<std::uint32_t> expectedCrc) {
    std::optional<BundleContents> contents = readFile(path, expectedCrc);
    return contents ? registerBundle(path.string(), std::move(*contents)) : nullptr;
}

std::shared_ptr<AssetBundle> AssetBundle::loadFromMemory(std::span<const std::uint8_t> bytes, std::string origin,
                                                         std::optional<std::uint32_t> expectedCrc) {
    // The parse must come before the move in the next line, because its log lines still need
    // `origin`.
    std::optional<BundleContents> contents = readBundle(bytes, origin, expectedCrc);
    return contents ? registerBundle(std::move(origin), std::move(*contents)) : nullptr;
}

// Returns a copy that shares ownership, so a caller can unload bundles while walking it and each
// one stays alive until the copy goes.
std::vector<std::shared_ptr<AssetBundle>> AssetBundle::allLoaded() { return registry(); }

void AssetBundle::unloadAllAssetBundles(bool unloadAllLoadedObjects) {
    // Unload from a copy: each unload edits the list.
    for (const std::shared_ptr<AssetBundle>& bundle : allLoaded()) bundle->unload(unloadAllLoadedObjects);
}

void AssetBundle::unload(bool unloadAllLoadedObjects) {
    // A second unload does nothing.
    if (!loaded) return;
    loaded = false;
    std::erase_if(registry(), [this](const std::shared_ptr<AssetBundle>& b) { return b.get() == this; });
    entries.clear();
    byName.clear();
    byLowerName.clear();
    // Without this, objects already made stay referenced by the bundle until it is destroyed, but
    // no name leads to them any more.
    if (unloadAllLoadedObjects) {
        made.clear();
        templates.clear();
    }
}

std::vector<std::string> AssetBundle::assetNames() const {
    std::vector<std::string> names;
    for (const AssetEntry& e : entries) names.push_back(e.name);
    return names;
}

std::optional<std::size_t> AssetBundle::indexOf(std::string_view name, bool ignoreCase) const {
    const auto& map = ignoreCase ? byLowerName : byName;
    // The exact lookup compares the view directly, which the maps' std::less<> allows; only the
    // case-blind one builds a string.
    const auto it = ignoreCase ? map.find(lowered(name)) : map.find(name);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

// The pointer leads into `entries` and is valid only until the bundle unloads.
const AssetEntry* AssetBundle::find(std::string_view name, bool ignoreCase) const {
    const std::optional<std::size_t> i = indexOf(name, ignoreCase);
    return i ? &entries[*i] : nullptr;
}

std::optional<std::string> AssetBundle::templateText(std::string_view name) const {
    const AssetEntry* e = find(name);
    if (!e || e->kind != AssetKind::Template) return std::nullopt;
    return std::string(e->payload.begin(), e->payload.end());
}

std::shared_ptr<const Asset> AssetBundle::loadAny(std::string_view name, bool ignoreCase,
                                                  std::span<const AssetKind> kinds) {
    const std::optional<std::size_t> i = indexOf(name, ignoreCase);
    // The kind is checked before `made` is touched, so a request of the wrong type leaves no empty
    // slot behind.
    if (!i || std::find(kinds.begin(), kinds.end(), entries[*i].kind) == kinds.end()) return nullptr;
    // Keyed by index rather than by name, so exact and case-blind requests for one entry share one
    // object.
    std::shared_ptr<const Asset>& asset = made[*i];
    if (!asset) asset = makeAsset(entries[*i]);
    return asset;
}

std::shared_ptr<const Template> AssetBundle::loadTemplate(std::string_view name, bool ignoreCase) {
    const std::optional<std::size_t> i = indexOf(name, ignoreCase);
    if (!i || entries[*i].kind != AssetKind::Template) return nullptr;
    // This creates an empty slot if there is none. The reference stays valid while the template is
    // read, since std::map does not move its elements and the lookup below adds none.
    std::shared_ptr<const Template>& cached = templates[*i];
    if (cached) return cached;
    const AssetEntry& entry = entries[*i];
    // A view of the payload, not a copy; the entry must stay in place until readTemplate returns.
    const std::string_view text(reinterpret_cast<const char*>(entry.payload.data()), entry.payload.size());
    const TemplateLookup lookup = [this](std::string_view other) { return templateText(other); };
    try {
        cached = readTemplate(text, bundleOrigin + ":" + entry.name, lookup);
    } catch (const ReadError& e) {
        platform::log(std::string("template not read: ") + e.what());
        // Drops the empty slot, so the next request tries again and logs again instead of finding
        // a remembered failure.
        templates.erase(*i);
        return nullptr;
    }
    return cached;
}

// What the worker hands to the collecting thread; `contents` is empty when the file was refused.
struct BundleLoadRequest::Loaded {
    std::string origin;
    std::optional<BundleContents> contents;
};

// The lambda owns its copies of the path and CRC and uses no member of the request, so the two
// threads share nothing but the future.
BundleLoadRequest::BundleLoadRequest(std::filesystem::path path, std::optional<std::uint32_t> expectedCrc)
    : pending(std::async(std::launch::async, [path = std::move(path), expectedCrc] {
          auto loaded = std::make_unique<Loaded>();
          loaded->origin = path.string();
          loaded->contents = readFile(path, expectedCrc);
          return loaded;
      })) {}

// The future is no longer valid once isDone() has collected it, hence the check; a request dropped
// early blocks here until the file work ends.
BundleLoadRequest::~BundleLoadRequest() {
    if (pending.valid()) pending.wait();
}

bool BundleLoadRequest::isDone() {
    // Must come first: get() below empties the future, and waiting on it again would be undefined.
    if (collected) return true;
    // A zero timeout makes this a poll that never waits for the worker.
    if (pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    std::unique_ptr<Loaded> loaded = pending.get();
    // A failed load leaves `result` null but still counts as done, so pollers stop.
    if (loaded->contents) result = registerBundle(std::move(loaded->origin), std::move(*loaded->contents));
    collected = true;
    return true;
}

std::shared_ptr<AssetBundle> BundleLoadRequest::assetBundle() { return isDone() ? result : nullptr; }

std::shared_ptr<AssetBundle> BundleLoadRequest::wait() {
    // After this wait the future is ready, so the isDone() inside assetBundle() collects it at
    // once.
    if (!collected) pending.wait();
    return assetBundle();
}

std::shared_ptr<BundleLoadRequest> loadFromFileAsync(const std::filesystem::path& path,
                                                     std::optional<std::uint32_t> expectedCrc) {
    return std::make_shared<BundleLoadRequest>(path, expectedCrc);
}

} // namespace platform::assets
