#pragma once
// The fifty items a hero buys with battle coins in the lane mode (and that adventure progress levels
// up), and their table "equipment": one row per item with its attribute changes, its components, its
// price, its tier, its display name and its kind. Higher items are built from lower ones, so a holder
// that owns the components pays only the difference (EquipmentManager).
#include "framework/rules/HeroEnums.h"
#include "framework/core/EnumNameTable.h"
#include "framework/core/Singleton.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The value's name is the item's key in the table, in texts and in sprite names ("Moba_" + name).
enum class Equipment {
    dagger1 = 0, sword2 = 1, blade2 = 2, sickle1 = 3, sickle2 = 4, sickle3 = 5, spear1 = 6, spear2 = 7,
    spear3 = 8, sword3 = 9, blade3_blood = 10, blade3_zeroEN = 11, blade3_critical = 12, axe1 = 13, axe2 = 14,
    axe3 = 15, gloves2 = 16, gloves2_golden = 17, gloves3_ice = 18, hammer1 = 19, hammer2 = 20, hammer3 = 21,
    amulet1 = 22, amulet2 = 23, amulet3 = 24, hat1 = 25, helmet2 = 26, crown3 = 27, ring1_g = 28, ring1_r = 29,
    ring1_y = 30, ring2 = 31, ring2_def = 32, ring3 = 33, shield1 = 34, shield2 = 35, shield3_armor = 36,
    shield3_dmg = 37, shield3_en = 38, shield3_sen = 39, armor1 = 40, armor2 = 41, armor3_combo = 42,
    armor3_rise = 43, armor3_honor = 44, boots1 = 45, boots2 = 46, boots3_dodgeDEF = 47, boots3_dodgeDMG = 48,
    boots3_jump = 49, count = 50,  // `count` also means no item
};
inline constexpr int equipmentCount = 50;

inline constexpr std::string_view equipmentNames[] = {
    "dagger1", "sword2", "blade2", "sickle1", "sickle2", "sickle3", "spear1", "spear2", "spear3", "sword3",
    "blade3_blood", "blade3_zeroEN", "blade3_critical", "axe1", "axe2", "axe3", "gloves2", "gloves2_golden",
    "gloves3_ice", "hammer1", "hammer2", "hammer3", "amulet1", "amulet2", "amulet3", "hat1", "helmet2", "crown3",
    "ring1_g", "ring1_r", "ring1_y", "ring2", "ring2_def", "ring3", "shield1", "shield2", "shield3_armor",
    "shield3_dmg", "shield3_en", "shield3_sen", "armor1", "armor2", "armor3_combo", "armor3_rise",
    "armor3_honor", "boots1", "boots2", "boots3_dodgeDEF", "boots3_dodgeDMG", "boots3_jump", "count",
};
template <>
struct EnumNameTable<Equipment> : GaplessEnumNames<Equipment, equipmentCount, equipmentNames> {};
[[nodiscard]] constexpr std::string_view toString(Equipment e) noexcept { return enumName(e); }

// The shop filters by it; adventure progress keeps one carrier table per kind but `all`.
enum class EquipmentType { all = 0, attack = 1, defend = 2, move = 3 };
inline constexpr std::string_view equipmentTypeNames[] = {"all", "attack", "defend", "move"};

template <>
struct EnumNameTable<EquipmentType> : GaplessEnumNames<EquipmentType, 4, equipmentTypeNames> {};

// The pools the computer build draws from, in their order.
inline constexpr std::array<Equipment, 3> bootsPool = {Equipment::boots3_dodgeDEF, Equipment::boots3_dodgeDMG,
                                                       Equipment::boots3_jump};
inline constexpr std::array<Equipment, 9> attackPool = {
    Equipment::sickle3, Equipment::spear3, Equipment::sword3, Equipment::blade3_blood, Equipment::blade3_zeroEN,
    Equipment::blade3_critical, Equipment::axe3, Equipment::gloves3_ice, Equipment::hammer3};
inline constexpr std::array<Equipment, 10> defencePool = {
    Equipment::amulet3, Equipment::crown3, Equipment::ring3, Equipment::shield3_armor, Equipment::shield3_dmg,
    Equipment::shield3_en, Equipment::shield3_sen, Equipment::armor3_combo, Equipment::armor3_rise,
    Equipment::armor3_honor};

struct EquipATTR {
    ATTR attr = ATTR::count;
    float value = 0.0f;  // exactly 1 marks a unique effect switched on by an equip_ attribute
};

// One row of the table.
struct HeroEquipment {
    Equipment name = Equipment::count;
    int cost = 0;  // full price in coins
    int lv = 1;    // 1 to 3; level 1 items have no components
    std::vector<Equipment> req_equipments;
    std::vector<EquipATTR> list_attrs;
    std::string lang_name;  // as the table gives it
    EquipmentType type = EquipmentType::all;
};

namespace tables {
class Row;
}
// One row as the table holder reads it: cell 0 the item, 1 "<ATTR>:<value>" entries separated by
// ";", 2 component names separated by ";" or "null", 3 the cost, 4 the level, 5 the display name,
// 6 the kind. Throws tables::TableError naming the cell that does not convert.
[[nodiscard]] HeroEquipment parseEquipmentRow(const tables::Row& row);

class EquipmentSingleton : public Singleton<EquipmentSingleton> {
public:
    // Fills the pools, then reads the table from "res/texts"; a table error is logged and the rows
    // read before it stay.
    EquipmentSingleton();

    // Empties the items and reads them from rows 1 to 50 of the text (empty rows skipped; later rows
    // are not read). Throws tables::TableError at a bad row or a text of fewer than 51 rows.
    void LoadCSV();
    void LoadCSV(std::string_view text);

    // The item's row, or null for an item the table lacks.
    [[nodiscard]] const HeroEquipment* Find(Equipment eq) const;

    // The tooltip: one line per attribute change, "<name> +<value>", or "唯一：<name>" for a unique
    // effect (value exactly 1); names in the chosen language. Empty for an item the table lacks.
    [[nodiscard]] std::string GetString(Equipment eq) const;

    std::map<Equipment, HeroEquipment> dic_equipments;
    std::vector<Equipment> reCommand_equipments1;  // boots
    std::vector<Equipment> reCommand_equipments2;  // attack
    std::vector<Equipment> reCommand_equipments3;  // defence
};
