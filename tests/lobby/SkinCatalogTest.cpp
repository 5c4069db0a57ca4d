// The skin catalogue read from the shipped "skin" table, its ownership, and the build-time check of
// the table's rows.
#include "support/GameFixture.h"

#include "framework/data/SkinManager.h"
#include "framework/data/TableCatalog.h"
#include "framework/data/TextTable.h"

TEST_F(GameTest, TheSkinCatalogOwnsTheDefaultsAndSetsOwnershipOnlyForKnownSkins) {
    ASSERT_TRUE(loadBundle("res/texts"));
    SkinManager& skins = *SkinManager::Instance();
    skins.LoadCSV();
    ASSERT_EQ(skins.dic_skinInfo.size(), 53u);
    ASSERT_EQ(skins.dic_SID_Sname.size(), 53u);
    for (const auto& [name, info] : skins.dic_skinInfo) EXPECT_EQ(info.own, 0) << name;
    for (int hero = 0; hero < unitNameCount; ++hero) EXPECT_TRUE(skins.IsOwned(static_cast<UnitName>(hero), 0, 0));
    EXPECT_EQ(skins.Find("SwordMaster_0_0"), nullptr);  // the default has no row
    EXPECT_EQ(skins.Find("SwordMaster_1_1")->req, "SwordMaster_1_0");

    skins.SetInfo(999, 1);
    skins.SetInfo(0, 1);
    for (const auto& [name, info] : skins.dic_skinInfo) EXPECT_EQ(info.own, 0) << name;
    skins.SetInfo(1, 1);
    EXPECT_TRUE(skins.IsOwned(UnitName::SwordMaster, 0, 1));
    EXPECT_FALSE(skins.IsOwned(UnitName::SwordMaster, 0, 2));
    EXPECT_FALSE(skins.IsOwned(UnitName::SwordMaster, 9, 9));
}

TEST(SkinTableCheck, RefusesRowsTheCatalogueCouldNotServe) {
    const std::string header = "SID,name,item,num,req\n";
    EXPECT_NO_THROW(tables::validateTable("skin", header + "1,Spear_1_0,GEM,600,NULL\n2,Spear_1_1,COIN,5,Spear_1_0\n"));
    const char* bad[] = {
        "0,Spear_1_0,GEM,600,NULL\n",                          // SID 0 is the purchase refusal
        "1,Spear_1_0,GEM,600,NULL\n1,Spear_1_1,GEM,1,NULL\n",  // a SID twice
        "1,Spear_0_0,GEM,600,NULL\n",                          // the default skin
        "1,Nobody_1_0,GEM,600,NULL\n",                         // no such hero
        "1,Spear_1,GEM,600,NULL\n",                            // not hero_skin_colour
        "1,Spear_1_0,RMB,600,NULL\n",                          // an unknown price kind
        "1,Spear_1_0,GEM,-1,NULL\n",                           // a negative price
        "1,Spear_1_1,GEM,1,Spear_1_0\n",                       // a requirement the table lacks
        "1,Spear_1_0,GEM,1,NULL\n2,Spear_1_0,GEM,1,NULL\n",    // a name twice
    };
    for (const char* rows : bad) EXPECT_THROW(tables::validateTable("skin", header + rows), tables::TableError) << rows;
}
