/*
 * Checks the login request as bytes, the experience steps, and the store that keeps the password.
 * The login tests fill the player record, call LoginServer and compare what the fixture's sender
 * recorded in sent. The same login is then followed to its other traces: preferences, log lines
 * and files on disk. The last test uses no fixture, so it sets the data path and the store's
 * backend itself.
 */
#include "RecordsFixture.h"

#include "framework/core/PlayerPrefsManager.h"
#include "platform/core/Log.h"
#include "support/TempFolder.h"

#include <sys/stat.h>

// The capture is made before login, so lines logged while the request is built are searched too.
TEST_F(RecordsTest, LoginRequestCarriesTheBodyAndKeepsThePasswordOutOfPreferencesAndLog) {
    platform::LogCapture capture;
    login(LoginMethod::email, "a@b", "密1", "1.2", "7");
    EXPECT_EQ(connects, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 10008);
    // Numbers are four bytes, low byte first, and each text follows its byte count. The password
    // shows that bytes are counted, not characters: three for the first character plus one for the
    // digit make 4.
    const std::vector<std::uint8_t> expected = {
        0, 0, 0, 0,                              // reserved
        3, 0, 0, 0, '1', '.', '2',               // app version
        1, 0, 0, 0, '7',                         // resource version
        1, 0, 0, 0,                              // login method: email
        3, 0, 0, 0, 'a', '@', 'b',               // account
        4, 0, 0, 0, 0xE5, 0xAF, 0x86, '1',       // password, UTF-8
    };
    EXPECT_EQ(sent[0].second, expected);
    for (const std::string& line : capture.lines()) EXPECT_EQ(line.find("密1"), std::string::npos) << line;

    // The fallbacks differ from the stored values, so a missing key shows. For the password the
    // fallback must come back, which proves that nothing was written under that key.
    EXPECT_EQ(PlayerPrefsManager::GetInt(PlayerPrefsType::LoginMethod, -5), 1);
    EXPECT_EQ(PlayerPrefsManager::GetString(PlayerPrefsType::LoginAccount, ""), "a@b");
    EXPECT_EQ(PlayerPrefsManager::GetString(PlayerPrefsType::LoginPwd, "none"), "none");
    EXPECT_EQ(platform::CredentialStore::load("LoginPwd"), "密1");

    // Nothing on disk holds the password in the clear, and the store files are the user's only.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const auto bytes = platform::files::readText(entry.path()).value_or("");
        EXPECT_EQ(bytes.find("密1"), std::string::npos) << entry.path();
        if (entry.path().filename().string().starts_with("credentials")) {
            struct stat st {};
            ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
            // st_mode also holds the file type, so the mask leaves just the permission bits.
            EXPECT_EQ(st.st_mode & 0777, 0600u) << entry.path();
        }
    }
}

TEST_F(RecordsTest, EmptyAccountAndPasswordStillSendWithZeroCounts) {
    PlayerInfo::Instance()->LoginServer();
    ASSERT_EQ(sent.size(), 1u);
    // The four 0xFF bytes are the login method, -1 when none was chosen. The versions, account and
    // password shrink to a zero count with no bytes after it.
    EXPECT_EQ(sent[0].second, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                                          0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(RecordsTest, ExperienceNeedsAndPreviousValues) {
    PlayerInfo& p = *PlayerInfo::Instance();
    p.lv = 37;
    // Level 0 stands for the player's own level, here 37, hence 800. The others fit 500 plus 100
    // per full ten levels, capped at 1000 from level 50.
    const std::pair<int, float> cases[] = {{0, 800.0f}, {9, 500.0f}, {10, 600.0f}, {29, 700.0f},
                                           {49, 900.0f}, {50, 1000.0f}, {80, 1000.0f}, {-3, 500.0f}};
    for (auto [lv, need] : cases) EXPECT_EQ(p.GetExpNeed(lv), need) << lv;
    p.lv = 12;
    p.rank = 1450;
    p.SetPrevious();
    EXPECT_EQ(p.prev_lv, 12.0f);
    EXPECT_EQ(p.prev_rank, 1450.0f);
}

TEST(CredentialStoreTest, DamagedFileIsReportedAndReplacedOnTheNextStore) {
    const TempFolder temp("credentials-damaged");
    const std::filesystem::path& folder = temp.path;
    platform::files::setPersistentDataPath(folder);
    platform::CredentialStore::setUseSecretService(false);
    ASSERT_TRUE(platform::CredentialStore::store("LoginPwd", "x"));
    ASSERT_TRUE(platform::CredentialStore::store("Other", "y"));
    EXPECT_EQ(platform::CredentialStore::load("Other"), "y");
    ASSERT_TRUE(platform::CredentialStore::erase("Other"));
    EXPECT_EQ(platform::CredentialStore::load("Other"), std::nullopt);
    EXPECT_EQ(platform::CredentialStore::load("LoginPwd"), "x");
    auto bytes = platform::files::readBytes(folder / "credentials.bin").value();
    // One flipped bit must make load return nothing instead of altered text.
    bytes.back() ^= 0x01;  // tampered: the tag no longer matches
    platform::files::writeAtomically(folder / "credentials.bin", std::string(bytes.begin(), bytes.end()));
    platform::LogCapture capture;
    EXPECT_EQ(platform::CredentialStore::load("LoginPwd"), std::nullopt);
    EXPECT_TRUE(capture.contains("credential file damaged"));
    EXPECT_TRUE(platform::CredentialStore::store("LoginPwd", "z"));
    EXPECT_EQ(platform::CredentialStore::load("LoginPwd"), "z");
}
