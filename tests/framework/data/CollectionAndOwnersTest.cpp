/*
 * Checks how HeroStrength adds up the bonuses of owned collectibles and keeps track of which hero
 * carries which equipment or element, and how PlayerInfo rejects portrait numbers out of range.
 * Carriers live in three maps, for attack, defend and move items, with UnitName::count standing
 * for nobody; they are saved as comma-separated text under the account's id, so tests set the UID
 * before they store or read it. The sums join ownership flags from HeadManager and SkinManager
 * with rows of the strength table, so both sides must be filled first.
 */
#include "RecordsFixture.h"

#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/HeadManager.h"
#include "platform/core/Log.h"

#include <algorithm>

TEST_F(RecordsTest, OwnedCollectiblesWithAStrengthRowAddTheirFractions) {
    // Ownership flags sit in the HeadManager instance. Starting with a new one keeps flags set
    // earlier out of the sum, and the release at the end does the same for whatever runs next.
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
    const sStrength s = hs.GetCollectionStrength();
    // The four owned items that have a row make 0.04 together. EXPECT_FLOAT_EQ leaves room for the
    // rounding of the separate additions.
    EXPECT_FLOAT_EQ(s.all_per, 0.04f);
    EXPECT_EQ(s.hp, 0);  // flat values of collectibles are never used
    HeadManager::ReleaseInstance();
}

TEST_F(RecordsTest, PortraitChoicesOutOfRangeAreIgnored) {
    PlayerInfo& p = *PlayerInfo::Instance();
    EXPECT_TRUE(p.SetHead(17));
    EXPECT_EQ(p.head, eHeadName::Head_Boxer_1);
    platform::LogCapture capture;
    // The enum's count is the first number past the end. A refused number answers false and leaves
    // the portrait chosen before in place.
    for (int bad : {-1, int(eHeadName::count), 1000}) EXPECT_FALSE(p.SetHead(bad)) << bad;
    EXPECT_EQ(p.head, eHeadName::Head_Boxer_1);
    EXPECT_TRUE(capture.contains("portrait 1000 out of range"));
    EXPECT_FALSE(p.SetHeadFrame(int(eHeadFrameName::count)));
    EXPECT_TRUE(p.SetHeadFrame(3));
    EXPECT_EQ(p.headFrame, eHeadFrameName::Head_Frame_Sickle_1);
    EXPECT_FALSE(p.SetBarBg(-2));
    // The refused -2 has left the background as it was.
    EXPECT_EQ(p.bar_bg, eBarBg::Bg_Bar_None);
}

TEST_F(RecordsTest, EquipmentCarriersAreSavedWithNobodyAsMinusOneButTheFirstAs15) {
    PlayerInfo::Instance()->UID = 77;
    HeroStrength& hs = *HeroStrength::Instance();
    // Gives each of the 50 items an entry in the attack map, whatever its kind, so the lookups and
    // the saved text depend only on what this test sets.
    for (int i = 0; i < 50; ++i) hs.dic_attack_equip_owner[Equipment(i)] = UnitName::count;
    hs.dic_defend_equip_owner[Equipment::sickle1] = UnitName::Hulk;  // not consulted: the attack map holds it first
    hs.ChangeOwner(Equipment::blade2, UnitName::Spear);
    EXPECT_EQ(hs.GetEquipOwner(Equipment::blade2), UnitName::Spear);
    EXPECT_EQ(hs.GetEquipOwner(Equipment::sickle1), UnitName::count);
    EXPECT_EQ(hs.GetEquipOwner(Equipment::count), UnitName::count);
    // RemoveEquip tells whether there was a carrier to take away, which is also why the second
    // call for blade2 below answers false.
    EXPECT_FALSE(hs.RemoveEquip(Equipment::dagger1));  // carried by nobody
    hs.SetEqOwnerString();
    // One value per item in enum order: item 0 has nobody and is written as 15, the number of
    // UnitName::count; item 1 has nobody and gives -1; item 2 is blade2, carried by Spear, number
    // 10. The loop adds the remaining 47.
    std::string want = "15,-1,10";
    for (int i = 3; i < 50; ++i) want += ",-1";
    EXPECT_EQ(PlayerPrefsManager::GetString(PlayerPrefsType::ad_equip_owner, "", true), want);
    EXPECT_TRUE(hs.RemoveEquip(Equipment::blade2));
    EXPECT_EQ(hs.GetEquipOwner(Equipment::blade2), UnitName::count);
    EXPECT_FALSE(hs.RemoveEquip(Equipment::blade2));
}

// AddOwner files each item under the map of its kind in the built equipment table.
TEST_F(RecordsTest, CarriersGoToTheMapOfTheItemsKind) {
    HeroStrength& hs = *HeroStrength::Instance();
    hs.AddOwner(int(Equipment::sword3), UnitName::Spear);
    hs.AddOwner(int(Equipment::amulet3), UnitName::Hulk);
    // Adding an item with nobody still makes a key for it; at() below would throw if the entry
    // were missing.
    hs.AddOwner(int(Equipment::boots3_jump), UnitName::count);
    EXPECT_EQ(hs.dic_attack_equip_owner.at(Equipment::sword3), UnitName::Spear);
    EXPECT_EQ(hs.dic_defend_equip_owner.at(Equipment::amulet3), UnitName::Hulk);
    EXPECT_EQ(hs.dic_move_equip_owner.at(Equipment::boots3_jump), UnitName::count);
    EXPECT_FALSE(hs.dic_defend_equip_owner.contains(Equipment::sword3));
    hs.AddOwner(int(Equipment::sword3), UnitName::SwordMaster);  // sets, does not add twice
    EXPECT_EQ(hs.GetEquipOwner(Equipment::sword3), UnitName::SwordMaster);
    EXPECT_EQ(hs.dic_attack_equip_owner.size(), 1u);

    // An item of kind `all` has no carrier; numbers that name no item change nothing.
    EquipmentSingleton::Instance()->dic_equipments.at(Equipment::dagger1).type = EquipmentType::all;
    // The three sizes are summed so that an entry added to any of the maps would show.
    const std::size_t before = hs.dic_attack_equip_owner.size() + hs.dic_defend_equip_owner.size() +
                               hs.dic_move_equip_owner.size();
    platform::LogCapture log;
    for (int i : {int(Equipment::dagger1), -1, 50, 1000}) hs.AddOwner(i, UnitName::Spear);
    EXPECT_EQ(hs.dic_attack_equip_owner.size() + hs.dic_defend_equip_owner.size() + hs.dic_move_equip_owner.size(),
              before);
    // Four calls but three lines: dagger1 is in the table and is passed over without this message,
    // while -1, 50 and 1000 are each logged.
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("equipment table has no item"); }),
              3);
}

// The carriers read back from "ad_equip_owner": nobody unless there are exactly 50 values, the
// value names a hero and the item has stars.
TEST_F(RecordsTest, StoredCarriersNeedFiftyValuesAndAnItemWithStars) {
    PlayerInfo::Instance()->UID = 77;
    // Only the first two values vary; the other 48 are all hero 3.
    const auto fifty = [](std::string first, std::string second) {
        std::string t = first + "," + second;
        for (int i = 2; i < 50; ++i) t += ",3";
        return t;
    };
    // One value short of a full list, although each value in it names a hero.
    std::string fortyNine = "3";
    for (int i = 1; i < 49; ++i) fortyNine += ",3";
    struct Case {
        std::string stored;
        UnitName item0, item1, item2;
    };
    // In the fourth case 15 is the number of UnitName::count, so item 0 has nobody, item 1 gets
    // hero 2 and item 2 gets the 3 that fills the rest. A bad value costs only its own item: after
    // "x" and "99", item 2 still has its hero.
    const Case cases[] = {
        {"", UnitName::count, UnitName::count, UnitName::count},
        {fortyNine, UnitName::count, UnitName::count, UnitName::count},
        {fifty("4", "-1"), UnitName(4), UnitName::count, UnitName(3)},
        {fifty("15", "2"), UnitName::count, UnitName(2), UnitName(3)},
        {fifty("x", "99"), UnitName::count, UnitName::count, UnitName(3)},  // no hero: nobody, logged
    };
    for (const Case& c : cases) {
        // A new instance per case, so carriers read in the case before cannot pass for this one's.
        // The stars belong to the instance and decide who may be carried, so they are set again
        // before GetEqOwnerString runs.
        HeroStrength::ReleaseInstance();
        HeroStrength& hs = *HeroStrength::Instance();
        hs.arr_equipment_stars.fill(1);
        hs.arr_equipment_stars[3] = 0;  // not obtained: carried by nobody whatever is stored
        PlayerPrefsManager::SetString(PlayerPrefsType::ad_equip_owner, c.stored, true);
        hs.GetEqOwnerString();
        EXPECT_EQ(hs.GetEquipOwner(Equipment(0)), c.item0) << c.stored;
        EXPECT_EQ(hs.GetEquipOwner(Equipment(1)), c.item1) << c.stored;
        EXPECT_EQ(hs.GetEquipOwner(Equipment(2)), c.item2) << c.stored;
        EXPECT_EQ(hs.GetEquipOwner(Equipment(3)), UnitName::count) << c.stored;
        // Every item of a carrier kind is a key of its map, in every case.
        EXPECT_EQ(hs.dic_attack_equip_owner.size() + hs.dic_defend_equip_owner.size() + hs.dic_move_equip_owner.size(),
                  50u);
    }

    // Nobody carrying item 0 is written as 15 and read back as nobody.
    HeroStrength& hs = *HeroStrength::Instance();
    // This is still the instance of the last case, where "x" left item 0 with nobody. Its stars
    // are 1, so the answer after reading back comes from the stored 15 and not from missing stars.
    hs.SetEqOwnerString();
    EXPECT_TRUE(PlayerPrefsManager::GetString(PlayerPrefsType::ad_equip_owner, "", true).starts_with("15,"));
    hs.GetEqOwnerString();
    EXPECT_EQ(hs.GetEquipOwner(Equipment(0)), UnitName::count);
}

TEST_F(RecordsTest, ElementOwnersReadFiveStoredPairsOrNobody) {
    PlayerInfo::Instance()->UID = 78;
    HeroStrength& hs = *HeroStrength::Instance();
    struct Case { const char* stored; UnitName first; const char* firstText; UnitName last; };
    // Each pair is a hero number and a text, with fire first and earth last. A list of the wrong
    // length gives nobody and "null" throughout the checked fields, while a full list with an
    // unknown hero number loses only the hero: 99 gives nobody but keeps "skill".
    const Case cases[] = {
        {"", UnitName::count, "null", UnitName::count},
        {"1,skill,2,ultimate", UnitName::count, "null", UnitName::count},  // not ten values
        {"3,skill,-1,ultimate,0,skill,1,skill,14,ultimate", UnitName::Boxer, "skill", UnitName::Fencer},
        {"99,skill,-1,u,0,s,1,s,x,u", UnitName::count, "skill", UnitName::count},  // no such heroes
    };
    for (const Case& c : cases) {
        PlayerPrefsManager::SetString(PlayerPrefsType::ad_element_owner, c.stored, true);
        hs.GetElementOwner();
        // Checked first because operator[] below would insert a missing element and hide that it
        // was never filled.
        ASSERT_EQ(hs.dic_element_owner.size(), 5u) << c.stored;
        EXPECT_EQ(hs.dic_element_owner[Element::fire].hero, c.first) << c.stored;
        EXPECT_EQ(hs.dic_element_owner[Element::fire].skillorUltimate, c.firstText) << c.stored;
        EXPECT_EQ(hs.dic_element_owner[Element::earth].hero, c.last) << c.stored;
    }
    // Read from the last case: the unknown heroes in the first and last pairs do not spoil the
    // pairs between them.
    EXPECT_EQ(hs.GetElementOwner(Element::wood), UnitName::SwordMaster);
}

// Owned collectibles add up in the order of the strength table's rows, which here gives another float
// than the order of their names or enumeration: 0.04 + 0.01 + 0.01 is not 0.01 + 0.01 + 0.04.
TEST_F(RecordsTest, CollectiblesAddUpInTheOrderOfTheTableRows) {
    float rowOrder = 0.0f, otherOrder = 0.0f;
    for (const float f : {0.04f, 0.01f, 0.01f}) rowOrder += f;
    for (const float f : {0.01f, 0.01f, 0.04f}) otherOrder += f;
    ASSERT_NE(rowOrder, otherOrder);  // the values show the order

    HeadManager::ReleaseInstance();
    HeadManager& heads = *HeadManager::Instance();
    heads.LoadCSV();
    HeroStrength& hs = *HeroStrength::Instance();
    // The first line takes the header's place. A 4 in these rows counts as 0.04 and a 1 as 0.01,
    // so going down the rows adds 0.04, 0.01, 0.01, whereas sorted skin names would put Boxer and
    // Hulk before Spear and add 0.04 last.
    hs.LoadStrength("h\n"
                    "skin,Spear_2_0,0,0,0,4,0,0,0\nskin,Boxer_1_0,0,0,0,1,0,0,0\nskin,Hulk_1_0,0,0,0,1,0,0,0\n"
                    "emoji,Emoji_Sickle_1,0,0,0,4,0,0,0\nemoji,Emoji_Spear_1,0,0,0,1,0,0,0\n"
                    "emoji,Emoji_Spear_2,0,0,0,1,0,0,0\n");
    auto& skins = SkinManager::Instance()->dic_skinInfo;
    for (const char* name : {"Spear_2_0", "Boxer_1_0", "Hulk_1_0"}) skins[name] = {name, 1};
    // Compared exactly on purpose: the two orders differ only by rounding, and EXPECT_FLOAT_EQ
    // would accept either.
    EXPECT_EQ(hs.GetCollectionStrength().all_per, rowOrder) << "skins";

    // Takes the skins out of the sum, so that the next result comes from the emoji alone.
    for (auto& [name, skin] : skins) skin.own = 0;
    for (const eEmoji e : {eEmoji::Emoji_Sickle_1, eEmoji::Emoji_Spear_1, eEmoji::Emoji_Spear_2})
        heads.dic_emoji.at(e).own = 1;
    EXPECT_EQ(hs.GetCollectionStrength().all_per, rowOrder) << "emoji";
    HeadManager::ReleaseInstance();
}

// A "strength" table missing at the first load is read by a later one; the level tables are read by
// LoadLvReq alone too.
TEST_F(RecordsTest, AMissingStrengthTableIsReadAgainLater) {
    // With the bundles unloaded and the loader released, the table text cannot be found when
    // LoadCSV asks for it.
    AssetBundleLoader::ReleaseInstance();
    platform::assets::AssetBundle::unloadAllAssetBundles(true);
    HeroStrength& hs = *HeroStrength::Instance();
    {
        platform::LogCapture capture;
        hs.LoadCSV();
        EXPECT_TRUE(capture.contains("strength not read; the next load tries again"));
    }
    // The flag must stay false after a failed read; the second LoadCSV below relies on it to try
    // again.
    EXPECT_FALSE(hs.isInit);
    EXPECT_TRUE(hs.dic_hero.empty());

    ASSERT_TRUE(AssetBundleLoader::Instance()->ParticleSceneLoadBundle("res/texts"));
    hs.LoadCSV();
    EXPECT_TRUE(hs.isInit);
    EXPECT_FALSE(hs.dic_hero.empty());

    // Emptied so that the entries found in these two maps afterwards come from LoadLvReq and not
    // from the LoadCSV above.
    hs.dic_hero_lv_req.clear();
    hs.dic_eq_lv_all_req.clear();
    hs.LoadLvReq();
    EXPECT_EQ(hs.dic_hero_lv_req.size(), 50u);
    EXPECT_EQ(hs.dic_eq_lv_req.at(50), 500);
    EXPECT_FALSE(hs.dic_eq_lv_all_req.empty());
}
