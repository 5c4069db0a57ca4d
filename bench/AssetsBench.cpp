// Loading the thirteen shipped bundles, and reading every table the game reads from them.
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/LocalizationManager.h"
#include "framework/data/ATTRSingleton.h"
#include "framework/data/GameModeManager.h"
#include "framework/data/HeadManager.h"
#include "framework/data/HeroAttributeManager.h"
#include "framework/data/HeroInfoManager.h"
#include "framework/data/PvePointSingleton.h"
#include "framework/data/SensitiveWords.h"
#include "platform/core/Files.h"

#include <benchmark/benchmark.h>

namespace {

// Both benchmarks call this before using the loader, so they read the bundles of the build tree
// wherever they are started from.
void useBuiltStreamingAssets() {
    platform::files::setStreamingAssetsPath(std::filesystem::path(CLIENT_BINARY_DIR) / "StreamingAssets");
}

// The measured time covers loading and unloading together. Unloading belongs in the loop because
// each pass has to start without the bundles of the one before.
void BM_LoadAllThirteenBundles(benchmark::State& state) {
    useBuiltStreamingAssets();
    AssetBundleLoader* loader = AssetBundleLoader::Instance();
    for (auto _ : state) {
        loader->ParticleSceneLoadAllAssets();
        benchmark::DoNotOptimize(loader->dic_name_bundle.size());
        loader->UnloadMyBundles();
    }
}
BENCHMARK(BM_LoadAllThirteenBundles)->Unit(benchmark::kMillisecond);

// The text bundle is loaded once, ahead of the loop, so the figure leaves out bundle loading.
void BM_ReadEveryTable(benchmark::State& state) {
    useBuiltStreamingAssets();
    AssetBundleLoader* loader = AssetBundleLoader::Instance();
    loader->ParticleSceneLoadBundle("res/texts");
    for (auto _ : state) {
        // The managers are locals, so each pass fills new ones, and their destruction is timed as
        // well.
        ATTRSingleton attr;
        PvePointSingleton points;
        GameModeManager modes;
        modes.LoadCSV();
        HeadManager heads;
        heads.LoadCSV();
        HeroAttributeManager attributes;
        attributes.LoadCSV();
        HeroInfoManager heroes;
        heroes.LoadCSV();
        SensitiveWords words;
        words.InitWords();
        // Localization is held statically rather than in a local, so it is reset before each
        // InitLanguage.
        LocalizationManager::Reset();
        LocalizationManager::InitLanguage();
        benchmark::DoNotOptimize(attr.dic_attr_lang.size() + heroes.dic_uname_heroinfo.size());
    }
    loader->UnloadMyBundles();
}
BENCHMARK(BM_ReadEveryTable)->Unit(benchmark::kMicrosecond);

} // namespace
