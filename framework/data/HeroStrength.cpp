/*
 * Adds up the strength that heroes and owned collectibles give, and keeps who carries each piece
 * of equipment and owns each element. LoadCSV fills the bonus rows and level needs; the strength
 * getters then combine those rows with the star and level arrays and with the `own` flags held by
 * SkinManager and HeadManager. Carriers live in three maps, one per equipment kind, which
 * GetEqOwnerString fills from the stored preference and SetEqOwnerString writes back. The
 * equipment table and the star array have to be filled before GetEqOwnerString, because both
 * decide who ends up as a carrier.
 */
#include "framework/data/HeroStrength.h"

#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/HeadManager.h"
#include "framework/data/RecordTables.h"
#include "framework/data/TextTable.h"
#include "framework/data/SkinManager.h"
#include "platform/core/Log.h"

#include <charconv>
#include <cmath>

namespace {

// The star count is the index: 0 stars give 10, 4 give 200, and 5 or more, or a negative count,
// give 0.
int pieceNeed(int stars) {
    constexpr int need[] = {10, 30, 60, 100, 200};
    return stars >= 0 && stars < 5 ? need[stars] : 0;
}

// Linear search; the first row wins when a key repeats, and null means no row. The pointer leads
// into the vector, so it must not be kept across a change to it.
const sStrength* rowOf(const std::vector<std::pair<std::string, sStrength>>& rows, const std::string& key) {
    for (const auto& [k, v] : rows)
        if (k == key) return &v;
    return nullptr;
}

void readLevelTable(std::string_view text, std::map<int, int>& need, std::map<int, int>& total, const char* name) {
    need.clear();
    total.clear();
    records::readRows(name, text, [&](const tables::Row& row) {
        const int lv = row.integer(0), n = row.integer(1), all = row.integer(2);
        need[lv] = n;
        total[lv] = all;
    });
}

// A hero number stored under preference `key`: -1 to `last`, or -1 (logged) for anything else, so that a
// stored value that names no hero is read as nobody rather than as a hero past the end.
int storedHero(std::string_view number, int last, const char* key) {
    int hero = -1;
    // from_chars stops at the first character it cannot use, so "12x" would give 12; comparing
    // `end` with the end of the text rejects it, and an empty text fails through `ec`.
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), hero);
    if (ec != std::errc{} || end != number.data() + number.size() || hero < -1 || hero > last) {
        platform::log(std::string(key) + ": \"" + std::string(number) + "\" names no hero");
        return -1;
    }
    return hero;
}

} // namespace

void HeroStrength::LoadCSV() {
    LoadStrength(records::fetchTable("strength"));
    LoadHeroLvReq(records::fetchTable("ad_hero_level_req"));
    LoadEqLvReq(records::fetchTable("ad_equip_level_req"));
}

void HeroStrength::LoadStrength(std::string_view text) {
    // The flag is set only after the last row, so a load that throws is repeated from empty lists
    // by the next call, while a finished one is kept.
    if (isInit) return;
    for (auto* m : {&dic_hero, &dic_skin, &dic_emoji, &dic_head, &dic_frame, &dic_bg}) m->clear();
    records::readRows("strength", text, [this](const tables::Row& row) {
        std::array<int, 7> v{};
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = row.integer(i + 2);
        // The first three values stay whole; the other four are percentages, so 25 becomes 0.25.
        const sStrength s{v[0], v[1], v[2], float(v[3]) / 100.0f, float(v[4]) / 100.0f, float(v[5]) / 100.0f,
                          float(v[6]) / 100.0f};
        const std::string_view kind = row.cell(0);
        auto* target = kind == "hero" ? &dic_hero : kind == "skin" ? &dic_skin : kind == "emoji" ? &dic_emoji
                     : kind == "head" ? &dic_head : kind == "frame" ? &dic_frame : kind == "bg" ? &dic_bg : nullptr;
        // A row of another kind is dropped, but only after its numbers have been converted, so a
        // bad cell in it still stops the load.
        if (target) target->emplace_back(row.text(1), s);
    });
    isInit = true;
}

void HeroStrength::LoadHeroLvReq(std::string_view text) {
    readLevelTable(text, dic_hero_lv_req, dic_hero_lv_all_req, "ad_hero_level_req");
}

void HeroStrength::LoadEqLvReq(std::string_view text) {
    readLevelTable(text, dic_eq_lv_req, dic_eq_lv_all_req, "ad_equip_level_req");
}

int HeroStrength::GetHeroPieceNeed(UnitName un) const {
    // A negative value turns into a very large index here, so the single comparison below covers
    // both ends.
    const auto i = static_cast<std::size_t>(un);
    return i < arr_hero_stars.size() ? pieceNeed(arr_hero_stars[i]) : 0;
}

int HeroStrength::GetEquipPieceNeed(Equipment e) const {
    const int eq = static_cast<int>(e);
    if (eq < 0 || std::size_t(eq) >= arr_equipment_stars.size()) {
        platform::log("equipment out of range: " + std::to_string(eq));
        return 0;
    }
    return pieceNeed(arr_equipment_stars[std::size_t(eq)]);
}

sStrength HeroStrength::GetHeroStrength() const {
    sStrength sum;
    for (const auto& [name, row] : dic_hero) {
        const auto un = parseUnitName(name);
        if (!un || *un == UnitName::count) {
            platform::log("strength row of no hero: " + name);  // skipped rather than read out of range
            continue;
        }
        const auto i = static_cast<std::size_t>(*un);
        // Level 1 gives 1.01 and level 50 gives 1.5. Below, each row is cut to a whole number
        // before it is added, so an hp of 3 at level 50 adds 4, not 4.5.
        const float f = float(arr_hero_lv[i]) / 100.0f + 1.0f;
        sum.hp += int(std::trunc(float(row.hp) * f));
        sum.atk += int(std::trunc(float(row.atk) * f));
        sum.def += int(std::trunc(float(row.def) * f));
        const float stars = float(arr_hero_stars[i]);
        // Fractions grow with stars and not with level, so a hero with 0 stars adds only the
        // whole-number part above.
        sum.all_per += row.all_per * stars;
        sum.hp_per += row.hp_per * stars;
        sum.atk_per += row.atk_per * stars;
        sum.def_per += row.def_per * stars;
    }
    return sum;
}

namespace {

// Leaves hp, atk and def alone, so collectibles raise only the fractions.
void addFractions(sStrength& sum, const sStrength& row) {
    sum.all_per += row.all_per;
    sum.hp_per += row.hp_per;
    sum.atk_per += row.atk_per;
    sum.def_per += row.def_per;
}

// Owned collectibles of one kind that have a strength row, in the order of their enumeration.
template <class Key, class Item>
void addOwned(sStrength& sum, const std::map<Key, Item>& items,
              const std::vector<std::pair<std::string, sStrength>>& rows) {
    for (const auto& [key, item] : items) {
        if (item.own != 1) continue;
        // An item without a row is passed over silently, unlike a skin, which is logged.
        if (const sStrength* row = rowOf(rows, std::string(enumName(key)))) addFractions(sum, *row);
    }
}

} // namespace

sStrength HeroStrength::GetCollectionStrength() const {
    sStrength sum;
    for (const auto& [name, skin] : SkinManager::Instance()->dic_skinInfo) {
        if (skin.own != 1) continue;
        const sStrength* row = rowOf(dic_skin, name);
        if (!row) {
            platform::log("owned skin without strength row: " + name);
            continue;
        }
        addFractions(sum, *row);
    }
    // Loading HeadManager again resets `own` to 0, so its ownership flags have to be set again
    // before this sum counts them.
    const HeadManager& heads = *HeadManager::Instance();
    addOwned(sum, heads.dic_emoji, dic_emoji);
    addOwned(sum, heads.dic_bg, dic_bg);
    addOwned(sum, heads.dic_head, dic_head);
    addOwned(sum, heads.dic_frame, dic_frame);
    return sum;
}

sStrength HeroStrength::GetAllStrength() const {
    const sStrength a = GetHeroStrength(), b = GetCollectionStrength();
    const sStrength sum{a.hp + b.hp, a.atk + b.atk, a.def + b.def, a.all_per + b.all_per,
                        a.hp_per + b.hp_per, a.atk_per + b.atk_per, a.def_per + b.def_per};
    platform::log("all per:" + std::to_string(sum.all_per));
    return sum;
}

// -------------------------------------------------------------------------------------------------
// Equipment carriers and element owners

UnitName HeroStrength::GetEquipOwner(Equipment eq) const {
    // The first map that holds the item answers, even when its entry says nobody.
    for (const auto* m : {&dic_attack_equip_owner, &dic_defend_equip_owner, &dic_move_equip_owner})
        if (const auto it = m->find(eq); it != m->end()) return it->second;
    return UnitName::count;
}

// Changes existing entries only; an item that AddOwner has not entered stays without a carrier.
void HeroStrength::ChangeOwner(Equipment eq, UnitName un) {
    for (auto* m : {&dic_attack_equip_owner, &dic_defend_equip_owner, &dic_move_equip_owner})
        if (const auto it = m->find(eq); it != m->end()) it->second = un;
}

bool HeroStrength::RemoveEquip(Equipment eq) {
    for (auto* m : {&dic_attack_equip_owner, &dic_defend_equip_owner, &dic_move_equip_owner}) {
        const auto it = m->find(eq);
        // An entry of nobody does not end the search, so a carrier in a later map is still found.
        if (it == m->end() || it->second == UnitName::count) continue;
        it->second = UnitName::count;
        return true;
    }
    return false;
}

void HeroStrength::AddOwner(int i, UnitName un) {
    const HeroEquipment* e =
        i >= 0 && i < equipmentCount ? EquipmentSingleton::Instance()->Find(static_cast<Equipment>(i)) : nullptr;
    if (!e) {
        platform::log("equipment table has no item " + std::to_string(i) + "; its carrier is not set");
        return;
    }
    const Equipment eq = static_cast<Equipment>(i);
    switch (e->type) {
    case EquipmentType::attack: dic_attack_equip_owner[eq] = un; break;
    case EquipmentType::defend: dic_defend_equip_owner[eq] = un; break;
    case EquipmentType::move: dic_move_equip_owner[eq] = un; break;
    case EquipmentType::all: break;
    }
}

void HeroStrength::GetEqOwnerString() {
    const std::string stored = PlayerPrefsManager::GetString(PlayerPrefsType::ad_equip_owner, "", true);
    const std::vector<std::string_view> values = tables::split(stored, ",");
    if (stored.empty() || values.size() != std::size_t(equipmentCount)) {
        for (int i = 0; i < equipmentCount; ++i) AddOwner(i, UnitName::count);
        return;
    }
    for (int i = 0; i < equipmentCount; ++i) {
        // The limit is unitNameCount itself, one above the last hero, because SetEqOwnerString
        // writes that number for a first item without a carrier.
        const int hero = storedHero(values[std::size_t(i)], unitNameCount, "ad_equip_owner");
        const bool nobody = hero == -1 || arr_equipment_stars[std::size_t(i)] < 1;
        AddOwner(i, nobody ? UnitName::count : UnitName(hero));
    }
}

void HeroStrength::SetEqOwnerString() const {
    // The first value is written without a comma and without the -1 form: nobody, hero 3, nobody
    // starts the text as "15,3,-1".
    std::string text = std::to_string(static_cast<int>(GetEquipOwner(Equipment::dagger1)));
    for (int i = 1; i < int(arr_equipment_stars.size()); ++i) {
        const UnitName un = GetEquipOwner(static_cast<Equipment>(i));
        text += un == UnitName::count ? ",-1" : "," + std::to_string(static_cast<int>(un));
    }
    PlayerPrefsManager::SetString(PlayerPrefsType::ad_equip_owner, text, true);
}

void HeroStrength::AddOwner_Element(int i, sElementOwner owner) {
    dic_element_owner[static_cast<Element>(i)] = std::move(owner);
}

void HeroStrength::GetElementOwner() {
    const std::string stored = PlayerPrefsManager::GetString(PlayerPrefsType::ad_element_owner, "", true);
    const std::vector<std::string_view> values = tables::split(stored, ",");
    if (stored.empty() || values.size() != 10) {
        for (int i = 0; i < elementCount; ++i) AddOwner_Element(i, {UnitName::count, "null"});
        return;
    }
    for (int i = 0; i < elementCount; ++i) {
        // Values come in pairs: element 4 reads its hero from value 8 and its text from value 9.
        // Here the limit is the last hero, so 15 is logged and read as nobody.
        const int hero = storedHero(values[std::size_t(2 * i)], unitNameCount - 1, "ad_element_owner");
        AddOwner_Element(i, {hero == -1 ? UnitName::count : UnitName(hero), std::string(values[std::size_t(2 * i + 1)])});
    }
}

UnitName HeroStrength::GetElementOwner(Element) const { return UnitName::SwordMaster; }
