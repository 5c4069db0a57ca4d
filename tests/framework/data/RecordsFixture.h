/*
 * Gives the record tests a lobby connection that never leaves the process. SetUp installs a sender
 * that appends message id and body to sent, and a connector that counts calls in connects. A test
 * drives a singleton, or calls login to fill the player and version records and send, then reads
 * those two members. TearDown takes the hooks out before the base class cleans up.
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

#include "support/GameFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

class RecordsTest : public GameTest {
protected:
    void SetUp() override {
        platform::files::setPersistentDataPath(folder);
        platform::CredentialStore::setUseSecretService(false);
        ASSERT_TRUE(loadBundle("res/texts"));
        SetLobbySender([this](int id, const std::vector<std::uint8_t>& body) { sent.emplace_back(id, body); });
        SetLobbyConnector([this] { ++connects; });
    }
    void TearDown() override {
        // Both hooks captured this, so they must be gone before the fixture is destroyed.
        SetLobbySender({});
        SetLobbyConnector({});
        GameTest::TearDown();
    }
    // Sends the login request for what the player typed, from a client of the given versions.
    static void login(LoginMethod method, const std::string& account, const std::string& pwd,
                      const std::string& appVer, const std::string& resVer) {
        PlayerInfo& p = *PlayerInfo::Instance();
        p.loginMethod = method;
        p.account = account;
        p.pwd = pwd;
        BattlePlayersInfo::Instance()->localAppVer = appVer;
        BattlePlayersInfo::Instance()->resVer = resVer;
        p.LoginServer();
    }
    TempFolder temp{"records"};
    // A reference into temp, which must therefore stay declared above it: members are initialised
    // in declaration order.
    const std::filesystem::path& folder = temp.path;
    std::vector<std::pair<int, std::vector<std::uint8_t>>> sent;
    int connects = 0;
};
