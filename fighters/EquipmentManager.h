#pragma once
// The items a hero buys in battle, and the per-hero holder. For now the holder draws the six-item
// build of a computer hero on its first frame (every hero does, in every mode: the draws are part of
// the lockstep); buying and selling wait for the item table.
#include "fighters/EnumNames.h"

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <array>
#include <string_view>
#include <vector>

enum class Equipment {
    dagger1 = 0, sword2 = 1, blade2 = 2, sickle1 = 3, sickle2 = 4, sickle3 = 5, spear1 = 6, spear2 = 7,
    spear3 = 8, sword3 = 9, blade3_blood = 10, blade3_zeroEN = 11, blade3_critical = 12, axe1 = 13, axe2 = 14,
    axe3 = 15, gloves2 = 16, gloves2_golden = 17, gloves3_ice = 18, hammer1 = 19, hammer2 = 20, hammer3 = 21,
    amulet1 = 22, amulet2 = 23, amulet3 = 24, hat1 = 25, helmet2 = 26, crown3 = 27, ring1_g = 28, ring1_r = 29,
    ring1_y = 30, ring2 = 31, ring2_def = 32, ring3 = 33, shield1 = 34, shield2 = 35, shield3_armor = 36,
    shield3_dmg = 37, shield3_en = 38, shield3_sen = 39, armor1 = 40, armor2 = 41, armor3_combo = 42,
    armor3_rise = 43, armor3_honor = 44, boots1 = 45, boots2 = 46, boots3_dodgeDEF = 47, boots3_dodgeDMG = 48,
    boots3_jump = 49, count = 50,
};

inline constexpr std::string_view equipmentNames[] = {
    "dagger1", "sword2", "blade2", "sickle1", "sickle2", "sickle3", "spear1", "spear2", "spear3", "sword3",
    "blade3_blood", "blade3_zeroEN", "blade3_critical", "axe1", "axe2", "axe3", "gloves2", "gloves2_golden",
    "gloves3_ice", "hammer1", "hammer2", "hammer3", "amulet1", "amulet2", "amulet3", "hat1", "helmet2", "crown3",
    "ring1_g", "ring1_r", "ring1_y", "ring2", "ring2_def", "ring3", "shield1", "shield2", "shield3_armor",
    "shield3_dmg", "shield3_en", "shield3_sen", "armor1", "armor2", "armor3_combo", "armor3_rise",
    "armor3_honor", "boots1", "boots2", "boots3_dodgeDEF", "boots3_dodgeDMG", "boots3_jump", "count",
};
inline constexpr auto equipmentEnum = makeEnumNames<Equipment>(equipmentNames);
[[nodiscard]] constexpr std::string_view toString(Equipment e) noexcept { return equipmentEnum.toString(e); }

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

class Hero;

class EquipmentManager : public platform::Component {
public:
    std::vector<Equipment> list_equipments;
    std::vector<Equipment> tmp_list_equipments;
    std::vector<Equipment> ai_set;
    std::vector<Equipment> recommend_set;
    platform::Ref<Hero> unit;  // the holder, found on the first frame
    int autoEquipIndex = 0;
    int nextEquipNeedMoney = 0;
    Equipment nextEquip = Equipment::count;
    int savingCost = 0;

    // Six items: attack, boots, attack (new), defence, attack (new), defence (new); each a uniform
    // draw over its pool from the shared generator, redrawn while it repeats where it may.
    void GetAISet();

    // The item table is not here yet: nothing can be bought (logged) and nothing sold.
    bool Buy(Equipment eq);
    void Sell(Equipment eq);

protected:
    void onFirstFrame() override;
};
