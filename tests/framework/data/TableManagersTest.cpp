/*
 * Tests the managers that turn text tables into maps, covering row counts, language columns,
 * repeated keys and bad cells. A test picks its source with useTables or useBuiltTables and, where
 * it matters, a language, then loads a manager and looks into its public maps. The source has to
 * be set first, because ATTRSingleton and PvePointSingleton read in their constructors while the
 * other managers wait for LoadCSV.
 */
#include "TablesFixture.h"

#include "framework/data/ATTRSingleton.h"
#include "framework/data/GameModeManager.h"
#include "framework/data/HeadManager.h"
#include "framework/data/HeroAttributeManager.h"
#include "framework/data/HeroInfoManager.h"
#include "framework/data/PvePointSingleton.h"
#include "framework/data/TextTable.h"

using tables::TableError;

TEST_F(TablesTest, EveryManagerReadsTheAuthoredTables) {
    useBuiltTables();
    ATTRSingleton attr;
    EXPECT_EQ(attr.dic_attr_lang.size(), 161u);
    PvePointSingleton points;
    EXPECT_EQ(points.dic_name_point.size(), 15u);
    GameModeManager modes;
    modes.LoadCSV();
    EXPECT_EQ(modes.dic_mode_info.size(), 30u);  // every mode but NoMode and GameMode_count
    HeadManager heads;
    heads.LoadCSV();
    EXPECT_EQ(heads.dic_head.size(), 19u);
    EXPECT_EQ(heads.dic_emoji.size(), 6u);
    EXPECT_EQ(heads.dic_frame.size(), 4u);
    EXPECT_EQ(heads.dic_bg.size(), 4u);
    EXPECT_EQ(heads.dic_head.at(eHeadName::Head_Spear_1).item, "GEM");
    EXPECT_EQ(heads.dic_head.at(eHeadName::Head_Spear_1).own, 0);
    HeroAttributeManager attributes;
    attributes.LoadCSV();
    EXPECT_EQ(attributes.dic_hero_attribute.size(), 15u);
    HeroInfoManager info;
    info.LoadCSV();
    EXPECT_EQ(info.dic_uname_heroinfo.size(), 15u);
    EXPECT_EQ(info.dic_uname_heroinfo.at(UnitName::Spear).real_name, "枪兵");
}

TEST_F(TablesTest, AttributeNamesFollowTheLanguage) {
    useBuiltTables();
    ATTRSingleton attr;
    // Languages 0 and 1 share a text here. A language without a column gives an empty text, while
    // an unknown key throws.
    const std::pair<int, std::string> cases[] = {{0, "生命"}, {1, "生命"}, {2, "HP"}, {3, "체력"}, {4, "HP"}, {7, ""}, {-1, ""}};
    for (const auto& [language, name] : cases) {
        // One attr object serves all cases, so the language is looked up at each call and not
        // fixed at loading.
        setLanguage(language);
        EXPECT_EQ(attr.GetLanguage(ATTR::HP), name) << language;
        EXPECT_EQ(attr.GetLanguage("HP"), name) << language;
    }
    EXPECT_THROW((void)attr.GetLanguage("NoSuchKey"), std::out_of_range);
}

TEST_F(TablesTest, TalentInfoString) {
    useBuiltTables();
    PvePointSingleton points;
    const sPvePointInfo& hp = points.dic_name_point.at(ePvePoint::PvePoint_HP);
    // Level -1 gives the description alone. From 0 on, the value at that index follows on a new
    // line, so level 2 shows the third value.
    EXPECT_EQ(points.GetInfoString(ePvePoint::PvePoint_HP, -1), hp.info);
    EXPECT_EQ(points.GetInfoString(ePvePoint::PvePoint_HP, 2), hp.info + "\n" + std::to_string(hp.point[2]));
    EXPECT_THROW((void)points.GetInfoString(ePvePoint::PvePoint_HP, 5), std::out_of_range);
}

TEST_F(TablesTest, RepeatedKeysInTheHolderThatAdd) {
    useTables({{"ATTR", "h\nHP,a,b,c,d,e\nHP,a,b,c,d,e\n"}});
    ATTRSingleton attr;  // logs, keeps the first row
    EXPECT_EQ(attr.dic_attr_lang.size(), 1u);
    // The constructor absorbs the repeated key, but a direct LoadCSV passes the error on to its
    // caller.
    EXPECT_THROW(attr.LoadCSV(), TableError);
}

namespace {
const std::string attributeHeader = "UnitName,HP,Def,Dmg,DodgeCD,DodgeSpd,Size,c,r,d,f,HP_lv,Dmg_lv\n";
}

TEST_F(TablesTest, FirstAttributeRowOfAHeroWinsButLaterRowsStillConvert) {
    useTables({{"attribute", attributeHeader + "Spear,900,9,50,2.0,20,1.0,3,4,3,2,72,4\nSpear,1,1,1,1,1,1,1,1,1,1,1,1\n"}});
    HeroAttributeManager m;
    m.LoadCSV();
    EXPECT_EQ(m.dic_hero_attribute.at(UnitName::Spear).HP, 900);
    EXPECT_EQ(m.dic_hero_attribute.at(UnitName::Spear).DodgeCD, 2.0f);

    // The x stands in the Size cell of the second Spear row. That row would be dropped as a
    // repeat, yet its cells are converted first, so it still stops the reading before Hulk.
    useTables({{"attribute", attributeHeader + "Spear,900,9,50,2.0,20,1.0,3,4,3,2,72,4\nSpear,1,1,1,1,1,x,1,1,1,1,1,1\nHulk,1,1,1,1,1,1,1,1,1,1,1,1\n"}});
    EXPECT_THROW(m.LoadCSV(), TableError);
    EXPECT_EQ(m.dic_hero_attribute.size(), 1u);  // rows before the bad one stay, later ones are not read
}

namespace {

// A "hero" row whose every cell names its own index, so the test sees which cell each field takes.
std::string heroRow(std::string_view name, std::string_view suffix) {
    std::string row(name);
    // Cells 1 to 27 follow the name in cell 0. The suffix tells two rows of the same hero apart.
    for (int i = 1; i < 28; ++i) row += ",c" + std::to_string(i) + std::string(suffix);
    return row + "\n";
}

} // namespace

TEST_F(TablesTest, HeroTextsByLanguageAndLastRowWins) {
    useTables({{"hero", "header\n" + heroRow("Spear", "") + heroRow("Spear", "b")}});
    HeroInfoManager m;
    setLanguage(4);
    m.LoadCSV();
    const HeroInfo& spear = m.dic_uname_heroinfo.at(UnitName::Spear);
    // The b shows that the second row replaced the first. The indices fit five cells per language
    // from cell 3: 3 + 4 * 5 = 23 for language 4, with ultimate last at 27.
    EXPECT_EQ(spear.nick_name, "c23b");
    EXPECT_EQ(spear.ultimate, "c27b");
    EXPECT_EQ(spear.posture, "c2b");
    setLanguage(0);
    m.LoadCSV();
    // Looked up again instead of through spear, since the reload may have replaced the entry.
    EXPECT_EQ(m.dic_uname_heroinfo.at(UnitName::Spear).nick_name, "c3b");
    EXPECT_EQ(m.dic_uname_heroinfo.at(UnitName::Spear).posture, "c1b");
    setLanguage(9);
    EXPECT_THROW(m.LoadCSV(), TableError);  // no column for that language
    // The failed load leaves the language of the last good one in place.
    EXPECT_EQ(m.language, 0);
}

TEST_F(TablesTest, FullWidthCommasPerLanguage) {
    // The full-width comma does not split cells, so the row has a name, a title and five language
    // texts.
    useTables({{"gamemode", "h\nBall,球,甲，乙,甲，乙,甲，乙,A，B,A，B\n"}});
    // Languages 3 and 4 get plain commas in place of the full-width ones; 0 to 2 keep theirs.
    const std::pair<int, std::string> cases[] = {{0, "甲，乙"}, {1, "甲，乙"}, {2, "甲，乙"}, {3, "A,B"}, {4, "A,B"}};
    for (const auto& [language, info] : cases) {
        setLanguage(language);
        GameModeManager m;
        m.LoadCSV();
        EXPECT_EQ(m.dic_mode_info.at(GameMode::Ball).info, info) << language;
        EXPECT_EQ(m.dic_mode_info.at(GameMode::Ball).gname, "球");
    }
    // And in the authored tables.
    useBuiltTables();
    setLanguage(4);
    HeroInfoManager heroes;
    heroes.LoadCSV();
    EXPECT_EQ(heroes.dic_uname_heroinfo.at(UnitName::SwordMaster).talent, "Chain cuts,faster attacks hit harder");
    setLanguage(0);
    heroes.LoadCSV();
    EXPECT_EQ(heroes.dic_uname_heroinfo.at(UnitName::SwordMaster).talent, "连斩，攻击越快伤害越高");
}

TEST_F(TablesTest, GameModesReadOnceUntilTheLanguageChanges) {
    useTables({{"gamemode", "h\nBall,one,a,a,a,a,a\n"}});
    GameModeManager m;
    m.LoadCSV();
    // The table changes under the manager, so the name it returns tells whether it was read again.
    useTables({{"gamemode", "h\nBall,two,b,b,b,b,b\n"}});
    m.LoadCSV();
    EXPECT_EQ(m.dic_mode_info.at(GameMode::Ball).gname, "one");
    setLanguage(1);
    m.LoadCSV();
    EXPECT_EQ(m.dic_mode_info.at(GameMode::Ball).gname, "two");
}

TEST_F(TablesTest, HeaderOnlyTablesGiveEmptyHolders) {
    // The attribute table also lacks the line feed after its header, which must not count as a bad
    // row.
    useTables({{"gamemode", "h\n"}, {"attribute", "h"}, {"hero", "h\n"}, {"head", "h\n"}, {"emoji", "h\n"},
               {"headframe", "h\n"}, {"barbg", "h\n"}, {"ATTR", "h\n"}});
    GameModeManager modes;
    EXPECT_NO_THROW(modes.LoadCSV());
    EXPECT_TRUE(modes.dic_mode_info.empty());
    HeroAttributeManager attributes;
    EXPECT_NO_THROW(attributes.LoadCSV());
    HeroInfoManager heroes;
    EXPECT_NO_THROW(heroes.LoadCSV());
    HeadManager heads;
    EXPECT_NO_THROW(heads.LoadCSV());
    ATTRSingleton attr;
    EXPECT_TRUE(attr.dic_attr_lang.empty());
}

TEST_F(TablesTest, CarriageReturnsStayInTextCells) {
    // With rows ending in CR LF, the carriage return lands in the last cell, here the cost.
    useTables({{"head", "h\r\n1,Head_SwordMaster_0,COIN,1000\r\n"}});
    HeadManager heads;
    heads.LoadCSV_head();
    EXPECT_EQ(heads.dic_head.at(eHeadName::Head_SwordMaster_0).cost, 1000);  // the integer converts
    useTables({{"ATTR", "h\r\nHP,a,b,c,d,e\r\n"}});
    ATTRSingleton attr;
    // Language 4 selects the last text cell, the one that holds the carriage return.
    setLanguage(4);
    EXPECT_EQ(attr.GetLanguage(ATTR::HP), "e\r");  // a text cell keeps it
}
