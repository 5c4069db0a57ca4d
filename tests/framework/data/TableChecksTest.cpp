// The build-time checks of the records' tables turn away the rows their readers would misread.
#include "framework/data/TableCatalog.h"
#include "framework/data/TextTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Builds a level table that is consistent in itself, since the total is level times need. With
// levels(49) the missing last level is then the sole error.
std::string levels(int last, int need = 10) {
    std::string t = "level,need,total\n";
    for (int lv = 1; lv <= last; ++lv) t += std::to_string(lv) + "," + std::to_string(need) + "," + std::to_string(lv * need) + "\n";
    return t;
}

// One table text that validation must refuse. The expected reason is a fragment, so the rest of
// the message may change freely.
struct BadTable {
    const char* table;
    std::string text;
    const char* why;  // part of the error
};

} // namespace

TEST(RecordTableChecks, RowsTheReadersWouldMisreadFailTheBuild) {
    const std::string strength = "kind,key,hp,atk,def,all_per,hp_per,atk_per,def_per\n";
    // Each text breaks one rule. In the running total case, needs of 0 and 10 add up to 10 while
    // the row says 15; in the strength case, 0.5 is not a whole number.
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
            // Reached when nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << c.table << " accepted:\n" << c.text;
        } catch (const tables::TableError& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
    // The accepted tables guard against checks that refuse everything: a full run of 50 levels,
    // and a skin row whose flat values are zero.
    EXPECT_NO_THROW(tables::validateTable("ad_hero_level_req", levels(50)));
    EXPECT_NO_THROW(tables::validateTable("strength", strength + "skin,SwordMaster_1_0,0,0,0,2,0,0,0\n"));
}

// The authored item table passes; each broken variant of one row names what is wrong with it.
TEST(RecordTableChecks, EquipmentRowsFormATreeOfLowerTiers) {
    // Read from the source tree, not from a built bundle. The extra parentheses below keep the
    // declaration from being parsed as a function.
    std::ifstream in(std::filesystem::path(CLIENT_SOURCE_DIR) / "content/bundles/res/texts/equipment.csv");
    const std::string authored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The untouched table has to pass first, or an error in a variant could come from the authored
    // text.
    ASSERT_NO_THROW(tables::validateTable("equipment", authored));
    // Returns the authored table with one item's row replaced and its line feed kept.
    const auto withRow = [&](const std::string& item, const std::string& row) {
        // The line feed and comma around the key match a whole first cell, not a component named
        // inside another row. The item must exist: a failed find plus one wraps to 0, and the
        // header would be replaced.
        const std::size_t at = authored.find("\n" + item + ",") + 1;
        const std::size_t end = authored.find('\n', at);
        return authored.substr(0, at) + row + authored.substr(end);
    };
    // The variants keep the rest of the table intact. In the cost case, dagger1 at 400 and axe1 at
    // 500, as priced in these rows, make 900, more than the 800 asked for sword2. boots3_jump is
    // the last row read, so cutting it leaves the table short, and a row added after it lies
    // beyond the reader's range.
    const BadTable cases[] = {
        {"equipment", withRow("dagger1", "dagger1,Dmg_Base:8,axe1,400,1,短剑,attack"), "tier-1 item has no components"},
        {"equipment", withRow("sword2", "sword2,Dmg_Base:22,dagger1;axe1,1200,4,长剑,attack"), "a tier is 1 to 3"},
        {"equipment", withRow("sword2", "sword2,Dmg_Base:22,sword3,1200,2,长剑,attack"), "not of a lower tier"},
        {"equipment", withRow("sword2", "sword2,Dmg_Base:22,dagger1;axe1,800,2,长剑,attack"), "cost more than the item"},
        {"equipment", withRow("boots3_jump", "dagger1,Dmg_Base:8,null,400,1,短剑,attack"), "repeated key"},
        {"equipment", withRow("boots3_jump", ""), "no row for boots3_jump"},  // an empty row is skipped
        {"equipment", authored.substr(0, authored.find("\nboots3_jump,")), "rows 1 to 50 are read"},
        {"equipment", authored + "dagger1,Dmg_Base:8,null,400,1,短剑,attack\n", "never read"},
        {"equipment", withRow("axe1", "axe1,Dmg_Base:10,null,500,1,,attack"), "no display name"},
    };
    for (const BadTable& c : cases) {
        try {
            tables::validateTable(c.table, c.text);
            ADD_FAILURE() << c.why << ": accepted";
        } catch (const tables::TableError& e) {
            // Matching the reason shows that the intended check refused the table, not some other
            // one.
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}
