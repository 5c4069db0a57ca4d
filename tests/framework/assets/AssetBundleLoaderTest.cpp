/*
 * Runs AssetBundleLoader on the bundles the build made, or on an altered copy of them, and checks
 * which bundles it records, which slots it fills and what it logs. The longer loads are step
 * routines: a Runner component carries them while the test steps the engine and notes the loader's
 * progress after each frame. The loader and the streaming path are shared by the whole process, so
 * a test that alters files points the path at a scratch copy and TearDown points it back.
 */
#include "framework/assets/AssetBundleLoader.h"
#include "platform/assets/Manifest.h"
#include "support/GameFixture.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::assets::AssetBundle;

namespace {

const fs::path built = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";

// Runs step routines: a component on an object of a fresh scene.
class Runner : public platform::Component {};

class LoaderTest : public GameTest {
protected:
    void SetUp() override {
        platform::Scenes::createScene("Test");
        runner = platform::SceneObject::create("Runner")->addComponent<Runner>();
        loader = AssetBundleLoader::Instance();
    }
    // The path is set back before the scratch folder it may name is deleted. Tests that made no
    // copy leave `scratch` empty and delete nothing.
    void TearDown() override {
        GameTest::TearDown();
        platform::files::setStreamingAssetsPath(built);
        if (!scratch.empty()) fs::remove_all(scratch);
    }

    // Steps frames until `done` or the frame budget runs out; returns `process` seen after each frame.
    std::vector<int> run(platform::StepRoutine routine) {
        bool finished = false;
        // The lambda captures nothing because it is a temporary, gone after this statement, while
        // a coroutine keeps its parameters in its own frame. The flag goes by reference so that
        // the loop below sees it change.
        runner->startRoutine([](platform::StepRoutine inner, bool& flag) -> platform::StepRoutine {
            co_await std::move(inner);
            flag = true;
        }(std::move(routine), finished));
        std::vector<int> seen;
        // Bundle files are read off the main thread: give the reader time between frames.
        for (int frame = 0; frame < 20000 && !finished; ++frame) {
            // At half a millisecond or more a frame, the budget of 20000 frames gives the reader
            // at least ten seconds of real time, whatever step the engine is told.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            platform::Engine::step(0.016f);
            seen.push_back(loader->process);
        }
        EXPECT_TRUE(finished);
        return seen;
    }

    // A copy of the built streaming folder to damage.
    fs::path copyOfStreaming() {
        // The process id keeps test processes running side by side out of each other's copy.
        // Anything left under the same name by an earlier process is removed first.
        scratch = fs::temp_directory_path() / ("assets-test-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::copy(built, scratch, fs::copy_options::recursive);
        return scratch;
    }

    Runner* runner = nullptr;
    AssetBundleLoader* loader = nullptr;
    fs::path scratch;
};

// Checks the records by count and by name, then fetches one asset from each of four slots to show
// that the bundles behind them can be read.
void expectAllLoaded(const AssetBundleLoader& loader) {
    EXPECT_EQ(loader.dic_name_bundle.size(), 13u);
    for (const std::string& name : loader.list_AssetNames) EXPECT_TRUE(loader.dic_name_bundle.contains(name)) << name;
    EXPECT_TRUE(loader.AB_prefabs && loader.AB_textures && loader.AB_texts && loader.AB_audio && loader.AB_fonts);
    EXPECT_TRUE(loader.GetText("hero"));
    EXPECT_TRUE(loader.GetTexture("Emoji_Spear_1"));
    EXPECT_TRUE(loader.GetAudio("bgm_lobby"));
    EXPECT_TRUE(loader.GetFont("TTMeiHeiJ"));
}

} // namespace

TEST_F(LoaderTest, LoadsTheThirteenBundlesInOrderAndAgainAfterUnloading) {
    const std::vector<int> process = run(loader->LoadAllAssetsFromStreaming());
    ASSERT_FALSE(process.empty());
    EXPECT_TRUE(std::is_sorted(process.begin(), process.end()));
    EXPECT_EQ(process.back(), 13);
    EXPECT_GE(process.size(), 13u);  // one bundle at a time, each finishing in a later frame
    expectAllLoaded(*loader);

    loader->UnloadMyBundles();
    EXPECT_TRUE(loader->dic_name_bundle.empty());
    EXPECT_FALSE(loader->AB_texts);  // slots are emptied with their bundles
    EXPECT_FALSE(loader->GetText("hero"));
    EXPECT_TRUE(AssetBundle::allLoaded().empty());

    // The progress starts over with a second load: it ends at 13 again, not at 26.
    EXPECT_EQ(run(loader->LoadAllAssetsFromStreaming()).back(), 13);
    expectAllLoaded(*loader);
}

TEST_F(LoaderTest, AFailedBundleIsLoggedAndNotRecorded) {
    const fs::path folder = copyOfStreaming();
    fs::resize_file(folder / "res/texts", 100);  // truncated
    fs::remove(folder / "audio");
    platform::files::setStreamingAssetsPath(folder);
    platform::LogCapture log;
    // Progress counts bundles dealt with, not bundles loaded: it reaches 13 although two fail, and
    // 13 - 2 = 11 are recorded.
    EXPECT_EQ(run(loader->LoadAllAssetsFromStreaming()).back(), 13);
    EXPECT_TRUE(log.contains("bundle res/texts is not load"));
    EXPECT_TRUE(log.contains("truncated"));
    EXPECT_TRUE(log.contains("bundle audio is not load"));
    EXPECT_EQ(loader->dic_name_bundle.size(), 11u);
    EXPECT_FALSE(loader->dic_name_bundle.contains("res/texts"));
    EXPECT_FALSE(loader->AB_texts);
    EXPECT_FALSE(loader->GetText("hero"));
    EXPECT_TRUE(loader->AB_prefabs);
}

TEST_F(LoaderTest, UnloadBundleEmptiesItsSlot) {
    // This load needs no routine: everything is in place when it returns, with no frame stepped.
    loader->ParticleSceneLoadAllAssets();
    expectAllLoaded(*loader);
    loader->UnloadBundle("res/texts");
    EXPECT_FALSE(loader->AB_texts);
    EXPECT_FALSE(loader->dic_name_bundle.contains("res/texts"));
    // The bundle itself is unloaded, not just dropped from the loader's records: 13 - 1 = 12
    // remain.
    EXPECT_EQ(AssetBundle::allLoaded().size(), 12u);
}

TEST_F(LoaderTest, ContentUpdateLoadChoosesTheFileByHashAndChecksTheServerCrc) {
    const fs::path folder = copyOfStreaming();
    platform::files::setStreamingAssetsPath(folder);
    const fs::path previousPersistent = platform::files::persistentDataPath();
    // Inside the scratch copy, so TearDown deletes it too; the previous path is put back at the
    // end of the test.
    platform::files::setPersistentDataPath(folder / "persistent");
    const auto manifest = platform::assets::BundleManifest::parse(*platform::files::readText(folder / "bundles.manifest"), "m");
    const auto crcs = platform::assets::CrcList::parse(*platform::files::readText(folder / "crc.txt"), "c");
    ASSERT_TRUE(manifest && crcs);
    EXPECT_EQ(manifest->hashes.size(), 13u);
    loader->SetPlatform("Android");
    // Shipped and server lists start out equal, so each bundle altered below differs from the rest
    // in one way only.
    loader->dic_streaming_ab_hash = manifest->hashes;
    loader->dic_server_ab_hash = manifest->hashes;
    loader->dic_server_ab_crc = crcs->crcs;
    // "font": the server has a newer hash, and the persistent copy holds it.
    loader->dic_server_ab_hash["font"] = platform::assets::Hash128::of(std::vector<std::uint8_t>{1});
    fs::create_directories(fs::path(loader->persistentPlatformPath));
    fs::copy_file(folder / "font", loader->persistentFile("font"), fs::copy_options::overwrite_existing);
    // "audio": the server's CRC differs, so the shipped file is refused and queued for download.
    loader->dic_server_ab_crc["audio"] += 1;
    // "res/textures": unknown to the server.
    loader->dic_server_ab_hash.erase("res/textures");
    // The login scene's driver on the main camera, with its updater's list.
    struct Driver : LoginSceneDriverBase {
        std::vector<std::string> list;
        // The loader reaches the download queue through this call, so the test can read what was
        // queued straight from `list`.
        std::vector<std::string>* UpdaterBundleNames() override { return &list; }
    };
    platform::SceneObject* camera = platform::SceneObject::create("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<platform::Camera>();
    const std::vector<std::string>& queued = camera->addComponent<Driver>()->list;

    platform::LogCapture log;
    EXPECT_EQ(run(loader->LoadAllAssetsAsync()).back(), 13);
    EXPECT_TRUE(log.contains("has no bundle,name is res/textures"));
    EXPECT_TRUE(log.contains("bundle audio is not load"));
    // Only the bundle with the wrong CRC is queued; the one unknown to the server is skipped and
    // not asked for.
    EXPECT_EQ(queued, std::vector<std::string>{"audio"});
    // 13 less "audio" and "res/textures".
    EXPECT_EQ(loader->dic_name_bundle.size(), 11u);
    ASSERT_TRUE(loader->AB_fonts);
    EXPECT_EQ(fs::path(loader->AB_fonts->origin()), loader->persistentFile("font"));
    EXPECT_EQ(fs::path(loader->AB_texts->origin()), folder / "res/texts");
    platform::files::setPersistentDataPath(previousPersistent);
}

TEST_F(LoaderTest, HeroBundlesAreCachedAndFailuresAreNot) {
    const fs::path folder = copyOfStreaming();
    fs::create_directories(folder / "hero/skin/spear");  // skins 7 and 8 are not shipped
    // The content does not matter here, so any valid bundle file can stand under the skin's path.
    fs::copy_file(folder / "res/textures", folder / "hero/skin/spear/7");
    platform::files::setStreamingAssetsPath(folder);
    const AssetBundlePtr first = loader->LoadHeroBundle("hero/skin/spear/7");
    ASSERT_TRUE(first);
    EXPECT_EQ(loader->LoadHeroBundle("hero/skin/spear/7"), first);
    EXPECT_EQ(AssetBundle::allLoaded().size(), 1u);  // loaded once
    platform::LogCapture log;
    EXPECT_FALSE(loader->LoadHeroBundle("hero/skin/spear/8"));
    // With no record of the failure, a later call is free to try the file again.
    EXPECT_FALSE(loader->dic_hero_bundle.contains("hero/skin/spear/8"));
    loader->ClearHeroBundle();
    EXPECT_TRUE(loader->dic_hero_bundle.empty());
    // Clearing unloads the bundle even though `first` still refers to it.
    EXPECT_TRUE(AssetBundle::allLoaded().empty());
}

TEST_F(LoaderTest, PrefabAccessors) {
    loader->ParticleSceneLoadBundle("res/prefabs");
    platform::SceneObject* parent = platform::SceneObject::create("Parent");
    // Away from the origin, so a local position of zero shows as a world x of 5; a prefab put at
    // the world's zero would give 0.
    parent->transform().setPosition({5.0f, 0.0f, 0.0f});
    platform::SceneObject* head = loader->GetPrefabPosZero("Head_Spear_1", &parent->transform());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->name(), "Head_Spear_1");
    EXPECT_EQ(head->transform().parent(), &parent->transform());
    EXPECT_EQ(head->transform().position().x, 5.0f);
    EXPECT_FALSE(loader->GetPrefab("Missing"));
    platform::LogCapture log;
    EXPECT_FALSE(loader->GetPrefab("Missing", &parent->transform(), false));
    EXPECT_TRUE(log.contains("no prefabMissing"));
}
