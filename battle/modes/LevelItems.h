#pragma once
// Level items: attribute upgrades in two levels per kind, described by the table
// "levelitemsingleton". LevelItemSingleton holds the table; LevelItemManager on a hero records a level
// per kind. The battle's level-buff button reads them; nothing in the battle buys or applies an item.
#include "framework/core/Singleton.h"
#include "framework/data/LevelItemTable.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <map>
#include <string>
#include <string_view>

class BattleManager;
class Hero;

class LevelItemSingleton : public Singleton<LevelItemSingleton> {
public:
    LevelItemSingleton();  // reads the table; a failure is logged

    std::map<std::string, sLevelItem, std::less<>> dic_name_item;

    // Reads the bundled table (throws tables::TableError); LoadTable reads a given text. A repeated
    // key is an error of the table.
    void LoadCSV();
    void LoadTable(std::string_view text);
    // The cost of the item with key `n` ("HPA"), or -1.
    [[nodiscard]] int GetCost(std::string_view n) const;
    // The level-buff button's text: the attribute's display name, a blank, "+" unless the amount is
    // negative, and the amount; empty for a key without an item.
    [[nodiscard]] std::string Describe(std::string_view key) const;
};

class LevelItemManager : public platform::Component {
public:
    std::map<LevelItem, int> dic_item_lv;
    platform::Ref<Hero> hero;
    LevelItem selectItem = LevelItem::HP;

    [[nodiscard]] BattleManager* BM() const;

protected:
    void onFirstFrame() override;
};
