// The PvE locks and stars, the talent levels they pay for, and the adventure team, as the lobby and
// the end of battle use them.
#include "battle/modes/PveProgress.h"
#include "framework/core/PlayerPrefsManager.h"
#include "support/GameFixture.h"
#include "support/PreferencesFolder.h"

#include <gtest/gtest.h>

namespace {

// Drives the PvE progress functions on the shared BattlePlayersInfo, whose locks and talents are
// kept as texts of one digit per entry. The lock digits add up to the stars, and the stars pay for
// talent levels. Get_All_Hero_Locks takes the locks from its argument but the talents from the
// preference, so the preference has to be written before it is called. The calls after it work on
// what it left in the shared object.
class PveProgressTest : public GameTest {
protected:
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    PreferencesFolder prefs;
    // A player with `stars` stars (the first heroes' locks) and `talents` levels allocated.
    void player(int stars, const std::string& talents) {
        std::string locks(15, '0');
        // One digit takes at most 5 stars, so 12 stars become 5, 5, 2 and then zeros. Fifteen
        // digits hold 75 stars; a larger number would lose the rest.
        for (int i = 0; i < 15 && stars > 0; ++i, stars -= 5) locks[std::size_t(i)] = char('0' + std::min(stars, 5));
        PlayerPrefsManager::SetString(PlayerPrefsType::Pve_add_point, talents);
        PveProgress::Get_All_Hero_Locks(bpi, locks);
    }
};

// One change to a talent: `num` is the step and `lv` the level before it. `tip` is the text a
// refusal gives, empty when the change is legal.
struct TipCase {
    int stars;
    std::string talents;
    int num, lv;
    bool legal;
    std::string tip;
};

TEST_F(PveProgressTest, TalentChangesAreCappedByTheStars) {
    // A free star is not enough: with 19 stars and 2 spent, level 3 is still refused, because it
    // needs the 20 stars of the third difficulty. With 50 stars all spent on level 5 talents, the
    // tip about the maximum wins over the one about missing stars. Lowering a level is legal with
    // no star left. The last row passes level 3 while the text holds only zeros, so the level
    // judged is the argument.
    const TipCase cases[] = {
        {9, "100000000000000", 1, 1, false, "请解锁挑战模式2"},
        {9, "000000000000000", 1, 0, true, ""},
        {19, "200000000000000", 1, 2, false, "请解锁挑战模式3"},
        {50, "555555555500000", 1, 5, false, "已达到最高"},
        {12, "111111111111000", 1, 0, false, "没有额外星数"},
        {12, "111111111111000", -1, 1, true, ""},
        {35, "000000000000000", 1, 3, true, ""},
    };
    for (const TipCase& c : cases) {
        player(c.stars, c.talents);
        ASSERT_EQ(bpi.pve_points, c.stars);
        std::string tip;
        EXPECT_EQ(PveProgress::IsAddPointLegal(bpi, c.num, c.lv, tip), c.legal) << c.stars << " " << c.talents;
        EXPECT_EQ(tip, c.tip) << c.stars << " " << c.talents;
    }
}

TEST_F(PveProgressTest, AWonDifficultyRaisesTheLockOnce) {
    PveProgress::Get_All_Hero_Locks(bpi, "020000000000000");
    EXPECT_EQ(bpi.pve_points, 2);
    // True means the lock went up. Difficulty 3 replaces the 2 stored for this hero, so the total
    // grows by the difference, from 2 to 3, and not by 3.
    EXPECT_TRUE(PveProgress::Save_All_Hero_Locks(bpi, UnitName(1), 3));
    EXPECT_EQ(bpi.hero_locks[1], 3);
    EXPECT_EQ(bpi.pve_points, 3);
    EXPECT_EQ(bpi.pve_hero_lock_string, "030000000000000");
    // The lock keeps the highest difficulty won, so a later win at 1 must not lower it, and 0
    // changes nothing either.
    EXPECT_FALSE(PveProgress::Save_All_Hero_Locks(bpi, UnitName(1), 1));
    EXPECT_FALSE(PveProgress::Save_All_Hero_Locks(bpi, UnitName(1), 0));
    EXPECT_EQ(bpi.pve_hero_lock_string, "030000000000000");
}

TEST_F(PveProgressTest, LoginTextsThatDoNotFitAreCleared) {
    struct Case {
        std::string stored, server;
        int stars, talentSum;
        std::string talents, storedAfter;
    };
    // A talent text that is too short, or a lock text with a letter in it, also empties the stored
    // talents. The fourth row is the one that fits: 3 levels against 15 stars, kept in memory and
    // in the preference.
    const Case cases[] = {
        // A server text of 14 characters: every lock 0, the talent text cleared everywhere.
        {"000000000000000", "00000000000000", 0, 0, "000000000000000", ""},
        // More talent levels than stars: back to 0 in memory, the preference untouched.
        {"555500000000000", "555000000000000", 15, 0, "000000000000000", "555500000000000"},
        {"11", "555000000000000", 15, 0, "000000000000000", ""},
        {"120000000000000", "555000000000000", 15, 3, "120000000000000", "120000000000000"},
        {"000000000000000", "5x5000000000000", 0, 0, "000000000000000", ""},
    };
    for (const Case& c : cases) {
        PlayerPrefsManager::SetString(PlayerPrefsType::Pve_add_point, c.stored);
        PveProgress::Get_All_Hero_Locks(bpi, c.server);
        EXPECT_EQ(bpi.pve_points, c.stars) << c.server;
        EXPECT_EQ(bpi.add_points, c.talentSum) << c.stored;
        EXPECT_EQ(bpi.pve_add_point_string, c.talents) << c.stored;
        // The default "-" tells a text stored as empty from an entry that is missing, which would
        // come back as "-".
        EXPECT_EQ(PlayerPrefsManager::GetString(PlayerPrefsType::Pve_add_point, "-"), c.storedAfter) << c.stored;
        EXPECT_EQ(bpi.pve_hero_lock_string.size(), 15u);
    }
}

TEST_F(PveProgressTest, TalentLevelsAreStoredAsFifteenDigits) {
    player(20, "000000000000000");
    PveProgress::Save_PVE_Point(bpi, ePvePoint::PvePoint_Tower, 3);
    PveProgress::Save_PVE_Point(bpi, ePvePoint::PvePoint_HP, 2);
    PveProgress::Save_PVE_Point(bpi, ePvePoint::PvePoint_HP, 9);  // not a level: ignored
    // HP is the first digit and Tower the last, and the sum is 2 + 3 = 5. The refused 9 leaves the
    // earlier 2 in place.
    EXPECT_EQ(bpi.pve_add_point_string, "200000000000003");
    EXPECT_EQ(bpi.add_points, 5);
    EXPECT_EQ(PlayerPrefsManager::GetString(PlayerPrefsType::Pve_add_point, ""), "200000000000003");
}

TEST_F(PveProgressTest, LocksOfTheDifficulties) {
    EXPECT_EQ(PveProgress::GetPVELockReq(bpi, GameMode::PVE_1), 0);
    EXPECT_EQ(PveProgress::GetPVELockReq(bpi, GameMode::PVE_3), 20);
    EXPECT_EQ(PveProgress::GetPVELockReq(bpi, GameMode::PVE_5), 50);
    // Solo has no star lock and answers 0, the same as the first PvE difficulty.
    EXPECT_EQ(PveProgress::GetPVELockReq(bpi, GameMode::Solo), 0);
    EXPECT_EQ(PveProgress::LockText(35), "获得35星解锁该难度。");
}

TEST_F(PveProgressTest, TheAdventureTeamAndComboRewardsComeFromThePreferences) {
    PveProgress::GetAdventure3Heros(bpi);
    ASSERT_EQ(bpi.ad_heroes.size(), 1u);  // SwordMaster alone by default
    EXPECT_EQ(bpi.ad_heroes[0], UnitName::SwordMaster);
    // Five entries leave three heroes. The x is dropped without ending the reading, so 7 moves up
    // to index 1.
    PlayerPrefsManager::SetString(PlayerPrefsType::adventure_heroes, "3,x,7,99,1");
    PveProgress::GetAdventure3Heros(bpi);
    ASSERT_EQ(bpi.ad_heroes.size(), 3u);
    EXPECT_EQ(PveProgress::GetHero(bpi, 1), UnitName(7));
    // UnitName::count is the answer for no hero, both just past the end and below 0, so callers
    // must check for it before using the result.
    EXPECT_EQ(PveProgress::GetHero(bpi, 3), UnitName::count);
    EXPECT_EQ(PveProgress::GetHero(bpi, -1), UnitName::count);
    PveProgress::GetComboReward(bpi);
    EXPECT_TRUE(bpi.ad_combo_rewards.empty());
    // The stored numbers are values of the reward enum: the second entry, 4, comes back as dmg2.
    PlayerPrefsManager::SetString(PlayerPrefsType::ad_combo_reward, "0,4");
    PveProgress::GetComboReward(bpi);
    ASSERT_EQ(bpi.ad_combo_rewards.size(), 2u);
    EXPECT_EQ(bpi.ad_combo_rewards[1], AD_Combo_Reward::dmg2);
}

} // namespace
