/*
 * Loads asset bundles, records them by name and hands out their texts, sounds, fonts and template
 * copies. There are two frame-by-frame loads, one straight from the streaming folder and one
 * guided by the server's hash and CRC lists, besides blocking loads for hero bundles and the
 * particle scene. dic_name_bundle decides whether a bundle is loaded again, and the AB_ pointers
 * serve the getters, so both have to change together. Until a bundle is recorded, its getters
 * answer nullptr.
 */
#include "framework/assets/AssetBundleLoader.h"

#include "platform/core/Camera.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

using platform::assets::AssetBundle;

namespace {

// Waits in a routine of its own rather than on a lambda temporary inside the co_await expression:
// with the lambda, the sanitizer build (g++ 12, -O0) freed the request while the routine still read it.
platform::StepRoutine untilDone(std::shared_ptr<platform::assets::BundleLoadRequest> request) {
    while (!request->isDone()) co_await platform::nextFrame();
}

} // namespace

// The order here is the load order. Five of the thirteen names have a pointer of their own in
// slotOf; the eight scene bundles are only recorded in dic_name_bundle.
AssetBundleLoader::AssetBundleLoader()
    : list_AssetNames{"res/prefabs",           "res/textures",           "res/texts",
                      "scene/lobbyscene",      "scene/battlescene_moba", "scene/battlescene_ball",
                      "scene/battlescene_wagon", "scene/battlescene_solo", "scene/battlescene_duo",
                      "scene/battlescene_pve", "audio",                  "font",
                      "scene/loadingscene"} {}

std::shared_ptr<const platform::assets::TextAsset> AssetBundleLoader::GetText(std::string_view name) const {
    return AB_texts ? AB_texts->load<platform::assets::TextAsset>(name) : nullptr;
}

std::shared_ptr<const platform::assets::AudioClip> AssetBundleLoader::GetAudio(std::string_view name) const {
    return AB_audio ? AB_audio->load<platform::assets::AudioClip>(name) : nullptr;
}

std::shared_ptr<const platform::assets::Font> AssetBundleLoader::GetFont(std::string_view name) const {
    return AB_fonts ? AB_fonts->load<platform::assets::Font>(name) : nullptr;
}

// Hands out the shared template itself, not a copy; callers that want an object in the scene use
// GetPrefab.
std::shared_ptr<const platform::Template> AssetBundleLoader::prefab(std::string_view name) const {
    return AB_prefabs ? AB_prefabs->loadTemplate(name) : nullptr;
}

platform::SceneObject* AssetBundleLoader::GetPrefab(std::string_view name) const {
    const auto t = prefab(name);
    return t ? t->instantiate() : nullptr;
}

platform::SceneObject* AssetBundleLoader::GetPrefab(std::string_view name, platform::Transform* tf, bool bo) const {
    const auto t = prefab(name);
    if (!t) {
        platform::log("no prefab" + std::string(name));
        return nullptr;
    }
    platform::SceneObject* made = t->instantiate(tf);
    // With bo the template root's local pose becomes the copy's world pose: a root at (0, 1, 0)
    // lands at world (0, 1, 0) even under a parent at (5, 0, 0).
    if (bo) {
        made->transform().setPosition(t->root().transform().localPosition());
        made->transform().setRotation(t->root().transform().localRotation());
    }
    return made;
}

platform::SceneObject* AssetBundleLoader::GetPrefab(std::string_view name, platform::Vec3 position,
                                                    platform::Quat rotation) const {
    return GetPrefab(name, position, rotation, nullptr);
}

// A missing template answers nullptr here too, rather than a copy of nothing.
platform::SceneObject* AssetBundleLoader::GetPrefab(std::string_view name, platform::Vec3 position,
                                                    platform::Quat rotation, platform::Transform* tf) const {
    const auto t = prefab(name);
    if (!t) return nullptr;
    platform::SceneObject* made = t->instantiate(tf);
    // Set after parenting and in world space, so the parent's own place does not shift the result.
    made->transform().setPosition(position);
    made->transform().setRotation(rotation);
    return made;
}

platform::SceneObject* AssetBundleLoader::GetPrefabPosZero(std::string_view name, platform::Transform* tf) const {
    platform::SceneObject* made = GetPrefab(name, tf, false);
    // Puts the copy on its parent's origin; rotation and scale are left as instantiate made them.
    if (made) made->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
    return made;
}

// Downloads nothing itself: it adds the name to the list held by the login driver on the main
// camera. Names are not compared, so a bundle that fails twice is listed twice.
void AssetBundleLoader::QueueBundleDownload(const std::string& name) {
    platform::Camera* camera = platform::Camera::main();
    auto* login = camera ? camera->sceneObject().getComponent<LoginSceneDriverBase>() : nullptr;
    std::vector<std::string>* list = login ? login->UpdaterBundleNames() : nullptr;
    if (!list) {
        platform::log("bundle " + name + " not queued for download: no login scene updater");
        return;
    }
    list->push_back(name);
}

platform::StepRoutine AssetBundleLoader::LoadAllAssetsFromStreaming() {
    AssetBundle::unloadAllAssetBundles(true);
    forgetAll();  // what was recorded was just unloaded; keeping it would skip every reload
    process = 0;
    for (std::size_t i = 0; i < list_AssetNames.size(); ++i) {
        co_await LoadBundleFromStreaming(list_AssetNames[i]);
        // Counts bundles attempted, not loaded: a failed one only logs, and process still reaches
        // 13.
        ++process;
    }
}

// path is taken by value so that the routine owns its copy while it is suspended across frames.
platform::StepRoutine AssetBundleLoader::LoadBundleFromStreaming(std::string path) {
    if (dic_name_bundle.contains(path)) co_return;
    const auto request = platform::assets::loadFromFileAsync(streamingFile(path));
    co_await untilDone(request);
    AssetBundlePtr bundle = request->assetBundle();
    if (!bundle) {
        platform::log("bundle " + path + " is not load");
        co_return;
    }
    AddBundleFromPath(path, std::move(bundle));
}

// Unlike LoadAllAssetsFromStreaming it unloads nothing first, so a second run reads only the
// bundles not yet recorded, while process counts them all again.
platform::StepRoutine AssetBundleLoader::LoadAllAssetsAsync() {
    process = 0;
    for (std::size_t i = 0; i < list_AssetNames.size(); ++i) {
        co_await LoadBundleAsync(list_AssetNames[i]);
        ++process;
    }
}

platform::StepRoutine AssetBundleLoader::LoadBundleAsync(std::string path) {
    const auto serverHash = dic_server_ab_hash.find(path);
    // The server's hash list decides what may be loaded; a name absent from it is skipped and not
    // queued for download.
    if (serverHash == dic_server_ab_hash.end()) {
        platform::log("has no bundle,name is " + path);
        co_return;
    }
    if (dic_name_bundle.contains(path)) co_return;
    std::filesystem::path file = streamingFile(path);
    std::optional<std::uint32_t> crc;
    if (const auto it = dic_server_ab_crc.find(path); it != dic_server_ab_crc.end()) crc = it->second;
    else platform::log("bundle " + path + " has no CRC in the server list; its own CRC is checked");
    if (isAutoUpdate) {
        const auto shipped = dic_streaming_ab_hash.find(path);
        // With the error code, exists reports a file system error as false instead of throwing,
        // and the persistent copy is used.
        std::error_code ec;
        const bool streamingExists = std::filesystem::exists(file, ec);
        // The shipped file is used only if it exists and its listed hash equals the server's. With
        // shipped hash A and server hash B, the persistent copy is read instead. With isAutoUpdate
        // off, the shipped file is read whatever its hash.
        if (!streamingExists || shipped == dic_streaming_ab_hash.end() || !(shipped->second == serverHash->second))
            file = persistentFile(path);
    }
    const auto request = platform::assets::loadFromFileAsync(file, crc);
    co_await untilDone(request);
    AssetBundlePtr bundle = request->assetBundle();
    if (!bundle) {
        platform::log("bundle " + path + " is not load");
        // The failed bundle stays unrecorded, so a later call tries it again once the file has
        // been fetched.
        QueueBundleDownload(path);
        co_return;
    }
    AddBundleFromPath(path, std::move(bundle));
}

void AssetBundleLoader::SetPlatform(std::string p) {
    Platform = std::move(p);
    // Worked out here and stored, so changing Platform alone would leave persistentFile pointing
    // at the old folder.
    persistentPlatformPath = (platform::files::persistentDataPath() / Platform).string();
}

std::filesystem::path AssetBundleLoader::streamingFile(const std::string& name) const {
    return platform::files::streamingAssetsPath() / name;
}

std::filesystem::path AssetBundleLoader::persistentFile(const std::string& name) const {
    return std::filesystem::path(persistentPlatformPath) / name;
}

// Returns the address of the member so that callers can set or clear it; nullptr means the bundle
// has no pointer of its own, and callers must test for it.
AssetBundlePtr* AssetBundleLoader::slotOf(const std::string& path) {
    if (path == "res/prefabs") return &AB_prefabs;
    if (path == "res/textures") return &AB_textures;
    if (path == "res/texts") return &AB_texts;
    if (path == "audio") return &AB_audio;
    if (path == "font") return &AB_fonts;
    return nullptr;
}

void AssetBundleLoader::AddBundleFromPath(const std::string& path, AssetBundlePtr bundle) {
    if (!bundle) return;  // a failed load is never recorded
    // The first bundle recorded under a name stays; a later one does not replace it.
    if (dic_name_bundle.contains(path)) {
        platform::log("bundle " + path + " is already recorded");
        return;
    }
    // The pointer is copied to the slot before it is moved into the map; the other way round the
    // slot would get a moved-from pointer.
    if (AssetBundlePtr* slot = slotOf(path)) *slot = bundle;
    dic_name_bundle.emplace(path, std::move(bundle));
}

// Blocks until the file is read. Hero bundles are kept in a map of their own, so ClearHeroBundle
// can drop them without touching the shared ones.
AssetBundlePtr AssetBundleLoader::LoadHeroBundle(const std::string& path) {
    if (const auto it = dic_hero_bundle.find(path); it != dic_hero_bundle.end()) return it->second;
    AssetBundlePtr bundle = AssetBundle::loadFromFile(streamingFile(path));
    if (bundle) dic_hero_bundle.emplace(path, bundle);  // a failure is tried again on the next call
    return bundle;
}

void AssetBundleLoader::ClearHeroBundle() {
    // Pointers handed out earlier by LoadHeroBundle refer to unloaded bundles after this.
    for (auto& [path, bundle] : dic_hero_bundle) bundle->unload(true);
    dic_hero_bundle.clear();
}

// Drops the records only and unloads nothing, so callers unload first. The AB_ pointers go too, or
// the getters would go on reading from unloaded bundles.
void AssetBundleLoader::forgetAll() {
    dic_name_bundle.clear();
    dic_hero_bundle.clear();
    AB_prefabs = AB_textures = AB_texts = AB_audio = AB_fonts = nullptr;
}

void AssetBundleLoader::UnloadMyBundles() {
    // Unloads only what this loader recorded, whereas the two load-all methods that start afresh
    // call unloadAllAssetBundles.
    for (auto& [path, bundle] : dic_name_bundle) bundle->unload(true);
    for (auto& [path, bundle] : dic_hero_bundle) bundle->unload(true);
    forgetAll();
}

// Looks in dic_name_bundle only, so a hero bundle's path unloads nothing. An unknown path is
// harmless: the erase finds no entry.
void AssetBundleLoader::UnloadBundle(const std::string& path) {
    if (const auto it = dic_name_bundle.find(path); it != dic_name_bundle.end()) it->second->unload(true);
    dic_name_bundle.erase(path);
    if (AssetBundlePtr* slot = slotOf(path)) *slot = nullptr;
}

void AssetBundleLoader::ParticleSceneLoadAllAssets() {
    AssetBundle::unloadAllAssetBundles(true);
    forgetAll();  // every recorded bundle was just unloaded
    // Loads the bundles one after another without yielding a frame, and leaves process as it was.
    for (const std::string& name : list_AssetNames) ParticleSceneLoadBundle(name);
}

AssetBundlePtr AssetBundleLoader::ParticleSceneLoadBundle(const std::string& path) {
    if (const auto it = dic_name_bundle.find(path); it != dic_name_bundle.end()) return it->second;
    AssetBundlePtr bundle = AssetBundle::loadFromFile(streamingFile(path));
    if (!bundle) {
        platform::log("bundle " + path + " is not load");
        return nullptr;
    }
    // Passes a copy of the pointer, since the bundle is still to be returned.
    AddBundleFromPath(path, bundle);
    return bundle;
}
