/*
 * Checks how the player's records turn owned items, chosen portraits and carriers into bonuses,
 * enum values and saved strings. Each test works on the singletons that the fixture has just
 * released, changes their public maps or the stored preferences directly, then calls the method
 * that reads them. The carrier tests set a UID before they touch preferences. Across them the
 * enum's count value stands for nobody, and input that can't be used leads to that value or leaves
 * the old one in place.
 */
#include "RecordsFixture.h"

#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/HeadManager.h"
#include "platform/core/Log.h"

TEST_F(RecordsTest, OwnedCollectiblesWithAStrengthRowAddTheirFractions) {
    // The fixture does not release HeadManager, so this test does so at both ends; otherwise the
    // own flags set below would carry over into later tests.
    HeadManager::ReleaseInstance();
    HeadManager& heads = *HeadManager::Instance();
    heads.LoadCSV();
    HeroStrength& hs = *HeroStrength::Instance();
    hs.LoadCSV();
    EXPECT_EQ(hs.GetCollectionStrength().all_per, 0.0f);  // nothing owned
    heads.dic_emoji.at(eEmoji::Emoji_Spear_1).own = 1;
    heads.dic_head.at(eHeadName::Head_Spear_1).own = 1;
    heads.dic_frame.at(eHeadFrameName::Head_Frame_Spear_1).own = 1;
    heads.dic_bg.at(eBarBg::Bg_Bar_Spear_1).own = 1;
    heads.dic_head.at(eHeadName::Head_Boxer_1).own = 1;  // no strength row: adds nothing
    heads.dic_emoji.at(eEmoji::Emoji_Boxer_1).own = 0;
    // Four owned items with a strength row, one of each kind, add up to 0.04. The owned boxer head
    // would show up here if a missing row counted for anything.
    const sStrength s = hs.GetCollectionStrength();
    EXPECT_FLOAT_EQ(s.all_per, 0.04f);
    EXPECT_EQ(s.hp, 0);  // flat values of collectibles are never used
    HeadManager::ReleaseInstance();
}

TEST_F(RecordsTest, PortraitChoicesOutOfRangeAreIgnored) {
    PlayerInfo& p = *PlayerInfo::Instance();
    EXPECT_TRUE(p.SetHead(17));
    EXPECT_EQ(p.head, eHeadName::Head_Boxer_1);
    platform::LogCapture capture;
    // The count value is one past the last portrait, so it is the nearest wrong number above the
    // range, as -1 is below it.
    for (int bad : {-1, int(eHeadName::count), 1000}) EXPECT_FALSE(p.SetHead(bad)) << bad;
    EXPECT_EQ(p.head, eHeadName::Head_Boxer_1);
    EXPECT_TRUE(capture.contains("portrait 1000 out of range"));
    EXPECT_FALSE(p.SetHeadFrame(int(eHeadFrameName::count)));
    EXPECT_TRUE(p.SetHeadFrame(3));
    EXPECT_EQ(p.headFrame, eHeadFrameName::Head_Frame_Sickle_1);
    EXPECT_FALSE(p.SetBarBg(-2));
    // The refused call leaves the new record's default background untouched.
    EXPECT_EQ(p.bar_bg, eBarBg::Bg_Bar_None);
}

TEST_F(RecordsTest, EquipmentCarriersAreSavedWithNobodyAsMinusOneButTheFirstAs15) {
    PlayerInfo::Instance()->UID = 77;
    HeroStrength& hs = *HeroStrength::Instance();
    // Fills ids 0 to 49 with nobody, so the saved list has a known length and id 60 is in neither
    // map.
    for (int i = 0; i < 50; ++i) hs.dic_attack_equip_owner[i] = UnitName::count;
    hs.dic_defend_equip_owner[3] = UnitName::Hulk;  // not consulted: the attack map holds 3 first
    hs.ChangeOwner(2, UnitName::Spear);
    EXPECT_EQ(hs.GetEquipOwner(2), UnitName::Spear);
    EXPECT_EQ(hs.GetEquipOwner(3), UnitName::count);
    EXPECT_EQ(hs.GetEquipOwner(60), UnitName::count);
    EXPECT_FALSE(hs.RemoveEquip(0));  // carried by nobody
    hs.SetEqOwnerString();
    // Entries follow the ids: 15 for id 0 without a carrier, -1 for id 1, and 10 for id 2, which
    // Spear carries.
    std::string want = "15,-1,10";
    for (int i = 3; i < 50; ++i) want += ",-1";
    EXPECT_EQ(PlayerPrefsManager::GetString(PlayerPrefsType::ad_equip_owner, "", true), want);
    EXPECT_TRUE(hs.RemoveEquip(2));
    EXPECT_EQ(hs.GetEquipOwner(2), UnitName::count);
    // Removal reports true only when there was a carrier, so repeating it gives false.
    EXPECT_FALSE(hs.RemoveEquip(2));
}

TEST_F(RecordsTest, ElementOwnersReadFiveStoredPairsOrNobody) {
    PlayerInfo::Instance()->UID = 78;
    HeroStrength& hs = *HeroStrength::Instance();
    // A stored pair is a hero number and a text. In the third case pair 0 is 3 with skill, giving
    // Boxer, and pair 4 is 14, giving Fencer. An unusable hero number still keeps its text, as 99
    // with skill shows.
    struct Case { const char* stored; UnitName first; const char* firstText; UnitName last; };
    const Case cases[] = {
        {"", UnitName::count, "null", UnitName::count},
        {"1,skill,2,ultimate", UnitName::count, "null", UnitName::count},  // not ten values
        {"3,skill,-1,ultimate,0,skill,1,skill,14,ultimate", UnitName::Boxer, "skill", UnitName::Fencer},
        {"99,skill,-1,u,0,s,1,s,x,u", UnitName::count, "skill", UnitName::count},  // no such heroes
    };
    for (const Case& c : cases) {
        PlayerPrefsManager::SetString(PlayerPrefsType::ad_element_owner, c.stored, true);
        // The same instance reads every case, so a load has to replace the five entries of the one
        // before: Boxer from the third case must become nobody in the fourth.
        hs.GetElementOwner();
        ASSERT_EQ(hs.dic_element_owner.size(), 5u) << c.stored;
        EXPECT_EQ(hs.dic_element_owner[0].hero, c.first) << c.stored;
        EXPECT_EQ(hs.dic_element_owner[0].skillorUltimate, c.firstText) << c.stored;
        EXPECT_EQ(hs.dic_element_owner[4].hero, c.last) << c.stored;
    }
    // Looks up entry 3 of the last case loaded, whose stored hero number is 1.
    EXPECT_EQ(hs.GetElementOwner(3), UnitName::SwordMaster);
}
