/*
 * Loads the level item table into a map keyed by item name and answers lookups of cost and display
 * text from it. Separately, the manager component on a hero finds its Hero and resets its levels
 * on the first frame.
 */
#include "battle/modes/LevelItems.h"

#include "battle/BattleManager.h"
#include "fighters/Hero.h"
#include "framework/data/ATTRSingleton.h"
#include "framework/data/TableHolder.h"
#include "framework/data/TextTable.h"

#include <cstdio>

LevelItemSingleton::LevelItemSingleton() { loadLogged("levelitemsingleton", [this] { LoadCSV(); }); }

void LevelItemSingleton::LoadCSV() { LoadTable(tables::fetch("levelitemsingleton")); }

void LevelItemSingleton::LoadTable(std::string_view text) {
    dic_name_item.clear();
    tables::forEachRow("levelitemsingleton", text, [this](const tables::Row& row) {
        sLevelItem item = parseLevelItemRow(row);
        const std::string key = item.name;
        // The key is copied beforehand because the item is moved in this same call; a failed
        // insertion means the name was already there.
        if (!dic_name_item.emplace(key, std::move(item)).second) row.fail(1, "repeated key " + key);
    });
}

int LevelItemSingleton::GetCost(std::string_view n) const {
    const auto it = dic_name_item.find(n);
    return it == dic_name_item.end() ? -1 : it->second.cost;
}

std::string LevelItemSingleton::Describe(std::string_view key) const {
    const auto it = dic_name_item.find(key);
    if (it == dic_name_item.end()) return {};
    const sLevelItem& item = it->second;
    char amount[32];
    // "%g" drops trailing zeros, so 50.0 prints as "50". A negative amount brings its own minus
    // sign, hence the empty prefix below.
    std::snprintf(amount, sizeof amount, "%g", static_cast<double>(item._attr_f));
    return ATTRSingleton::Instance()->GetLanguage(item._attr) + " " + (item._attr_f < 0.0f ? "" : "+") + amount;
}

BattleManager* LevelItemManager::BM() const { return BattleManager::Find(); }

void LevelItemManager::onFirstFrame() {
    hero = getComponent<Hero>();
    dic_item_lv.clear();
    for (int i = 0; i < levelItemCount; ++i) dic_item_lv[static_cast<LevelItem>(i)] = 1;
}
