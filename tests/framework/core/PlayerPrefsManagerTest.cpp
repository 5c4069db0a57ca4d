/*
 * Checks how player settings are mapped to keys in the preference store. The name of a type is its
 * key text, and for values that belong to one account the current UID is put in front, so the id
 * set by login() decides which entry the following Set and Get calls reach. The tests also look
 * into Preferences directly, to see the real keys and not just that a value comes back. The name
 * conversions of both enums are covered too, since stored keys are built from them.
 */
#include "framework/core/PlayerPrefsManager.h"

#include "framework/data/PlayerInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "support/PreferencesFolder.h"

#include <gtest/gtest.h>

using platform::Preferences;
using T = PlayerPrefsType;

namespace {

// A fresh store and the player's id back at 0 (no login yet).
struct PlayerPrefsTest : ::testing::Test {
    // GoogleTest builds a new fixture object for each test, so this member is made before SetUp
    // and destroyed after TearDown.
    PreferencesFolder folder;
    void SetUp() override { PlayerInfo::Instance()->UID = 0; }
    void TearDown() override { PlayerInfo::Instance()->UID = 0; }
};

// Only sets the id. The key prefix is worked out at each call of PlayerPrefsManager, so switching
// accounts takes effect at once.
void login(int uid) { PlayerInfo::Instance()->UID = uid; }

} // namespace

// These spellings end up in stored keys, so renaming an enumerator would leave values saved under
// its old name unread. The 34 names cover the numbers 0 to 33; one step outside on either side
// gives an empty text.
TEST(PlayerPrefsType, NamesAreTheKeyTexts) {
    EXPECT_EQ(playerPrefsTypeNames.size(), 34u);
    const struct {
        T type;
        const char* name;
    } cases[] = {
        {T::GameMode_Dock, "GameMode_Dock"}, {T::SelectHero, "SelectHero"},   {T::Music, "Music"},
        {T::GameMode_Wagon, "GameMode_Wagon"}, {T::language, "language"},   {T::LoginPwd, "LoginPwd"},
        {T::Pve_add_point, "Pve_add_point"}, {T::editor_hero_stone, "editor_hero_stone"},
        {T::ad_element_owner, "ad_element_owner"},
    };
    for (const auto& c : cases) EXPECT_EQ(toString(c.type), c.name);
    EXPECT_EQ(static_cast<int>(T::ad_element_owner), 33);
    EXPECT_EQ(toString(static_cast<T>(34)), "");
    EXPECT_EQ(toString(static_cast<T>(-1)), "");
}

TEST(UnitName, NamesRoundTrip) {
    EXPECT_EQ(toString(UnitName::SwordMaster), "SwordMaster");
    EXPECT_EQ(toString(UnitName::Spear), "Spear");
    EXPECT_EQ(toString(UnitName::Fencer), "Fencer");
    EXPECT_EQ(static_cast<int>(UnitName::Fencer), 14);
    EXPECT_EQ(toString(UnitName::count), "count");
    // The bound is inclusive, so the value equal to unitNameCount must also have a name that
    // parses back to it.
    for (int i = 0; i <= unitNameCount; ++i) {
        const auto un = static_cast<UnitName>(i);
        EXPECT_EQ(parseUnitName(toString(un)), un) << i;
    }
    EXPECT_EQ(parseUnitName("spear"), std::nullopt);  // names are spelled exactly
    EXPECT_EQ(parseUnitName(""), std::nullopt);
    EXPECT_EQ(toString(static_cast<UnitName>(16)), "");
}

TEST_F(PlayerPrefsTest, KeysCarryTheIdExactlyWhereTheyBelongToOneAccount) {
    login(8042);
    PlayerPrefsManager::SetInt(T::SelectHero, 10);
    PlayerPrefsManager::SetInt(T::HeroColor, 2);
    PlayerPrefsManager::SetInt(T::Graphic, 1);
    PlayerPrefsManager::SetFloat(T::Music, 0.5f);
    PlayerPrefsManager::SetString(T::adventure_heroes, "1,2,3");
    PlayerPrefsManager::SetString(T::LoginAccount, "13800000000");
    // The last argument overrides the choice made by type: true puts the id in front, giving
    // 8042NickName, and false leaves it out, giving plain ad_combo_reward.
    PlayerPrefsManager::SetString(T::NickName, "nick", true);
    PlayerPrefsManager::SetString(T::ad_combo_reward, "4", false);
    PlayerPrefsManager::SetHeroSkin(UnitName::Spear, 2, 1);

    // Both spellings of some keys are listed, because a value written with and without the id
    // would pass a test for presence alone.
    const struct {
        const char* key;
        bool present;
    } keys[] = {
        {"8042SelectHero", true}, {"SelectHero", false},   {"8042HeroColor", true},
        {"Graphic", true},        {"8042Graphic", false},  {"Music", true},
        {"8042adventure_heroes", true}, {"LoginAccount", true}, {"8042NickName", true},
        {"NickName", false},      {"ad_combo_reward", true}, {"8042Spear", true},
    };
    for (const auto& k : keys) EXPECT_EQ(Preferences::hasKey(k.key), k.present) << k.key;
    // SetHeroSkin joins its two numbers with an underscore, here 2 and 1, under the id followed by
    // the hero's name.
    EXPECT_EQ(Preferences::getString("8042Spear"), "2_1");
    EXPECT_EQ(Preferences::getInt("8042SelectHero"), 10);
}

TEST_F(PlayerPrefsTest, TwoAccountsKeepTheirOwnChoicesAndShareTheSettings) {
    login(1);
    PlayerPrefsManager::SetInt(T::SelectHero, 3);
    PlayerPrefsManager::SetString(T::adventure_heroes, "3,4");
    PlayerPrefsManager::SetString(T::Pve_add_point, "111111111111111");
    PlayerPrefsManager::SetHeroSkin(UnitName::Hulk, 1, 0);
    PlayerPrefsManager::SetFloat(T::Sound, 0.25f);
    PlayerPrefsManager::SetInt(T::language, 4);
    PlayerPrefsManager::SetInt(T::OverlapTransparent, 1);

    // Account 2 has written nothing yet, so its own values answer the defaults passed in, while
    // sound, language and transparency come from the entries account 1 wrote.
    login(2);
    EXPECT_EQ(PlayerPrefsManager::GetInt(T::SelectHero, 0), 0);
    EXPECT_EQ(PlayerPrefsManager::GetString(T::adventure_heroes, "0"), "0");
    EXPECT_EQ(PlayerPrefsManager::GetString(T::Pve_add_point, ""), "");
    EXPECT_EQ(PlayerPrefsManager::GetHeroSkin(UnitName::Hulk), "0_0");
    EXPECT_EQ(PlayerPrefsManager::GetFloat(T::Sound, 1.0f), 0.25f);
    EXPECT_EQ(PlayerPrefsManager::GetInt(T::language, 0), 4);
    EXPECT_EQ(PlayerPrefsManager::GetInt(T::OverlapTransparent, 0), 1);
    // Goes to 2SelectHero and leaves the 3 in 1SelectHero alone, as the reads after the reload
    // confirm.
    PlayerPrefsManager::SetInt(T::SelectHero, 9);

    Preferences::reload();  // and both survive a restart
    login(1);
    EXPECT_EQ(PlayerPrefsManager::GetInt(T::SelectHero, 0), 3);
    EXPECT_EQ(PlayerPrefsManager::GetString(T::adventure_heroes, "0"), "3,4");
    EXPECT_EQ(PlayerPrefsManager::GetHeroSkin(UnitName::Hulk), "1_0");
    login(2);
    EXPECT_EQ(PlayerPrefsManager::GetInt(T::SelectHero, 0), 9);
}

// The caller's default comes back when a key is absent. GetHeroSkin takes no default and answers
// "0_0" itself.
TEST_F(PlayerPrefsTest, FreshInstallAnswersTheDefaults) {
    EXPECT_EQ(PlayerPrefsManager::GetInt(T::LoginMethod, -1), -1);
    EXPECT_EQ(PlayerPrefsManager::GetString(T::LoginAccount, "0"), "0");
    EXPECT_EQ(PlayerPrefsManager::GetFloat(T::Music, 1.0f), 1.0f);
    EXPECT_EQ(PlayerPrefsManager::GetHeroSkin(UnitName::SwordMaster), "0_0");
    PlayerPrefsManager::SetInt(T::SelectHero, 5);  // before any login the id is 0
    EXPECT_TRUE(Preferences::hasKey("0SelectHero"));
}

TEST_F(PlayerPrefsTest, TwoAndThreeArgumentFormsShareOneKey) {
    login(77);
    PlayerPrefsManager::SetString(T::ad_equip_owner, "1,-1,3", true);
    EXPECT_EQ(PlayerPrefsManager::GetString(T::ad_equip_owner, ""), "1,-1,3");
    EXPECT_EQ(PlayerPrefsManager::GetString(T::ad_equip_owner, "", true), "1,-1,3");
    // Without the id the key is plain ad_equip_owner, which was never written, so the default
    // comes back with no other sign. Reader and writer must agree on the flag.
    EXPECT_EQ(PlayerPrefsManager::GetString(T::ad_equip_owner, "none", false), "none");

    // LoginAccount is the opposite case: its two-argument form leaves the id out, so asking with
    // true looks for 77LoginAccount and finds nothing.
    PlayerPrefsManager::SetString(T::LoginAccount, "abc");
    EXPECT_EQ(PlayerPrefsManager::GetString(T::LoginAccount, "0", false), "abc");
    EXPECT_EQ(PlayerPrefsManager::GetString(T::LoginAccount, "0", true), "0");
}

TEST_F(PlayerPrefsTest, PasswordIsNeverStored) {
    // Has to exist before the writes so that it catches the lines they log.
    platform::LogCapture log;
    PlayerPrefsManager::SetString(T::LoginPwd, "secret");
    PlayerPrefsManager::SetString(T::LoginPwd, "secret", true);
    // Both key forms are checked, since the two writes above would have used different ones; the
    // id is 0 here. The log line names the type but must not contain the value.
    EXPECT_FALSE(Preferences::hasKey("LoginPwd"));
    EXPECT_FALSE(Preferences::hasKey("0LoginPwd"));
    EXPECT_EQ(PlayerPrefsManager::GetString(T::LoginPwd, ""), "");
    EXPECT_TRUE(log.contains("LoginPwd not written"));
    EXPECT_FALSE(log.contains("secret"));
}
