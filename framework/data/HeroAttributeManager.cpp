/*
 * Rebuilds the map of hero base values from the table on every call, keeping nothing from an
 * earlier load.
 */
#include "framework/data/HeroAttributeManager.h"

#include "framework/data/TextTable.h"

void HeroAttributeManager::LoadCSV() {
    dic_hero_attribute.clear();
    tables::forEachRow("attribute", tables::fetch("attribute"), [this](const tables::Row& row) {
        const UnitName key = row.enumValue<UnitName>(0);
        // Braced initialisers run left to right, so of several bad cells the lowest-numbered one
        // stops the load.
        const HeroAttribute a{
            .HP = row.integer(1), .Def = row.integer(2), .Dmg = row.integer(3), .DodgeCD = row.decimal(4),
            .DodgeSpd = row.integer(5), .Size = row.decimal(6), .star_combo = row.integer(7),
            .star_range = row.integer(8), .star_dodge = row.integer(9), .star_diff = row.integer(10),
            .HP_lv = row.integer(11), .Dmg_lv = row.integer(12)};
        dic_hero_attribute.emplace(key, a);  // keeps the first row of a hero
    });
}
