#pragma once
// Fresh records over the authored tables, preferences and credentials in a temporary folder.
#include "framework/data/AdventureManager.h"
#include "framework/data/HeroStrength.h"
#include "framework/data/LobbySend.h"
#include "framework/data/MailManager.h"
#include "framework/data/PassManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/TableSource.h"
#include "lobby/SkinManager.h"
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
        std::filesystem::remove_all(folder);
        platform::files::setPersistentDataPath(folder);
        platform::CredentialStore::setUseSecretService(false);
        SetTableFolder(std::filesystem::path(CLIENT_SOURCE_DIR) / "content/bundles/res/texts");
        PlayerInfo::ReleaseInstance();
        PassManager::ReleaseInstance();
        SkinManager::ReleaseInstance();
        HeroStrength::ReleaseInstance();
        AdventureManager::ReleaseInstance();
        MailManager::ReleaseInstance();
        SetLobbySender([this](int id, const std::vector<std::uint8_t>& body) { sent.emplace_back(id, body); });
    }
    void TearDown() override {
        SetLobbySender({});
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::vector<std::pair<int, std::vector<std::uint8_t>>> sent;
};
