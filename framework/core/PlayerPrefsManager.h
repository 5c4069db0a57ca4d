#pragma once
// Typed access to the preferences store. The key of a PlayerPrefsType value is its name; for the
// values that belong to one account the player's id (PlayerInfo::UID at the moment of the call) comes
// first, in decimal with no separator: id 8042 and SelectHero give "8042SelectHero".
//
// Which operations put the id in front:
// - GetInt / SetInt: SelectHero, HeroSkin and HeroColor only.
// - GetFloat / SetFloat: never.
// - GetString / SetString with two arguments: Pve_add_point, adventure_heroes, ad_equip_owner and
//   ad_combo_reward only; with `needUID`: exactly when it is true.
// - GetHeroSkin / SetHeroSkin: always, the id followed by the hero's name ("8042Spear"), the value
//   being skin and colour joined by '_'.
// Nothing needs saving: the store writes every change.
#include "framework/core/UnitName.h"

#include <array>
#include <string>
#include <string_view>

enum class PlayerPrefsType {
    GameMode_Dock = 0,
    GameMode_Arcade = 1,
    GameMode_Standard = 2,
    GameMode_Capture = 3,
    GameMode_Gem = 4,
    SelectHero = 5,
    HeroSkin = 6,
    HeroColor = 7,
    Music = 8,
    Sound = 9,
    Graphic = 10,
    GameMode_Boss = 11,
    GameMode_Ball = 12,
    GameMode_Roguelike = 13,
    GameMode_Wagon = 14,
    language = 15,
    RedOutLine = 16,
    OverlapTransparent = 17,
    BattleView = 18,
    LessHitParticle = 19,
    HideWall = 20,
    LoginMethod = 21,
    LoginAccount = 22,
    LoginPwd = 23,
    NickName = 24,
    Pve_add_point = 25,
    adventure_heroes = 26,
    editor_hero_star = 27,
    editor_hero_lv = 28,
    editor_hero_piece = 29,
    editor_hero_stone = 30,
    ad_equip_owner = 31,
    ad_combo_reward = 32,
    ad_element_owner = 33,
};

inline constexpr int playerPrefsTypeCount = 34;

inline constexpr std::array<std::string_view, playerPrefsTypeCount> playerPrefsTypeNames = {
    "GameMode_Dock", "GameMode_Arcade", "GameMode_Standard", "GameMode_Capture", "GameMode_Gem",
    "SelectHero", "HeroSkin", "HeroColor", "Music", "Sound", "Graphic", "GameMode_Boss", "GameMode_Ball",
    "GameMode_Roguelike", "GameMode_Wagon", "language", "RedOutLine", "OverlapTransparent", "BattleView",
    "LessHitParticle", "HideWall", "LoginMethod", "LoginAccount", "LoginPwd", "NickName", "Pve_add_point",
    "adventure_heroes", "editor_hero_star", "editor_hero_lv", "editor_hero_piece", "editor_hero_stone",
    "ad_equip_owner", "ad_combo_reward", "ad_element_owner",
};

// The value's name, which is its key text; "" for a number that names no value.
[[nodiscard]] constexpr std::string_view toString(PlayerPrefsType type) noexcept {
    const auto i = static_cast<std::size_t>(type);
    return i < playerPrefsTypeNames.size() ? playerPrefsTypeNames[i] : std::string_view{};
}

class PlayerPrefsManager {
public:
    PlayerPrefsManager() = delete;

    [[nodiscard]] static int GetInt(PlayerPrefsType type, int i);
    static void SetInt(PlayerPrefsType type, int i);

    [[nodiscard]] static float GetFloat(PlayerPrefsType type, float i);
    static void SetFloat(PlayerPrefsType type, float i);

    [[nodiscard]] static std::string GetString(PlayerPrefsType type, std::string_view str);
    static void SetString(PlayerPrefsType type, std::string_view str);
    [[nodiscard]] static std::string GetString(PlayerPrefsType type, std::string_view str, bool needUID);
    // LoginPwd is refused (logged, nothing stored): passwords live in the protected credential store.
    static void SetString(PlayerPrefsType type, std::string_view str, bool needUID);

    // "<skin>_<colour>" of the hero for this account; "0_0" for a hero never chosen.
    [[nodiscard]] static std::string GetHeroSkin(UnitName un);
    static void SetHeroSkin(UnitName un, int skin, int color);

    // The store key of `type`, with or without the current player's id in front.
    [[nodiscard]] static std::string Key(PlayerPrefsType type, bool needUID);
};
