#pragma once
// Base values of each hero, from the table "attribute": cell 0 the hero, then the twelve values in
// field order. The first row of a hero wins; later rows are still converted, so a bad cell in one of
// them stops the load.
#include "framework/core/UnitName.h"
#include "framework/rules/HeroEnums.h"
#include "framework/core/Singleton.h"

#include <map>

struct HeroAttribute {
    int HP = 0;
    int Def = 0;
    int Dmg = 0;
    float DodgeCD = 0.0f;
    int DodgeSpd = 0;
    float Size = 0.0f;
    int star_combo = 0;
    int star_range = 0;
    int star_dodge = 0;
    int star_diff = 0;
    int HP_lv = 0;
    int Dmg_lv = 0;
};

class HeroAttributeManager : public Singleton<HeroAttributeManager> {
public:
    void LoadCSV();  // throws tables::TableError

    std::map<UnitName, HeroAttribute> dic_hero_attribute;
};
