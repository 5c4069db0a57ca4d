// Level items: the table's keys and costs, the button's text and the per-hero levels.
#include "battle/modes/LevelItems.h"
#include "fighters/HeroFixture.h"
#include "framework/data/TextTable.h"

#include <gtest/gtest.h>

namespace {

// Feeds short table texts, then the shipped table, to the one LevelItemSingleton and checks what
// it answers for keys made of a kind and a level tag. The singleton outlives each test, so every
// table test loads its own text before it asks for anything. The last test leaves the table alone
// and checks the levels a manager gives its hero.
class LevelItems : public HeroTest {};

TEST_F(LevelItems, KeysAreTheKindAndTheLevelTag) {
    LevelItemSingleton& t = *LevelItemSingleton::Instance();
    t.LoadTable("LevelItem,lv,attr,cost\nHP,A,HP_Base:200,100\nHP,B,HP_Base:500,300\n\nDMG,B,Dmg_Base:-2.5,40\n");
    EXPECT_EQ(t.GetCost("HPA"), 100);
    EXPECT_EQ(t.GetCost("HPB"), 300);
    // A key without a row answers -1 and does not throw, so a caller has to test for it before
    // using the cost.
    EXPECT_EQ(t.GetCost("HPC"), -1);
    ASSERT_TRUE(t.dic_name_item.contains("DMGB"));
    const sLevelItem& d = t.dic_name_item.at("DMGB");
    EXPECT_EQ(d.lv, "B");
    EXPECT_EQ(d.name, "DMGB");
    EXPECT_EQ(d._attr, ATTR::Dmg_Base);
    EXPECT_EQ(d._attr_f, -2.5f);
    EXPECT_EQ(t.Describe("HPA"), "基础生命 +200");
    EXPECT_EQ(t.Describe("DMGB"), "攻击力 -2.5");
    EXPECT_EQ(t.Describe("COINA"), "");
}

TEST_F(LevelItems, BadRowsStopTheReader) {
    LevelItemSingleton& t = *LevelItemSingleton::Instance();
    // In order: a repeated key HPA, an unknown kind, = in place of the colon, an unknown
    // attribute, an amount that is no number, and an empty level tag.
    for (const char* text : {"h\nHP,A,HP_Base:200,100\nHP,A,HP_Base:300,100\n", "h\nHPX,A,HP_Base:1,1\n",
                             "h\nHP,A,HP_Base=1,1\n", "h\nHP,A,NoAttr:1,1\n", "h\nHP,A,HP_Base:x,1\n", "h\nHP,,HP_Base:1,1\n"})
        EXPECT_THROW(t.LoadTable(text), tables::TableError) << text;
}

TEST_F(LevelItems, TheShippedTableHasBothLevelsOfEveryKind) {
    LevelItemSingleton& t = *LevelItemSingleton::Instance();
    t.LoadCSV();
    for (int i = 0; i < levelItemCount; ++i)
        for (const char* tag : {"A", "B"})
            EXPECT_GT(t.GetCost(std::string(toString(LevelItem(i))) + tag), 0) << toString(LevelItem(i)) << tag;
}

TEST_F(LevelItems, AManagerStartsEveryKindAtLevelOne) {
    Hero& hero = makeHero(UnitName::Spear);
    auto* m = hero.sceneObject().addComponent<LevelItemManager>();
    platform::Engine::step(0.0167f);
    platform::Engine::step(0.0167f);
    EXPECT_EQ(m->hero.get(), &hero);
    ASSERT_EQ(m->dic_item_lv.size(), 10u);
    for (const auto& [kind, lv] : m->dic_item_lv) EXPECT_EQ(lv, 1) << toString(kind);
    EXPECT_EQ(m->selectItem, LevelItem::HP);
}

} // namespace
