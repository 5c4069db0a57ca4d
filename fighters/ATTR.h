/*
 * Gives every unit attribute a fixed number and a text name. The enumerators carry no explicit
 * values, so a key's number is its position in the list, and the name table is matched to it by
 * position too. Adding or moving a key therefore means the same edit in both lists, at the same
 * place. The static_asserts at the end compare the two lengths and pin the talent-point range, so
 * many slips stop the build, but two names swapped inside the table still compile.
 */
#pragma once
// The 161 keys of a unit's attribute dictionary, in binding value order (0 to 160): callers loop over
// numeric ranges of it (the talent-point keys are PvePoint_HP plus the talent's index). `count` (161)
// stands for no attribute.
#include "framework/core/EnumNames.h"

// A key put in the middle raises the number of each key after it, which shifts the numeric ranges
// that callers loop over. The talent-point keys are reached by adding an index: index 2 gives 146
// + 2 = 148, PvePoint_Dmg, which Hero::GetDMG reads. `count` has to stay last, since the length
// check relies on it being one more than the highest key.
enum class ATTR : int {
    HP, HP_Max, HP_Base, HP_BasePerLv, HP_AddPer, HP_Recover_CD, HP_Recover_CD_ReducePer, HP_Recover_CD_Max,
    HP_RecoverBase, HP_RecoverPerLv, HP_RecoverAddPer, EN, EN_Base, EN_BasePerLv, EN_AddPer, EN_Recover_CD,
    EN_Recover_CD_ReducePer, EN_Recover_CD_Max, EN_RecoverBase, EN_RecoverPerLv, EN_RecoverAddPer, SEN_Rate,
    Dmg_Combo_Add, Dmg_Base, Dmg_BasePerLv, Def_Base, Def_BasePerLv, CriticalChance, CriticalDmgPer,
    DefBeforeReducePer, DefAfterReducePer, Coin, MSpdBase, MSpdAddPer, MSpdBasePerLv, IsProtect, IsImmune,
    VerticalAtkRng, Exp, Level, ExpNeed, Direction, IsVisible, Armor, Armor_Recover, Bleed, Poison,
    Energetic, SEN, SENCount, SLOW, Scale, Stun, Tired, AtkRecoverHP, AtkRecoverEN, AtkRecoverAM, RiseArmor,
    HitDMG, HitDMG_Time, BlockDMG_Time, BlockDMG, DodgeCD, DodgeDMG, DodgeDMG_Time, DodgeCD_Max, DodgeSpd,
    ComboInit, Combo, Combo_Critical, ComboDmg, ComboDef, ComboCoin, HP_Low_Dmg, HP_High_Dmg, HP_Max_Dmg,
    Kill_DMG, EN_High_Dmg, EN_Low_Dmg, Dmg_EN, Dmg_Arm, DmgPerHP, AM_High_Dmg, BlockDodgeCD, ReduceBlockEN,
    ComboSEN, Coin_High_Dmg, DodgeEN, DodgeCoin, Coin_High_Def, EN_Max_AM_Recover, AM_Max_HP_Recover, Reborn,
    Crit_Chance, DodgeArmor, DodgeArmor_Time, DodgeCD_Minus, DmgToSoldier, DmgToHero, Level_reset, Exp_reset,
    Coin_reset, SENCount_reset, SEN_reset, VIP, ComboTimePer, debuff_fencer_en, talent_captain, talent_hulk,
    talent_hunter, talent_tachi_counter, moba_lv_a, moba_lv_b, moba_lv_s, moba_lv_u, moba_lv_d, moba_lv_g,
    moba_lv_rest, equip_sickle3_perDMG, equip_spear3_reduceDEF, equip_sword3_rapidSEN, equip_blade3_blood,
    equip_blade3_zeroEN, equip_blade3_critical, equip_axe3_lowHP, equip_gloves2_golden, equip_gloves3_ice,
    equip_hammer3_armor, equip_amulet3, equip_crown3, equip_ring3, equip_shield3_armor, equip_shield3_dmg,
    equip_shield3_en, equip_shield3_sen, equip_armor3_combo, equip_armor3_rise, equip_armor3_honor,
    equip_boots3_dodgeDEF, equip_boots3_dodgeDMG, equip_boots3_jump, equip_boots1_spd, equip_boots2_spd,
    equip_boots3_spd, PVE_BuffPoint_Count, PVE_Tower_Count, PvePoint_HP, PvePoint_EN, PvePoint_Dmg,
    PvePoint_Def, PvePoint_Exp, PvePoint_EasyBlock, PvePoint_Nohit, PvePoint_Coin, PvePoint_Shield,
    PvePoint_Cola, PvePoint_Chicken, PvePoint_Soldier, PvePoint_Crown, PvePoint_BuffPoint, PvePoint_Tower,
    count,
};

// The specialization sits beside the enum so that code that can see ATTR also sees its names; C++
// requires it to be declared before a use that would instantiate it.
template <>
struct EnumNames<ATTR> {
    // The array has no written size, so its length is the number of literals. With a size of 161
    // written here, a forgotten name would become an empty view at the end and pass the length
    // check. A lost comma is caught as well: the two neighbouring literals join into one and the
    // length falls to 160.
    static constexpr std::string_view names[] = {
        "HP", "HP_Max", "HP_Base", "HP_BasePerLv", "HP_AddPer", "HP_Recover_CD", "HP_Recover_CD_ReducePer",
        "HP_Recover_CD_Max", "HP_RecoverBase", "HP_RecoverPerLv", "HP_RecoverAddPer", "EN", "EN_Base",
        "EN_BasePerLv", "EN_AddPer", "EN_Recover_CD", "EN_Recover_CD_ReducePer", "EN_Recover_CD_Max",
        "EN_RecoverBase", "EN_RecoverPerLv", "EN_RecoverAddPer", "SEN_Rate", "Dmg_Combo_Add", "Dmg_Base",
        "Dmg_BasePerLv", "Def_Base", "Def_BasePerLv", "CriticalChance", "CriticalDmgPer",
        "DefBeforeReducePer", "DefAfterReducePer", "Coin", "MSpdBase", "MSpdAddPer", "MSpdBasePerLv",
        "IsProtect", "IsImmune", "VerticalAtkRng", "Exp", "Level", "ExpNeed", "Direction", "IsVisible",
        "Armor", "Armor_Recover", "Bleed", "Poison", "Energetic", "SEN", "SENCount", "SLOW", "Scale", "Stun",
        "Tired", "AtkRecoverHP", "AtkRecoverEN", "AtkRecoverAM", "RiseArmor", "HitDMG", "HitDMG_Time",
        "BlockDMG_Time", "BlockDMG", "DodgeCD", "DodgeDMG", "DodgeDMG_Time", "DodgeCD_Max", "DodgeSpd",
        "ComboInit", "Combo", "Combo_Critical", "ComboDmg", "ComboDef", "ComboCoin", "HP_Low_Dmg",
        "HP_High_Dmg", "HP_Max_Dmg", "Kill_DMG", "EN_High_Dmg", "EN_Low_Dmg", "Dmg_EN", "Dmg_Arm",
        "DmgPerHP", "AM_High_Dmg", "BlockDodgeCD", "ReduceBlockEN", "ComboSEN", "Coin_High_Dmg", "DodgeEN",
        "DodgeCoin", "Coin_High_Def", "EN_Max_AM_Recover", "AM_Max_HP_Recover", "Reborn", "Crit_Chance",
        "DodgeArmor", "DodgeArmor_Time", "DodgeCD_Minus", "DmgToSoldier", "DmgToHero", "Level_reset",
        "Exp_reset", "Coin_reset", "SENCount_reset", "SEN_reset", "VIP", "ComboTimePer", "debuff_fencer_en",
        "talent_captain", "talent_hulk", "talent_hunter", "talent_tachi_counter", "moba_lv_a", "moba_lv_b",
        "moba_lv_s", "moba_lv_u", "moba_lv_d", "moba_lv_g", "moba_lv_rest", "equip_sickle3_perDMG",
        "equip_spear3_reduceDEF", "equip_sword3_rapidSEN", "equip_blade3_blood", "equip_blade3_zeroEN",
        "equip_blade3_critical", "equip_axe3_lowHP", "equip_gloves2_golden", "equip_gloves3_ice",
        "equip_hammer3_armor", "equip_amulet3", "equip_crown3", "equip_ring3", "equip_shield3_armor",
        "equip_shield3_dmg", "equip_shield3_en", "equip_shield3_sen", "equip_armor3_combo",
        "equip_armor3_rise", "equip_armor3_honor", "equip_boots3_dodgeDEF", "equip_boots3_dodgeDMG",
        "equip_boots3_jump", "equip_boots1_spd", "equip_boots2_spd", "equip_boots3_spd",
        "PVE_BuffPoint_Count", "PVE_Tower_Count", "PvePoint_HP", "PvePoint_EN", "PvePoint_Dmg",
        "PvePoint_Def", "PvePoint_Exp", "PvePoint_EasyBlock", "PvePoint_Nohit", "PvePoint_Coin",
        "PvePoint_Shield", "PvePoint_Cola", "PvePoint_Chicken", "PvePoint_Soldier", "PvePoint_Crown",
        "PvePoint_BuffPoint", "PvePoint_Tower"};
    // The names are handed over without values, so an entry's value can rest on nothing but its
    // index. An explicit value or a gap in the enum would break that match.
    static constexpr auto entries = contiguousEnum<ATTR>(names);
};
// Catches a key added to one list and not to the other.
static_assert(std::size(EnumNames<ATTR>::names) == std::size_t(ATTR::count));
// A key inserted before PvePoint_HP moves both ends of the range and fails here. The ends lie 14
// apart, so the range holds 15 talents, index 0 to 14. A reorder strictly between the ends is not
// noticed.
static_assert(int(ATTR::PvePoint_HP) == 146 && int(ATTR::PvePoint_Tower) == 160);
