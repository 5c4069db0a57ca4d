/*
 * Gives each test its own folder, a newly loaded text bundle and record singletons that are built
 * again on first use. Setup sets the paths before it loads the bundle, then drops the old records
 * and replaces the lobby's sender and connector with lambdas that only note the calls. A test acts
 * on the records and afterwards inspects what was noted. Teardown detaches those lambdas before
 * the fixture object goes, then unloads the bundles and deletes the folder.
 */
#pragma once
// Fresh records over the built tables of "res/texts", preferences and credentials in a temporary folder.
#include "battle/BattlePlayersInfo.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/data/AdventureManager.h"
#include "framework/data/HeroStrength.h"
#include "framework/data/LobbySend.h"
#include "framework/data/MailManager.h"
#include "framework/data/PassManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/SkinManager.h"
#include "platform/assets/AssetBundle.h"
#include "platform/core/Files.h"
#include "platform/secrets/CredentialStore.h"

#include <gtest/gtest.h>

#include <filesystem>

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("records-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The name repeats when a test is run again with the same seed, so files left by an
        // interrupted run are cleared first.
        std::filesystem::remove_all(folder);
        platform::files::setPersistentDataPath(folder);
        platform::CredentialStore::setUseSecretService(false);
        platform::files::setStreamingAssetsPath(std::filesystem::path(CLIENT_BINARY_DIR) / "StreamingAssets");
        AssetBundleLoader::ReleaseInstance();
        platform::assets::AssetBundle::unloadAllAssetBundles(true);
        ASSERT_TRUE(AssetBundleLoader::Instance()->ParticleSceneLoadBundle("res/texts"));
        // These singletons outlive a test. A record type added to the tests belongs in this list,
        // or its values leak from one test into the next.
        PlayerInfo::ReleaseInstance();
        BattlePlayersInfo::ReleaseInstance();
        PassManager::ReleaseInstance();
        SkinManager::ReleaseInstance();
        HeroStrength::ReleaseInstance();
        EquipmentSingleton::ReleaseInstance();
        AdventureManager::ReleaseInstance();
        MailManager::ReleaseInstance();
        SetLobbySender([this](int id, const std::vector<std::uint8_t>& body) { sent.emplace_back(id, body); });
        SetLobbyConnector([this] { ++connects; });
    }
    void TearDown() override {
        // Both lambdas hold this fixture's address, and a call after its destruction would write
        // to freed memory.
        SetLobbySender({});
        SetLobbyConnector({});
        AssetBundleLoader::ReleaseInstance();
        platform::assets::AssetBundle::unloadAllAssetBundles(true);
        std::filesystem::remove_all(folder);
    }
    // Sends the login request for what the player typed, from a client of the given versions.
    static void login(LoginMethod method, const std::string& account, const std::string& pwd,
                      const std::string& appVer, const std::string& resVer) {
        // LoginServer takes no arguments, so the typed values and both versions are put into the
        // singletons before the call.
        PlayerInfo& p = *PlayerInfo::Instance();
        p.loginMethod = method;
        p.account = account;
        p.pwd = pwd;
        BattlePlayersInfo::Instance()->localAppVer = appVer;
        BattlePlayersInfo::Instance()->resVer = resVer;
        p.LoginServer();
    }
    std::filesystem::path folder;
    // Message ids with their bodies, in the order they were sent.
    std::vector<std::pair<int, std::vector<std::uint8_t>>> sent;
    int connects = 0;
};
