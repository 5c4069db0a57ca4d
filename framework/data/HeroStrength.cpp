#include "framework/data/HeroStrength.h"

#include "framework/data/RecordTables.h"
#include "lobby/SkinManager.h"
#include "platform/core/Log.h"

#include <cmath>

namespace {

int pieceNeed(int stars) {
    constexpr int need[] = {10, 30, 60, 100, 200};
    return stars >= 0 && stars < 5 ? need[stars] : 0;
}

const sStrength* rowOf(const std::vector<std::pair<std::string, sStrength>>& rows, const std::string& key) {
    for (const auto& [k, v] : rows)
        if (k == key) return &v;
    return nullptr;
}

void readLevelTable(std::string_view text, std::map<int, int>& need, std::map<int, int>& total, const char* name) {
    need.clear();
    total.clear();
    for (const records::Row& row : records::tableRows(text)) {
        const auto lv = records::intCell(row, 0), n = records::intCell(row, 1), all = records::intCell(row, 2);
        if (!lv || !n || !all) {
            platform::log(std::string(name) + " table: bad row, reading stopped");
            return;
        }
        need[*lv] = *n;
        total[*lv] = *all;
    }
}

} // namespace

void HeroStrength::LoadCSV() {
    LoadStrength(records::fetchTable("strength"));
    LoadHeroLvReq(records::fetchTable("ad_hero_level_req"));
    LoadEqLvReq(records::fetchTable("ad_equip_level_req"));
}

void HeroStrength::LoadStrength(std::string_view text) {
    if (isInit) return;
    for (auto* m : {&dic_hero, &dic_skin, &dic_emoji, &dic_head, &dic_frame, &dic_bg}) m->clear();
    for (const records::Row& row : records::tableRows(text)) {
        std::array<int, 7> v{};
        for (std::size_t i = 0; i < v.size(); ++i) {
            const auto cell = records::intCell(row, i + 2);
            if (!cell) {
                platform::log("strength table: bad row, reading stopped");
                isInit = true;
                return;
            }
            v[i] = *cell;
        }
        const sStrength s{v[0], v[1], v[2], float(v[3]) / 100.0f, float(v[4]) / 100.0f, float(v[5]) / 100.0f,
                          float(v[6]) / 100.0f};
        const std::string kind = records::textCell(row, 0);
        auto* target = kind == "hero" ? &dic_hero : kind == "skin" ? &dic_skin : kind == "emoji" ? &dic_emoji
                     : kind == "head" ? &dic_head : kind == "frame" ? &dic_frame : kind == "bg" ? &dic_bg : nullptr;
        if (target) target->emplace_back(records::textCell(row, 1), s);
    }
    isInit = true;
}

void HeroStrength::LoadHeroLvReq(std::string_view text) {
    readLevelTable(text, dic_hero_lv_req, dic_hero_lv_all_req, "ad_hero_level_req");
}

void HeroStrength::LoadEqLvReq(std::string_view text) {
    readLevelTable(text, dic_eq_lv_req, dic_eq_lv_all_req, "ad_equip_level_req");
}

int HeroStrength::GetHeroPieceNeed(UnitName un) const {
    const auto i = static_cast<std::size_t>(un);
    return i < arr_hero_stars.size() ? pieceNeed(arr_hero_stars[i]) : 0;
}

int HeroStrength::GetEquipPieceNeed(int eq) const {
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
        const float f = float(arr_hero_lv[i]) / 100.0f + 1.0f;
        sum.hp += int(std::trunc(float(row.hp) * f));
        sum.atk += int(std::trunc(float(row.atk) * f));
        sum.def += int(std::trunc(float(row.def) * f));
        const float stars = float(arr_hero_stars[i]);
        sum.all_per += row.all_per * stars;
        sum.hp_per += row.hp_per * stars;
        sum.atk_per += row.atk_per * stars;
        sum.def_per += row.def_per * stars;
    }
    return sum;
}

sStrength HeroStrength::GetCollectionStrength() const {
    sStrength sum;
    for (const auto& [name, skin] : SkinManager::Instance()->dic_skinInfo) {
        if (skin.own != 1) continue;
        const sStrength* row = rowOf(dic_skin, name);
        if (!row) {
            platform::log("owned skin without strength row: " + name);
            continue;
        }
        sum.all_per += row->all_per;
        sum.hp_per += row->hp_per;
        sum.atk_per += row->atk_per;
        sum.def_per += row->def_per;
    }
    return sum;
}

sStrength HeroStrength::GetAllStrength() const {
    const sStrength a = GetHeroStrength(), b = GetCollectionStrength();
    const sStrength sum{a.hp + b.hp, a.atk + b.atk, a.def + b.def, a.all_per + b.all_per,
                        a.hp_per + b.hp_per, a.atk_per + b.atk_per, a.def_per + b.def_per};
    platform::log("all per:" + std::to_string(sum.all_per));
    return sum;
}
