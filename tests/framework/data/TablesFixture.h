#pragma once
// Points the loader's "res/texts" at the built bundle, or at a bundle of given tables, and gives the
// test its own preferences (the language).
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/PlayerPrefsManager.h"
#include "platform/assets/AssetBundle.h"
#include "platform/core/Files.h"
#include "support/GameFixture.h"
#include "support/PreferencesFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

class TablesTest : public GameTest {
protected:
    static void useBuiltTables() { ASSERT_TRUE(loadBundle("res/texts")); }

    static void useTables(const std::map<std::string, std::string>& tables) {
        std::vector<platform::assets::AssetEntry> assets;
        for (const auto& [name, text] : tables)
            assets.push_back({name, platform::assets::AssetKind::Text, {text.begin(), text.end()}});
        AssetBundleLoader::Instance()->AB_texts =
            platform::assets::AssetBundle::loadFromMemory(platform::assets::writeBundle(assets), "test tables");
    }

    static void setLanguage(int language) { PlayerPrefsManager::SetInt(PlayerPrefsType::language, language); }

    PreferencesFolder prefs;
};
