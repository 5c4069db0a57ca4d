/*
 * Defines the numbered vocabularies that fighters share and gives each one a name table, so a
 * value can be turned into its text. Each enum stands beside an array of names in the same order,
 * and an EnumNameTable specialization joins the two for the toString overloads. Enum, array and
 * count are kept in step by hand, so a new value means changing all three. The PvE talent points
 * are also linked to the attributes by plain addition, which makes the order of both blocks
 * binding. The assertions at the end stop the build when one of the key numbers moves.
 */
#pragma once
// The vocabulary of a fighter: the attribute keys of a unit's attribute dictionary, the hero's
// animation states, the boss kinds, the talent points and the action triggers. Every name is the
// value's name elsewhere too (table cells, state and clip names, trigger names), so it is spelled
// exactly; the value order is binding (callers loop over numeric ranges of ATTR).
#include "framework/core/EnumNameTable.h"

#include <string_view>

// Attribute keys 0 to 160; `count` (161) stands for no attribute and bounds loops.
enum class ATTR {
    // The numbers are written out, yet they must stay without gaps: they index the arrays in
    // Attributes and the entries of attrNames. A key inserted in the middle would shift every
    // later one.
    HP = 0, HP_Max = 1, HP_Base = 2, HP_BasePerLv = 3, HP_AddPer = 4, HP_Recover_CD = 5,
    HP_Recover_CD_ReducePer = 6, HP_Recover_CD_Max = 7, HP_RecoverBase = 8, HP_RecoverPerLv = 9,
    HP_RecoverAddPer = 10, EN = 11, EN_Base = 12, EN_BasePerLv = 13, EN_AddPer = 14, EN_Recover_CD = 15,
    EN_Recover_CD_ReducePer = 16, EN_Recover_CD_Max = 17, EN_RecoverBase = 18, EN_RecoverPerLv = 19,
    EN_RecoverAddPer = 20, SEN_Rate = 21, Dmg_Combo_Add = 22, Dmg_Base = 23, Dmg_BasePerLv = 24,
    Def_Base = 25, Def_BasePerLv = 26, CriticalChance = 27, CriticalDmgPer = 28, DefBeforeReducePer = 29,
    DefAfterReducePer = 30, Coin = 31, MSpdBase = 32, MSpdAddPer = 33, MSpdBasePerLv = 34, IsProtect = 35,
    IsImmune = 36, VerticalAtkRng = 37, Exp = 38, Level = 39, ExpNeed = 40, Direction = 41, IsVisible = 42,
    Armor = 43, Armor_Recover = 44, Bleed = 45, Poison = 46, Energetic = 47, SEN = 48, SENCount = 49,
    SLOW = 50, Scale = 51, Stun = 52, Tired = 53, AtkRecoverHP = 54, AtkRecoverEN = 55, AtkRecoverAM = 56,
    RiseArmor = 57, HitDMG = 58, HitDMG_Time = 59, BlockDMG_Time = 60, BlockDMG = 61, DodgeCD = 62,
    DodgeDMG = 63, DodgeDMG_Time = 64, DodgeCD_Max = 65, DodgeSpd = 66, ComboInit = 67, Combo = 68,
    Combo_Critical = 69, ComboDmg = 70, ComboDef = 71, ComboCoin = 72, HP_Low_Dmg = 73, HP_High_Dmg = 74,
    HP_Max_Dmg = 75, Kill_DMG = 76, EN_High_Dmg = 77, EN_Low_Dmg = 78, Dmg_EN = 79, Dmg_Arm = 80,
    DmgPerHP = 81, AM_High_Dmg = 82, BlockDodgeCD = 83, ReduceBlockEN = 84, ComboSEN = 85, Coin_High_Dmg = 86,
    DodgeEN = 87, DodgeCoin = 88, Coin_High_Def = 89, EN_Max_AM_Recover = 90, AM_Max_HP_Recover = 91,
    Reborn = 92, Crit_Chance = 93, DodgeArmor = 94, DodgeArmor_Time = 95, DodgeCD_Minus = 96,
    DmgToSoldier = 97, DmgToHero = 98, Level_reset = 99, Exp_reset = 100, Coin_reset = 101,
    SENCount_reset = 102, SEN_reset = 103, VIP = 104, ComboTimePer = 105, debuff_fencer_en = 106,
    // The keys from moba_lv_a (111) to moba_lv_g (116) form one unbroken run that an assertion
    // below holds in place; moba_lv_rest follows it at 117.
    talent_captain = 107, talent_hulk = 108, talent_hunter = 109, talent_tachi_counter = 110, moba_lv_a = 111,
    moba_lv_b = 112, moba_lv_s = 113, moba_lv_u = 114, moba_lv_d = 115, moba_lv_g = 116, moba_lv_rest = 117,
    equip_sickle3_perDMG = 118, equip_spear3_reduceDEF = 119, equip_sword3_rapidSEN = 120,
    equip_blade3_blood = 121, equip_blade3_zeroEN = 122, equip_blade3_critical = 123, equip_axe3_lowHP = 124,
    equip_gloves2_golden = 125, equip_gloves3_ice = 126, equip_hammer3_armor = 127, equip_amulet3 = 128,
    equip_crown3 = 129, equip_ring3 = 130, equip_shield3_armor = 131, equip_shield3_dmg = 132,
    equip_shield3_en = 133, equip_shield3_sen = 134, equip_armor3_combo = 135, equip_armor3_rise = 136,
    equip_armor3_honor = 137, equip_boots3_dodgeDEF = 138, equip_boots3_dodgeDMG = 139,
    equip_boots3_jump = 140, equip_boots1_spd = 141, equip_boots2_spd = 142, equip_boots3_spd = 143,
    // From PvePoint_HP on, the keys repeat the order of ePvePoint, because pvePointAttr reaches
    // them by adding an offset. Both lists must change together.
    PVE_BuffPoint_Count = 144, PVE_Tower_Count = 145, PvePoint_HP = 146, PvePoint_EN = 147,
    PvePoint_Dmg = 148, PvePoint_Def = 149, PvePoint_Exp = 150, PvePoint_EasyBlock = 151,
    PvePoint_Nohit = 152, PvePoint_Coin = 153, PvePoint_Shield = 154, PvePoint_Cola = 155,
    PvePoint_Chicken = 156, PvePoint_Soldier = 157, PvePoint_Crown = 158, PvePoint_BuffPoint = 159,
    // Equal to attrCount, so Attributes::isKey refuses it: reading it gives 0 and it is never
    // stored.
    PvePoint_Tower = 160, count = 161,
};

// Sizes the value array and the presence bits of Attributes. It is a plain number, not derived
// from the enum, so a new key must raise it together with `count`.
inline constexpr int attrCount = 161;  // keys, without `count`

// Entry n names value n; entry 11, for example, is "EN", as ATTR::EN is 11. The closing "count"
// sits at index 161, one past the last real key. A swapped pair here would compile and silently
// give two keys each other's name.
inline constexpr std::string_view attrNames[] = {
    "HP", "HP_Max", "HP_Base", "HP_BasePerLv", "HP_AddPer", "HP_Recover_CD", "HP_Recover_CD_ReducePer",
    "HP_Recover_CD_Max", "HP_RecoverBase", "HP_RecoverPerLv", "HP_RecoverAddPer", "EN", "EN_Base",
    "EN_BasePerLv", "EN_AddPer", "EN_Recover_CD", "EN_Recover_CD_ReducePer", "EN_Recover_CD_Max",
    "EN_RecoverBase", "EN_RecoverPerLv", "EN_RecoverAddPer", "SEN_Rate", "Dmg_Combo_Add", "Dmg_Base",
    "Dmg_BasePerLv", "Def_Base", "Def_BasePerLv", "CriticalChance", "CriticalDmgPer", "DefBeforeReducePer",
    "DefAfterReducePer", "Coin", "MSpdBase", "MSpdAddPer", "MSpdBasePerLv", "IsProtect", "IsImmune",
    "VerticalAtkRng", "Exp", "Level", "ExpNeed", "Direction", "IsVisible", "Armor", "Armor_Recover", "Bleed",
    "Poison", "Energetic", "SEN", "SENCount", "SLOW", "Scale", "Stun", "Tired", "AtkRecoverHP",
    "AtkRecoverEN", "AtkRecoverAM", "RiseArmor", "HitDMG", "HitDMG_Time", "BlockDMG_Time", "BlockDMG",
    "DodgeCD", "DodgeDMG", "DodgeDMG_Time", "DodgeCD_Max", "DodgeSpd", "ComboInit", "Combo", "Combo_Critical",
    "ComboDmg", "ComboDef", "ComboCoin", "HP_Low_Dmg", "HP_High_Dmg", "HP_Max_Dmg", "Kill_DMG", "EN_High_Dmg",
    "EN_Low_Dmg", "Dmg_EN", "Dmg_Arm", "DmgPerHP", "AM_High_Dmg", "BlockDodgeCD", "ReduceBlockEN", "ComboSEN",
    "Coin_High_Dmg", "DodgeEN", "DodgeCoin", "Coin_High_Def", "EN_Max_AM_Recover", "AM_Max_HP_Recover",
    "Reborn", "Crit_Chance", "DodgeArmor", "DodgeArmor_Time", "DodgeCD_Minus", "DmgToSoldier", "DmgToHero",
    "Level_reset", "Exp_reset", "Coin_reset", "SENCount_reset", "SEN_reset", "VIP", "ComboTimePer",
    "debuff_fencer_en", "talent_captain", "talent_hulk", "talent_hunter", "talent_tachi_counter", "moba_lv_a",
    "moba_lv_b", "moba_lv_s", "moba_lv_u", "moba_lv_d", "moba_lv_g", "moba_lv_rest", "equip_sickle3_perDMG",
    "equip_spear3_reduceDEF", "equip_sword3_rapidSEN", "equip_blade3_blood", "equip_blade3_zeroEN",
    "equip_blade3_critical", "equip_axe3_lowHP", "equip_gloves2_golden", "equip_gloves3_ice",
    "equip_hammer3_armor", "equip_amulet3", "equip_crown3", "equip_ring3", "equip_shield3_armor",
    "equip_shield3_dmg", "equip_shield3_en", "equip_shield3_sen", "equip_armor3_combo", "equip_armor3_rise",
    "equip_armor3_honor", "equip_boots3_dodgeDEF", "equip_boots3_dodgeDMG", "equip_boots3_jump",
    "equip_boots1_spd", "equip_boots2_spd", "equip_boots3_spd", "PVE_BuffPoint_Count", "PVE_Tower_Count",
    "PvePoint_HP", "PvePoint_EN", "PvePoint_Dmg", "PvePoint_Def", "PvePoint_Exp", "PvePoint_EasyBlock",
    "PvePoint_Nohit", "PvePoint_Coin", "PvePoint_Shield", "PvePoint_Cola", "PvePoint_Chicken",
    "PvePoint_Soldier", "PvePoint_Crown", "PvePoint_BuffPoint", "PvePoint_Tower", "count",
};
// The table is told attrCount, the number of real keys, although the array holds one entry more
// for "count".
template <>
struct EnumNameTable<ATTR> : GaplessEnumNames<ATTR, attrCount, attrNames> {};

// Animation states of a hero: the state machine's state name, its clip name and the key of the
// per-state particle effects.
enum class HeroState {
    // The numbers run from 0 to 46 without a gap, as the name table needs. The enum has no count
    // value of its own; heroStateCount takes that place.
    Hulk_ab = 0, Hulk_aab = 1, Hulk_ultimate = 2, idle = 3, die = 4, flyF = 5, flyB = 6, flyFastF = 7,
    flyFastB = 8, flyFOver = 9, flyBOver = 10, hitF1 = 11, hitF2 = 12, hitB1 = 13, hitB2 = 14, stun = 15,
    riseF = 16, riseB = 17, run = 18, pistol_run = 19, pistol_idle = 20, pistol_shot = 21, a = 22, aa = 23,
    aaa = 24, aaaa = 25, aaaaa = 26, ab = 27, aab = 28, aaab = 29, b = 30, bb = 31, bbb = 32, dodgeF = 33,
    dodgeB = 34, block = 35, blockB = 36, skill = 37, ultimate = 38, chargeB = 39, jumpUp = 40, jumpDown = 41,
    jumpOver = 42, jumpa = 43, grabMiss = 44, fall = 45, fallOver = 46,
};

// One more than fallOver, the last state; the last assertion of the file catches a moved fallOver
// but not a state added after it.
inline constexpr int heroStateCount = 47;

// In the order of HeroState, so entry 3 is "idle". There is no closing "count" here, unlike in
// attrNames.
inline constexpr std::string_view heroStateNames[] = {
    "Hulk_ab", "Hulk_aab", "Hulk_ultimate", "idle", "die", "flyF", "flyB", "flyFastF", "flyFastB", "flyFOver",
    "flyBOver", "hitF1", "hitF2", "hitB1", "hitB2", "stun", "riseF", "riseB", "run", "pistol_run",
    "pistol_idle", "pistol_shot", "a", "aa", "aaa", "aaaa", "aaaaa", "ab", "aab", "aaab", "b", "bb", "bbb",
    "dodgeF", "dodgeB", "block", "blockB", "skill", "ultimate", "chargeB", "jumpUp", "jumpDown", "jumpOver",
    "jumpa", "grabMiss", "fall", "fallOver",
};
template <>
struct EnumNameTable<HeroState> : GaplessEnumNames<HeroState, heroStateCount, heroStateNames> {};

// Without a count value; the number 5 in the name table below has to be raised by hand with a new
// kind.
enum class eBossType { none = 0, crown = 1, mode_pve = 2, mode_moba = 3, adventure = 4 };

// Position is the value: "adventure" at index 4 belongs to eBossType::adventure.
inline constexpr std::string_view bossTypeNames[] = {"none", "crown", "mode_pve", "mode_moba", "adventure"};
template <>
struct EnumNameTable<eBossType> : GaplessEnumNames<eBossType, 5, bossTypeNames> {};

// The fifteen PvE talent points; talent point n feeds the attribute PvePoint_HP + n.
enum class ePvePoint {
    // The names equal those of the matching ATTR keys but the numbers differ: PvePoint_HP is 0
    // here and 146 there. Convert with pvePointAttr, never with a direct cast.
    PvePoint_HP = 0, PvePoint_EN = 1, PvePoint_Dmg = 2, PvePoint_Def = 3, PvePoint_Exp = 4,
    PvePoint_EasyBlock = 5, PvePoint_Nohit = 6, PvePoint_Coin = 7, PvePoint_Shield = 8, PvePoint_Cola = 9,
    PvePoint_Chicken = 10, PvePoint_Soldier = 11, PvePoint_Crown = 12, PvePoint_BuffPoint = 13,
    PvePoint_Tower = 14, count = 15,
};

// Must agree with `count` above, which is 15; the name array holds one entry more for "count".
inline constexpr int pvePointCount = 15;

// The same texts as the matching entries of attrNames, so a name alone does not tell which of the
// two enums it came from.
inline constexpr std::string_view pvePointNames[] = {
    "PvePoint_HP", "PvePoint_EN", "PvePoint_Dmg", "PvePoint_Def", "PvePoint_Exp", "PvePoint_EasyBlock",
    "PvePoint_Nohit", "PvePoint_Coin", "PvePoint_Shield", "PvePoint_Cola", "PvePoint_Chicken",
    "PvePoint_Soldier", "PvePoint_Crown", "PvePoint_BuffPoint", "PvePoint_Tower", "count",
};
template <>
struct EnumNameTable<ePvePoint> : GaplessEnumNames<ePvePoint, pvePointCount, pvePointNames> {};

// Shifts the talent point by the number of the first PvE attribute: PvePoint_Coin is 7, and 146 +
// 7 = 153 is ATTR::PvePoint_Coin. `count` (15) lands on 161, which is ATTR::count and so no
// attribute. The argument is not checked, so any other number gives a meaningless key.
[[nodiscard]] constexpr ATTR pvePointAttr(ePvePoint p) noexcept {
    return static_cast<ATTR>(static_cast<int>(ATTR::PvePoint_HP) + static_cast<int>(p));
}

// Triggers an input can leave pending; `TriggerCount` counts the first seven.
enum class AllTrigger {
    // Trigger_grabMiss lies behind TriggerCount, so a loop that runs up to TriggerCount covers 0
    // to 6 and leaves it out.
    Trigger_a = 0, Trigger_b = 1, Trigger_skill = 2, Trigger_ultimate = 3, Trigger_dodgeF = 4,
    Trigger_dodgeB = 5, Trigger_jump = 6, TriggerCount = 7, Trigger_grabMiss = 8,
};

// "TriggerCount" fills index 7 so that "Trigger_grabMiss" stays at index 8, its value.
inline constexpr std::string_view allTriggerNames[] = {
    "Trigger_a", "Trigger_b", "Trigger_skill", "Trigger_ultimate", "Trigger_dodgeF",
    "Trigger_dodgeB", "Trigger_jump", "TriggerCount", "Trigger_grabMiss",
};
// The length is 9 and not TriggerCount: with 7 the table would end before Trigger_grabMiss.
template <>
struct EnumNameTable<AllTrigger> : GaplessEnumNames<AllTrigger, 9, allTriggerNames> {};

// These overloads let callers write toString for every enum here, while the text itself comes from
// the one table of its type.
[[nodiscard]] constexpr std::string_view toString(ATTR e) noexcept { return enumName(e); }
[[nodiscard]] constexpr std::string_view toString(HeroState e) noexcept { return enumName(e); }
[[nodiscard]] constexpr std::string_view toString(eBossType e) noexcept { return enumName(e); }
[[nodiscard]] constexpr std::string_view toString(ePvePoint e) noexcept { return enumName(e); }
[[nodiscard]] constexpr std::string_view toString(AllTrigger e) noexcept { return enumName(e); }

// The last key is 160, which makes attrCount = 161 right. A key added or dropped before it with
// renumbering stops the build here.
static_assert(static_cast<int>(ATTR::PvePoint_Tower) == 160);
// Holds both ends of the run of moba keys, for code that loops over it by number.
static_assert(static_cast<int>(ATTR::moba_lv_a) == 111 && static_cast<int>(ATTR::moba_lv_g) == 116);
// The base that pvePointAttr adds to. Together with the first assertion it leaves 146 to 160,
// fifteen keys for fifteen talent points.
static_assert(static_cast<int>(ATTR::PvePoint_HP) == 146);
// Ties the last state to heroStateCount = 47.
static_assert(static_cast<int>(HeroState::fallOver) == 46);
