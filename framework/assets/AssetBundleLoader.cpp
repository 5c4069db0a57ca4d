#include "framework/assets/AssetBundleLoader.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

using platform::assets::AssetBundle;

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

void AssetBundleLoader::SetPlatform(std::string p) {
    Platform = std::move(p);
    persistentPlatformPath = (platform::files::persistentDataPath() / Platform).string();
}

std::filesystem::path AssetBundleLoader::streamingFile(const std::string& name) const {
    return platform::files::streamingAssetsPath() / name;
}

std::filesystem::path AssetBundleLoader::persistentFile(const std::string& name) const {
    return std::filesystem::path(persistentPlatformPath) / name;
}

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
    if (dic_name_bundle.contains(path)) {
        platform::log("bundle " + path + " is already recorded");
        return;
    }
    if (AssetBundlePtr* slot = slotOf(path)) *slot = bundle;
    dic_name_bundle.emplace(path, std::move(bundle));
}

AssetBundlePtr AssetBundleLoader::LoadHeroBundle(const std::string& path) {
    if (const auto it = dic_hero_bundle.find(path); it != dic_hero_bundle.end()) return it->second;
    AssetBundlePtr bundle = AssetBundle::loadFromFile(streamingFile(path));
    if (bundle) dic_hero_bundle.emplace(path, bundle);  // a failure is tried again on the next call
    return bundle;
}

void AssetBundleLoader::ClearHeroBundle() {
    for (auto& [path, bundle] : dic_hero_bundle) bundle->unload(true);
    dic_hero_bundle.clear();
}

void AssetBundleLoader::forgetAll() {
    dic_name_bundle.clear();
    dic_hero_bundle.clear();
    AB_prefabs = AB_textures = AB_texts = AB_audio = AB_fonts = nullptr;
}

void AssetBundleLoader::UnloadMyBundles() {
    for (auto& [path, bundle] : dic_name_bundle) bundle->unload(true);
    for (auto& [path, bundle] : dic_hero_bundle) bundle->unload(true);
    forgetAll();
}

void AssetBundleLoader::UnloadBundle(const std::string& path) {
    if (const auto it = dic_name_bundle.find(path); it != dic_name_bundle.end()) it->second->unload(true);
    dic_name_bundle.erase(path);
    if (AssetBundlePtr* slot = slotOf(path)) *slot = nullptr;
}

void AssetBundleLoader::ParticleSceneLoadAllAssets() {
    AssetBundle::unloadAllAssetBundles(true);
    forgetAll();  // every recorded bundle was just unloaded
    for (const std::string& name : list_AssetNames) ParticleSceneLoadBundle(name);
}

AssetBundlePtr AssetBundleLoader::ParticleSceneLoadBundle(const std::string& path) {
    if (const auto it = dic_name_bundle.find(path); it != dic_name_bundle.end()) return it->second;
    AssetBundlePtr bundle = AssetBundle::loadFromFile(streamingFile(path));
    if (!bundle) {
        platform::log("bundle " + path + " is not load");
        return nullptr;
    }
    AddBundleFromPath(path, bundle);
    return bundle;
}
