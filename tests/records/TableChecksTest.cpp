// The build-time checks of the records' tables turn away the rows their readers would misread.
#include "framework/data/TableCatalog.h"
#include "framework/data/TextTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a level table whose totals agree with its needs: with need 10, level 2 reads 2,10,20.
// Only the last level can then be the reason for a refusal.
std::string levels(int last, int need = 10) {
    std::string t = "level,need,total\n";
    for (int lv = 1; lv <= last; ++lv) t += std::to_string(lv) + "," + std::to_string(need) + "," + std::to_string(lv * need) + "\n";
    return t;
}

struct BadTable {
    const char* table;
    std::string text;
    const char* why;  // part of the error
};

} // namespace

TEST(RecordTableChecks, RowsTheReadersWouldMisreadFailTheBuild) {
    const std::string strength = "kind,key,hp,atk,def,all_per,hp_per,atk_per,def_per\n";
    // Each text is meant to break one rule that the expected words identify. In the running total
    // case 0 plus 10 makes 10, but the row says 15. That table also ends far too early, so the
    // row's error has to be reported before the missing levels.
    const BadTable cases[] = {
        {"strength", strength + "hero,NoSuchHero,1,1,1,1,1,1,1\n", "names no hero"},
        {"strength", strength + "cape,SwordMaster,1,1,1,1,1,1,1\n", "not a kind"},
        {"strength", strength + "hero,Hunter,1,1,1,1,1,1,1\nhero,Hunter,2,2,2,2,2,2,2\n", "repeated key"},
        {"strength", strength + "head,Head_Boxer_1,1,1,1,0.5,1,1,1\n", "row 1"},
        {"ad_hero_level_req", levels(49), "stops at level 49"},
        {"ad_equip_level_req", "level,need,total\n1,0,0\n3,10,10\n", "expected 2"},
        {"ad_hero_level_req", "level,need,total\n1,0,0\n2,10,15\n", "running total 10"},
        {"adventure", "h\n1,1,normal,1,1,1,1,a:1,b:1:1\n1,1,gem,1,1,1,1,a:1,b:1:1\n", "repeated stage"},
        {"adventure", "h\n11,1,normal,1,1,1,1,a:1,b:1:1\n", "chapter outside"},
        {"adventure", "h\n1,1,easy,1,1,1,1,a:1,b:1:1\n", "unknown stage type"},
        {"pass", "level,item,num,pass\n1,COIN,100,0\n3,GEM,10,1\n", "expected 2"},
        {"pass", "level,item,num,pass\n1,,100,0\n", "no reward"},
    };
    for (const BadTable& c : cases) {
        try {
            tables::validateTable(c.table, c.text);
            // A non-fatal failure lets the remaining cases run, and the printed text shows which
            // table got through.
            ADD_FAILURE() << c.table << " accepted:\n" << c.text;
        } catch (const tables::TableError& e) {
            // Matching part of the message proves that the intended rule refused the table, not
            // some other one.
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
    // Level 50 is the boundary: the same builder stopped at 49 is refused above. The skin row
    // shows that zeros are accepted in the value columns.
    EXPECT_NO_THROW(tables::validateTable("ad_hero_level_req", levels(50)));
    EXPECT_NO_THROW(tables::validateTable("strength", strength + "skin,SwordMaster_1_0,0,0,0,2,0,0,0\n"));
}
