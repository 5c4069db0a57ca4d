/*
 * Holds the adventure progress of a session: stage rows parsed into a map, a grid of stars, the
 * chosen stage and a cooldown. The stage rows are keyed by text and the stars by position, so the
 * two are filled and read independently. Overloads without arguments use the chosen chapter and
 * level.
 */
#include "framework/data/AdventureManager.h"

#include "framework/core/MyTimer.h"
#include "framework/data/RecordTables.h"
#include "platform/core/Log.h"

namespace {
// The dash keeps stages apart: 1 and 11 give "1-11", 11 and 1 give "11-1".
std::string key(int c, int l) { return std::to_string(c) + "-" + std::to_string(l); }
bool inGrid(int c, int l) {
    if (c >= 1 && c <= AdventureManager::gridSize && l >= 1 && l <= AdventureManager::gridSize) return true;
    platform::log("adventure stage out of range: " + key(c, l));
    return false;
}
} // namespace

void AdventureManager::LoadCSV_Adventure() {
    if (isLoadCSV) return;
    LoadTable(records::fetchTable("adventure"));
}

void AdventureManager::LoadTable(std::string_view text) {
    // Set before the rows are read, so a later LoadCSV_Adventure does nothing even if the reading
    // broke off. Calling LoadTable directly still replaces the rows.
    isLoadCSV = true;
    dic_adventureLevels.clear();
    bool stopped = false;  // a repeated stage stops the reading like a bad row, with its own line
    records::readRows("adventure", text, [&](const tables::Row& row) {
        if (stopped) return;
        sAdventureLevel a;
        // The position in this array is the cell number, so the order must follow the table's
        // columns.
        int* ints[] = {&a.chapter, &a.level, nullptr, &a.hp, &a.atk, &a.def, &a.stone};  // cell 2 is the type
        for (std::size_t i = 0; i < 7; ++i)
            if (ints[i]) *ints[i] = row.integer(i);
        const std::string_view type = row.cell(2);
        std::size_t t = 0;
        while (t < adventureTypeNames.size() && adventureTypeNames[t] != type) ++t;
        if (t == adventureTypeNames.size()) row.fail(2, "unknown stage type");
        // The index found becomes the enum value: "guard" is at 3 and gives guard. The name list
        // and the enum must keep the same order.
        a.adventureType = static_cast<eAdventureType>(t);
        a.first_reward = row.size() > 7 ? row.text(7) : "";
        a.chance_reward = row.size() > 8 ? row.text(8) : "";
        if (!dic_adventureLevels.emplace(key(a.chapter, a.level), a).second) {
            platform::log("adventure table: repeated stage " + key(a.chapter, a.level) + ", reading stopped");
            stopped = true;
        }
    });
}

const sAdventureLevel* AdventureManager::GetAdventureLevel(int c, int l) const {
    auto it = dic_adventureLevels.find(key(c, l));
    if (it == dic_adventureLevels.end()) {
        platform::log("adventure stage not found: " + key(c, l));
        return nullptr;
    }
    // Points into the map, so it is valid only until LoadTable clears the rows.
    return &it->second;
}

const sAdventureLevel* AdventureManager::GetAdventureLevel() const {
    return GetAdventureLevel(adventure_chapter, adventure_level);
}

int AdventureManager::GetChapterLevelStar(int c, int l) const {
    // Stages count from 1 and the arrays from 0: chapter 3, level 10 is at [2][9].
    return inGrid(c, l) ? chapter_stars[std::size_t(c - 1)][std::size_t(l - 1)] : 0;
}

int AdventureManager::GetChapterLevelStar() const { return GetChapterLevelStar(adventure_chapter, adventure_level); }

void AdventureManager::SetChapterLevelStar(int c, int l, int s) {
    if (inGrid(c, l)) chapter_stars[std::size_t(c - 1)][std::size_t(l - 1)] = s;
}

void AdventureManager::Init_Chapter_stars() {
    for (auto& chapter : chapter_stars) chapter.fill(0);
}

void AdventureManager::ResetChangeHeroCD() { time_adventure_change_hero_cd = time_adventure_change_hero_cd_max; }

float AdventureManager::GetChangeHeroCDPer() const {
    // The share still to wait: 1 after a reset, 0.4 with 2 of 5 seconds left, 0 when ready. The
    // maximum must not be zero.
    return time_adventure_change_hero_cd / time_adventure_change_hero_cd_max;
}

void AdventureManager::CalculateChangeHeroCD() {
    if (time_adventure_change_hero_cd > 0.0f) {
        time_adventure_change_hero_cd -= MyTimer::deltaTime();
        // The last step usually overshoots, and clamping keeps the share from going negative.
        if (time_adventure_change_hero_cd <= 0.0f) time_adventure_change_hero_cd = 0.0f;
    }
}
