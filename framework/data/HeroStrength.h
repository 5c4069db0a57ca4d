#pragma once
// The player's adventure progression: stars, pieces and levels of heroes and equipment, and the
// strength bonuses that heroes and owned skins give (table "strength"); stone needs per level
// (tables "ad_hero_level_req", "ad_equip_level_req").
#include "framework/core/Singleton.h"
#include "framework/core/UnitName.h"
#include "framework/rules/Element.h"
#include "framework/data/Equipment.h"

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

struct sElementOwner {
    UnitName hero = UnitName::count;
    std::string skillorUltimate;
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
    std::array<int, elementCount> arr_element_lv{};  // by Element; nothing writes it yet
    std::map<int, int> dic_hero_lv_req, dic_hero_lv_all_req, dic_eq_lv_req, dic_eq_lv_all_req;
    // Carriers of the adventure equipment by item, UnitName::count for nobody, one map per kind; and
    // the element owners.
    std::map<Equipment, UnitName> dic_attack_equip_owner, dic_defend_equip_owner, dic_move_equip_owner;
    std::map<Element, sElementOwner> dic_element_owner;
    bool isInit = false;

    void LoadCSV();  // the three tables from the installed content
    void LoadStrength(std::string_view text);
    void LoadHeroLvReq(std::string_view text);
    void LoadEqLvReq(std::string_view text);

    [[nodiscard]] int GetHeroPieceNeed(UnitName un) const;
    [[nodiscard]] int GetEquipPieceNeed(Equipment eq) const;  // an item outside 0..49 needs 0 (logged)
    [[nodiscard]] sStrength GetHeroStrength() const;
    [[nodiscard]] sStrength GetCollectionStrength() const;
    [[nodiscard]] sStrength GetAllStrength() const;

    // The carrier from the first of the attack, defence and movement maps that holds `eq`; count when none.
    [[nodiscard]] UnitName GetEquipOwner(Equipment eq) const;
    void ChangeOwner(Equipment eq, UnitName un);  // in every map that holds `eq`
    // Frees `eq` in the first map that has it carried; false when nobody carries it.
    bool RemoveEquip(Equipment eq);
    // Sets item i's carrier in the map of its kind in the equipment table (items of kind `all` have
    // none). An item the table lacks is logged and changes nothing.
    void AddOwner(int i, UnitName un);
    // The carriers from the player's "ad_equip_owner": 50 numbers, -1 (or 15) for nobody; an item
    // without stars is carried by nobody; any other count of values means nobody carries anything.
    void GetEqOwnerString();
    // The carriers under the player's "ad_equip_owner": 50 numbers, -1 for nobody (the first as 15).
    void SetEqOwnerString() const;
    void AddOwner_Element(int i, sElementOwner owner);  // sets or replaces element i's owner
    // The owners from the player's "ad_element_owner" (five pairs of hero number and text).
    void GetElementOwner();
    [[nodiscard]] UnitName GetElementOwner(Element el) const;  // SwordMaster for every element
};
