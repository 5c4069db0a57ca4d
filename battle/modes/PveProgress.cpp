/*
 * Keeps hero locks and talent levels in two forms that must agree: an array of numbers and a text
 * of fifteen digits, one per entry, with a cached sum beside them. Loading checks the texts and
 * fills the arrays; saving changes one entry, then rebuilds text and sum. Stars are the sum of the
 * locks and limit both the level of a single talent and the total spent. Adventure heroes and
 * combo rewards are read from comma-separated preferences instead.
 */
#include "battle/modes/PveProgress.h"

#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/TextTable.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <numeric>

namespace PveProgress {
namespace {

constexpr std::size_t digitCount = 15;
const std::string allZero(digitCount, '0');

// Checking the exact length here is what lets readDigits index fifteen characters without a test
// of its own.
bool isDigits(std::string_view s) {
    return s.size() == digitCount && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

template <std::size_t N>
std::string digitsOf(const std::array<int, N>& values) {
    // Each value has to be 0 to 9, since a two-digit number would lengthen the text and shift the
    // entries after it.
    std::string s;
    for (std::size_t i = 0; i < digitCount; ++i) s += std::to_string(values[i]);
    return s;
}

template <std::size_t N>
int readDigits(std::string_view s, std::array<int, N>& values) {
    int sum = 0;
    // Needs a text that passed isDigits. It stores and sums in one pass: digits 3, 1, 2 followed
    // by zeros return 6.
    for (std::size_t i = 0; i < digitCount; ++i) sum += values[i] = s[i] - '0';
    return sum;
}

// The decimal items of a comma-separated preference; items that are not a value of E are logged
// and left out.
template <class E>
std::vector<E> readList(std::string_view text, int count, const char* what) {
    std::vector<E> out;
    for (std::string_view item : tables::split(text, ",")) {
        const auto v = tables::parseInteger(item);
        if (!v || *v < 0 || *v >= count) {
            platform::log(std::string(what) + ": \"" + std::string(item) + "\" ignored");
            continue;
        }
        out.push_back(static_cast<E>(*v));
    }
    return out;
}

} // namespace

// The order matters: the talent text is checked first, then the locks give the stars, and last the
// talents are compared with those stars.
void Get_All_Hero_Locks(BattlePlayersInfo& bpi, std::string_view str) {
    bpi.pve_points = 0;
    bpi.pve_add_point_string = PlayerPrefsManager::GetString(PlayerPrefsType::Pve_add_point, "");
    if (!isDigits(bpi.pve_add_point_string)) {
        bpi.pve_add_point_string.clear();
        PlayerPrefsManager::SetString(PlayerPrefsType::Pve_add_point, "");
    }
    if (isDigits(str)) {
        bpi.pve_hero_lock_string = std::string(str);
        bpi.pve_points = readDigits(str, bpi.hero_locks);
    } else {
        // Only a text of the right length with a wrong character is logged; other lengths count as
        // no progress, without a message.
        if (str.size() == digitCount) platform::log("pve_hero_lock_string is not 15 digits: ignored");
        // No valid locks means no stars, so the talents are dropped too, in the match state and in
        // the preference.
        bpi.pve_add_point_string.clear();
        PlayerPrefsManager::SetString(PlayerPrefsType::Pve_add_point, "");
        bpi.hero_locks.fill(0);
        bpi.pve_hero_lock_string = allZero;
    }
    platform::log("load pve_hero_lock_string:" + bpi.pve_hero_lock_string);
    bpi.add_points = 0;
    if (!bpi.pve_add_point_string.empty()) {
        bpi.add_points = readDigits(bpi.pve_add_point_string, bpi.pve_add_point);
    } else {
        bpi.pve_add_point.fill(0);
        bpi.pve_add_point_string = allZero;
    }
    // Talents that cost more than the stars are all reset rather than trimmed. Only the match
    // state changes here; the preference is not written.
    if (bpi.pve_points < bpi.add_points) {
        bpi.add_points = 0;
        bpi.pve_add_point.fill(0);
        bpi.pve_add_point_string = allZero;
    }
}

bool Save_All_Hero_Locks(BattlePlayersInfo& bpi, UnitName hero, int pve_diff) {
    const int h = static_cast<int>(hero);
    if (pve_diff <= 0 || h < 0 || h >= static_cast<int>(digitCount)) return false;
    int& lock = bpi.hero_locks[static_cast<std::size_t>(h)];
    // Only a better result counts: with a lock of 3, winning difficulty 3 or lower changes
    // nothing.
    if (lock >= pve_diff) return false;
    lock = std::min(pve_diff, talentLevelMax);
    const std::string text = digitsOf(bpi.hero_locks);
    bpi.pve_points = std::accumulate(bpi.hero_locks.begin(), bpi.hero_locks.begin() + digitCount, 0);
    // The cap can leave the text as it was: a pve_diff of 7 over a lock of 5 stores 5 again, and
    // the result is false.
    const bool changed = text != bpi.pve_hero_lock_string;
    if (changed) bpi.pve_hero_lock_string = text;
    platform::log("save pve_hero_lock_string:" + text);
    return changed;
}

int GetPVELockReq(const BattlePlayersInfo& bpi, GameMode mode) {
    switch (mode) {
    case GameMode::PVE_2: return bpi.req_pve2;
    case GameMode::PVE_3: return bpi.req_pve3;
    case GameMode::PVE_4: return bpi.req_pve4;
    case GameMode::PVE_5: return bpi.req_pve5;
    default: return 0;
    }
}

std::string LockText(int stars) { return "获得" + std::to_string(stars) + "星解锁该难度。"; }

int TalentCap(const BattlePlayersInfo& bpi) {
    // The first requirement not met decides, so the four are expected in rising order. Reaching
    // one exactly is enough: pve_points equal to req_pve2 gives at least 2.
    if (bpi.pve_points < bpi.req_pve2) return 1;
    if (bpi.pve_points < bpi.req_pve3) return 2;
    if (bpi.pve_points < bpi.req_pve4) return 3;
    if (bpi.pve_points < bpi.req_pve5) return 4;
    return 5;
}

bool IsAddPointLegal(const BattlePlayersInfo& bpi, int num, int lv, std::string& tip) {
    const int cap = TalentCap(bpi);
    // With cap 2, raising a talent from level 2 by 1 gives 3 and is refused; the tip then names
    // mode 3, the one whose unlocking lifts the cap.
    if (lv + num > cap) {
        tip = cap == talentLevelMax ? "已达到最高" : "请解锁挑战模式" + std::to_string(cap + 1);
        return false;
    }
    // The sum already holds this talent's present level, so adding num gives the new total to
    // compare with the stars.
    const int sum = std::accumulate(bpi.pve_add_point.begin(), bpi.pve_add_point.begin() + digitCount, 0);
    if (sum + num > bpi.pve_points) {
        platform::log("legalAddPoint");
        tip = "没有额外星数";
        return false;
    }
    return true;
}

// Only the index and the level range are checked here; the cap and the star budget are the
// business of IsAddPointLegal, to be asked beforehand.
void Save_PVE_Point(BattlePlayersInfo& bpi, ePvePoint pname, int num) {
    const int p = static_cast<int>(pname);
    if (p < 0 || p >= static_cast<int>(digitCount) || num < 0 || num > talentLevelMax) {
        platform::log("talent " + std::to_string(p) + " level " + std::to_string(num) + " ignored");
        return;
    }
    bpi.pve_add_point[static_cast<std::size_t>(p)] = num;
    bpi.pve_add_point_string = digitsOf(bpi.pve_add_point);
    bpi.add_points = std::accumulate(bpi.pve_add_point.begin(), bpi.pve_add_point.begin() + digitCount, 0);
    platform::log("save pve_add_point_string:" + bpi.pve_add_point_string);
    PlayerPrefsManager::SetString(PlayerPrefsType::Pve_add_point, bpi.pve_add_point_string);
}

void GetAdventure3Heros(BattlePlayersInfo& bpi) {
    // With nothing stored the default "0" gives a team of one, the hero with value 0.
    bpi.ad_heroes = readList<UnitName>(PlayerPrefsManager::GetString(PlayerPrefsType::adventure_heroes, "0"),
                                       unitNameCount, "adventure_heroes");
}

UnitName GetHero(const BattlePlayersInfo& bpi, int i) {
    if (i < 0 || i >= static_cast<int>(bpi.ad_heroes.size())) return UnitName::count;
    return bpi.ad_heroes[static_cast<std::size_t>(i)];
}

void GetComboReward(BattlePlayersInfo& bpi) {
    const std::string text = PlayerPrefsManager::GetString(PlayerPrefsType::ad_combo_reward, "");
    bpi.ad_combo_rewards.clear();
    if (text.empty()) return;
    bpi.ad_combo_rewards = readList<AD_Combo_Reward>(text, static_cast<int>(AD_Combo_Reward::count), "ad_combo_reward");
}

} // namespace PveProgress
