#pragma once
// The player's PvE progress in the match state: the highest difficulty won with each hero (the
// locks, whose sum is the star count), the fifteen talent levels bought with the stars, and the
// adventure team and combo rewards kept in the preferences. The lobby and the end of battle call
// these; what they show (tips, the task progress to send) is handed back to them.
#include "battle/BattlePlayersInfo.h"
#include "framework/rules/GameMode.h"
#include "framework/rules/HeroEnums.h"

#include <string>
#include <string_view>

namespace PveProgress {

inline constexpr int talentLevelMax = 5;

// After login, with the 15-digit lock text of the lobby server; the talent text comes from the
// preference and is cleared when it does not fit.
void Get_All_Hero_Locks(BattlePlayersInfo& bpi, std::string_view str);
// A won PvE difficulty `pve_diff` (1 to 5) with `hero`: true when the lock text changed and the task
// progress must be sent.
[[nodiscard]] bool Save_All_Hero_Locks(BattlePlayersInfo& bpi, UnitName hero, int pve_diff);
// The stars that unlock `mode`; 0 for a mode without a lock.
[[nodiscard]] int GetPVELockReq(const BattlePlayersInfo& bpi, GameMode mode);
// The text of the locked-difficulty dialog: "获得" + stars + "星解锁该难度。".
[[nodiscard]] std::string LockText(int stars);
// The talent level cap the stars allow (1 to 5).
[[nodiscard]] int TalentCap(const BattlePlayersInfo& bpi);
// May a talent at level `lv` change by `num`? When not, `tip` gets the text to show.
[[nodiscard]] bool IsAddPointLegal(const BattlePlayersInfo& bpi, int num, int lv, std::string& tip);
// Sets a talent's level, rebuilds the talent text and stores it in the preference.
void Save_PVE_Point(BattlePlayersInfo& bpi, ePvePoint pname, int num);
void GetAdventure3Heros(BattlePlayersInfo& bpi);
// Entry i of the adventure team, or UnitName::count past its end.
[[nodiscard]] UnitName GetHero(const BattlePlayersInfo& bpi, int i);
void GetComboReward(BattlePlayersInfo& bpi);

} // namespace PveProgress
