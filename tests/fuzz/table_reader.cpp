// Arbitrary text as every table the game reads and as the localization table: each reader either
// fills its holder or stops with a TableError, never anything worse (the record holders and the item
// table stop with a log line instead).
#include "battle/modes/LevelItems.h"
#include "battle/modes/RoguelikeBuff.h"
#include "framework/data/Equipment.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/data/ATTRSingleton.h"
#include "framework/data/AdventureManager.h"
#include "framework/data/GameModeManager.h"
#include "framework/data/HeadManager.h"
#include "framework/data/HeroAttributeManager.h"
#include "framework/data/HeroInfoManager.h"
#include "framework/data/HeroStrength.h"
#include "framework/data/PassManager.h"
#include "framework/data/PvePointSingleton.h"
#include "framework/data/SensitiveWords.h"
#include "framework/data/TableCatalog.h"
#include "framework/data/TextTable.h"
#include "platform/core/Log.h"

#include <cstdint>

namespace {

// Runs one reader and swallows the two exceptions that count as a clean refusal, TableError and
// std::out_of_range. Any other exception passes through and ends the fuzz run as a crash.
template <class F>
void attempt(F&& read) {
    try {
        read();
    } catch (const tables::TableError&) {
    } catch (const std::out_of_range&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::LogCapture quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<platform::assets::AssetEntry> assets;
    // Every catalog name gets the same input bytes, so whichever table a reader asks for, it
    // parses this input.
    for (const tables::TableCheck& t : tables::catalog())
        assets.push_back({std::string(t.name), platform::assets::AssetKind::Text, {data, data + size}});
    // The readers below that take no text are meant to find their table through this shared
    // loader, so the bundle has to be in place before the first of them runs.
    AssetBundleLoader::Instance()->AB_texts =
        platform::assets::AssetBundle::loadFromMemory(platform::assets::writeBundle(assets), "fuzz");

    // Each reader is a fresh temporary, so its own members carry nothing over from an earlier
    // input.
    attempt([] { (void)ATTRSingleton().GetLanguage(ATTR::HP); });
    attempt([] { (void)PvePointSingleton().GetInfoString(ePvePoint::PvePoint_HP, 1); });
    attempt([] { GameModeManager().LoadCSV(); });
    attempt([] { HeadManager().LoadCSV(); });
    attempt([] { HeroAttributeManager().LoadCSV(); });
    attempt([] { HeroInfoManager().LoadCSV(); });
    // The input serves twice here, as the table in the bundle and as the string to check.
    attempt([&] { (void)SensitiveWords().GetValidString(text); });
    // From here to EquipmentSingleton the calls run outside attempt, so even a TableError from
    // them ends the run.
    HeroStrength strength;
    strength.LoadCSV();
    AdventureManager().LoadTable(text);
    (void)PassManager();
    (void)EquipmentSingleton();
    attempt([&] { RoguelikeBuffSingleton().LoadTable(text); });
    attempt([&] { LevelItemSingleton().LoadTable(text); });
    for (const tables::TableCheck& t : tables::catalog()) attempt([&] { tables::validateTable(t.name, text); });
    attempt([&] { tables::validateLocalization(text); });

    // The loader outlives this call, so the bundle is unloaded while still reachable and the
    // pointer then cleared for the next input.
    AssetBundleLoader::Instance()->AB_texts->unload(true);
    AssetBundleLoader::Instance()->AB_texts = nullptr;
    return 0;
}
