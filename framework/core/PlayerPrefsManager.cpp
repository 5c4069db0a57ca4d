/*
 * Builds a text key for each setting and passes the value on to the platform's preferences store,
 * keeping no copy here. The two predicates decide which int and string settings belong to an
 * account, and Key puts the id in front of those. Hero skins take a separate path, keyed by hero
 * instead of by setting.
 */
#include "framework/core/PlayerPrefsManager.h"

#include "framework/data/PlayerInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"

namespace {

using platform::Preferences;

// Read afresh for every key, so after a change of account the next call already uses the new
// player's entries.
std::string uidPrefix() { return std::to_string(PlayerInfo::Instance()->UID); }

std::string heroSkinKey(UnitName un) { return uidPrefix() + std::string(toString(un)); }

// The int settings of one account: the chosen hero, its skin and colour.
bool intNeedsUID(PlayerPrefsType type) {
    // Reading and writing both ask this list. Adding or removing a type changes its key, and
    // values stored under the old key are no longer found.
    return type == PlayerPrefsType::SelectHero || type == PlayerPrefsType::HeroSkin ||
           type == PlayerPrefsType::HeroColor;
}

// The string records of one account: talent points and the adventure team, equipment and rewards.
bool stringNeedsUID(PlayerPrefsType type) {
    return type == PlayerPrefsType::Pve_add_point || type == PlayerPrefsType::adventure_heroes ||
           type == PlayerPrefsType::ad_equip_owner || type == PlayerPrefsType::ad_combo_reward;
}

} // namespace

std::string PlayerPrefsManager::Key(PlayerPrefsType type, bool needUID) {
    std::string key = needUID ? uidPrefix() : std::string();
    key += toString(type);
    return key;
}

int PlayerPrefsManager::GetInt(PlayerPrefsType type, int i) {
    return Preferences::getInt(Key(type, intNeedsUID(type)), i);
}

void PlayerPrefsManager::SetInt(PlayerPrefsType type, int i) {
    Preferences::setInt(Key(type, intNeedsUID(type)), i);
}

float PlayerPrefsManager::GetFloat(PlayerPrefsType type, float i) {
    return Preferences::getFloat(Key(type, false), i);
}

void PlayerPrefsManager::SetFloat(PlayerPrefsType type, float i) {
    Preferences::setFloat(Key(type, false), i);
}

std::string PlayerPrefsManager::GetString(PlayerPrefsType type, std::string_view str) {
    return GetString(type, str, stringNeedsUID(type));
}

void PlayerPrefsManager::SetString(PlayerPrefsType type, std::string_view str) {
    SetString(type, str, stringNeedsUID(type));
}

std::string PlayerPrefsManager::GetString(PlayerPrefsType type, std::string_view str, bool needUID) {
    return Preferences::getString(Key(type, needUID), str);
}

void PlayerPrefsManager::SetString(PlayerPrefsType type, std::string_view str, bool needUID) {
    // The two-argument overload ends here as well, so this one test covers both. A value already
    // stored under the key is left as it is.
    if (type == PlayerPrefsType::LoginPwd) {
        platform::log("preferences: a password is never stored in the preferences; LoginPwd not written");
        return;
    }
    Preferences::setString(Key(type, needUID), str);
}

std::string PlayerPrefsManager::GetHeroSkin(UnitName un) {
    return Preferences::getString(heroSkinKey(un), "0_0");
}

void PlayerPrefsManager::SetHeroSkin(UnitName un, int skin, int color) {
    // Skin 2 in colour 1 is stored as "2_1", the same shape as the default "0_0".
    Preferences::setString(heroSkinKey(un), std::to_string(skin) + "_" + std::to_string(color));
}
