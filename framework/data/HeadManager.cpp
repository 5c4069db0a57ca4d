/*
 * Fills four maps of priced items through one shared template, readItems, which takes the key type
 * from the map it is given.
 */
#include "framework/data/HeadManager.h"

#include "framework/data/TextTable.h"

namespace {

template <class Key, class Record>
void readItems(std::string_view table, std::map<Key, Record>& into) {
    into.clear();
    tables::forEachRow(table, tables::fetch(table), [&](const tables::Row& row) {
        const int id = row.integer(0);
        const Key key = row.enumValue<Key>(1);
        if (!into.emplace(key, Record(id, row.text(2), row.integer(3))).second) row.fail(1, "repeated key");
    });
}

} // namespace

void HeadManager::LoadCSV() {
    // A throw in one table keeps the later ones from being read, so their maps stay as they were.
    LoadCSV_head();
    LoadCSV_Emoji();
    LoadCSV_head_frame();
    LoadCSV_barbg();
}

void HeadManager::LoadCSV_head() { readItems("head", dic_head); }
void HeadManager::LoadCSV_Emoji() { readItems("emoji", dic_emoji); }
void HeadManager::LoadCSV_head_frame() { readItems("headframe", dic_frame); }
void HeadManager::LoadCSV_barbg() { readItems("barbg", dic_bg); }
