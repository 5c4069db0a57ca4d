#pragma once
// The skin catalogue: one record per row of the "skin" table (a hero's skin in one colour, named
// hero + "_" + skin + "_" + colour, "Spear_0_3"), with the player's ownership of each. Skin 0 in
// colour 0 of every hero is the default: always owned, no row.
#include "framework/core/Singleton.h"
#include "framework/core/UnitName.h"
#include "framework/net/Frame.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct SkinInfo {
    std::string name;
    int own = 0;  // 1 or more when the player owns the skin
    std::string item = "NULL";  // price kind: "COIN", "GEM", "STONE", "PASS", "GPASS" or "ROLL"
    std::int32_t num = 0;       // the price; for "PASS" and "GPASS" the pass level
    std::string req = "NULL";   // a skin that must be owned first, or "NULL"
    std::int32_t SID = 0;       // the skin's digit in the ownership string
};

// A skin name's parts; nullopt when it is not hero_skin_colour with a known hero.
struct SkinName {
    UnitName hero = UnitName::SwordMaster;
    int skin = 0, color = 0;
};
[[nodiscard]] std::optional<SkinName> parseSkinName(std::string_view name);
[[nodiscard]] std::string skinName(UnitName hero, int skin, int color);

class SkinManager : public Singleton<SkinManager> {
public:
    bool Initialized = false;  // the ownership was asked for since the last login
    std::map<std::string, SkinInfo> dic_skinInfo;
    std::map<std::int32_t, std::string> dic_SID_Sname;

    // Reads the "skin" table afresh; every skin starts not owned.
    void LoadCSV();
    // Sets the ownership of skin `i`; a SID the table lacks is ignored.
    void SetInfo(std::int32_t i, int own);
    // The record of a skin, or null (the default skin (0, 0) has none).
    [[nodiscard]] SkinInfo* Find(std::string_view name);
    // The default skin or an owned one.
    [[nodiscard]] bool IsOwned(UnitName hero, int skin, int color);

    // The reply of the skin purchase (10059): int32 SID, 0 for a refusal. Defined with the hero
    // selection screen it refreshes (lobby/Layer_SelectHero.cpp); it works on no screen instance, so
    // it stays valid across lobby visits.
    static void Callback_buySkin(const Bytes& msg);
};
