#pragma once
// The player's adventure progression: stars, pieces and levels of heroes and equipment, and the
// strength bonuses that heroes and owned skins give (table "strength"); stone needs per level
// (tables "ad_hero_level_req", "ad_equip_level_req").
#include "framework/core/Singleton.h"
#include "framework/core/UnitName.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sStrength {
    int hp = 0, atk = 0, def = 0;
    float all_per = 0.0f, hp_per = 0.0f, atk_per = 0.0f, def_per = 0.0f;
};

class HeroStrength : public Singleton<HeroStrength> {
public:
    HeroStrength() { arr_hero_lv.fill(1); }

    int max_hero_lv = 50;
    int max_equip_lv = 50;
    // Rows by kind, in table order (the sums add in that order).
    std::vector<std::pair<std::string, sStrength>> dic_hero, dic_skin, dic_emoji, dic_head, dic_frame, dic_bg;
    std::array<int, unitNameCount> arr_hero_stars{}, arr_hero_pieces{}, arr_hero_lv{};
    std::array<int, 50> arr_equipment_stars{}, arr_equipment_pieces{}, arr_equipment_lv{};
    std::array<int, 5> arr_element_lv{};
    std::map<int, int> dic_hero_lv_req, dic_hero_lv_all_req, dic_eq_lv_req, dic_eq_lv_all_req;
    bool isInit = false;

    void LoadCSV();  // the three tables from the installed content
    void LoadStrength(std::string_view text);
    void LoadHeroLvReq(std::string_view text);
    void LoadEqLvReq(std::string_view text);

    [[nodiscard]] int GetHeroPieceNeed(UnitName un) const;
    [[nodiscard]] int GetEquipPieceNeed(int eq) const;  // an item outside 0..49 needs 0 (logged)
    [[nodiscard]] sStrength GetHeroStrength() const;
    [[nodiscard]] sStrength GetCollectionStrength() const;
    [[nodiscard]] sStrength GetAllStrength() const;
};
