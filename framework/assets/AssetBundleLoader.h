#pragma once
// The session's holder of the game's asset bundles and the one way the game gets templates,
// textures, texts, audio clips and fonts by name.
//
// Start-up loads the thirteen shipped bundles from the streaming-assets folder, in list_AssetNames
// order, one at a time; the battle loads hero skin bundles on demand. A bundle that fails to load is
// logged and not recorded, so its accessor answers nothing rather than a dead bundle; the start-up code
// decides what a missing bundle means. Unloading a bundle also empties its accessor slot.
#include "framework/core/Singleton.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Manifest.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StepRoutine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using AssetBundlePtr = std::shared_ptr<platform::assets::AssetBundle>;

// The login scene's driver as the loader reaches it: the component on the login scene's main camera
// names the scene's updater, whose list of bundles to download takes every bundle that failed to load.
class LoginSceneDriverBase : public platform::Component {
public:
    // The updater's list of bundles still to download; nullptr when the scene has no updater.
    [[nodiscard]] virtual std::vector<std::string>* UpdaterBundleNames() = 0;
};

class AssetBundleLoader : public Singleton<AssetBundleLoader> {
public:
    AssetBundleLoader();

    // [SECTION] Accessors: each call asks the bundle for the asset by name again.
    // A live copy of template `name` from "res/prefabs", or nullptr.
    platform::SceneObject* GetPrefab(std::string_view name) const;
    // As a child of `tf`; with `bo` the template's position is a world position, else relative to
    // `tf`. A missing template logs "no prefab" and its name.
    platform::SceneObject* GetPrefab(std::string_view name, platform::Transform* tf, bool bo) const;
    platform::SceneObject* GetPrefab(std::string_view name, platform::Vec3 position, platform::Quat rotation) const;
    platform::SceneObject* GetPrefab(std::string_view name, platform::Vec3 position, platform::Quat rotation,
                                     platform::Transform* tf) const;
    platform::SceneObject* GetPrefabPosZero(std::string_view name, platform::Transform* tf) const;
    [[nodiscard]] std::shared_ptr<const platform::assets::TextAsset> GetText(std::string_view name) const;
    template <class T = platform::assets::Sprite>
    [[nodiscard]] std::shared_ptr<const T> GetTexture(std::string_view name) const {
        return AB_textures ? AB_textures->load<T>(name) : nullptr;
    }
    [[nodiscard]] std::shared_ptr<const platform::assets::AudioClip> GetAudio(std::string_view name) const;
    [[nodiscard]] std::shared_ptr<const platform::assets::Font> GetFont(std::string_view name) const;

    // [SECTION] Loading and unloading
    platform::StepRoutine LoadAllAssetsFromStreaming();
    platform::StepRoutine LoadAllAssetsAsync();
    platform::StepRoutine LoadBundleFromStreaming(std::string path);
    platform::StepRoutine LoadBundleAsync(std::string path);
    void SetPlatform(std::string p);
    void AddBundleFromPath(const std::string& path, AssetBundlePtr bundle);
    AssetBundlePtr LoadHeroBundle(const std::string& path);
    void ClearHeroBundle();
    void UnloadMyBundles();
    void UnloadBundle(const std::string& path);
    void ParticleSceneLoadAllAssets();
    AssetBundlePtr ParticleSceneLoadBundle(const std::string& path);

    // The file of bundle `name` in the streaming-assets folder and in the persistent platform folder.
    [[nodiscard]] std::filesystem::path streamingFile(const std::string& name) const;
    [[nodiscard]] std::filesystem::path persistentFile(const std::string& name) const;

    std::string Platform;
    std::string persistentPlatformPath;
    AssetBundlePtr AB_prefabs;
    AssetBundlePtr AB_textures;
    AssetBundlePtr AB_texts;
    AssetBundlePtr AB_audio;
    AssetBundlePtr AB_fonts;
    std::vector<std::string> list_AssetNames;
    std::map<std::string, AssetBundlePtr> dic_name_bundle;
    std::map<std::string, AssetBundlePtr> dic_hero_bundle;
    std::map<std::string, platform::assets::Hash128> dic_persistent_ab_hash;
    std::map<std::string, platform::assets::Hash128> dic_streaming_ab_hash;
    std::map<std::string, platform::assets::Hash128> dic_server_ab_hash;
    std::map<std::string, std::uint32_t> dic_server_ab_crc;
    bool isAutoUpdate = true;
    int process = 0;

    // Adds a bundle that failed to load to the login scene's list of bundles to download (through
    // the driver on the main camera); outside the login scene it is only logged.
    static void QueueBundleDownload(const std::string& name);

    // The template named `name` in the prefab bundle, uninstantiated; nullptr when there is none.
    std::shared_ptr<const platform::Template> prefab(std::string_view name) const;

private:
    AssetBundlePtr* slotOf(const std::string& path);
    void forgetAll();
};
