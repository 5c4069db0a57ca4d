#pragma once
// The adventure stages (table "adventure"), the player's stars per stage, the chosen stage and the
// cooldown of switching heroes in an adventure battle.
#include "framework/core/Singleton.h"

#include <array>
#include <map>
#include <string>
#include <string_view>

enum class eAdventureType { normal = 0, gem = 1, push = 2, guard = 3, boss = 4 };
// The names of the stage types as the table spells them, in value order.
inline constexpr std::array<std::string_view, 5> adventureTypeNames = {"normal", "gem", "push", "guard", "boss"};

struct sAdventureLevel {
    int chapter = 0;
    int level = 0;
    eAdventureType adventureType = eAdventureType::normal;
    int hp = 0, atk = 0, def = 0;
    int stone = 0;
    std::string first_reward;   // item ":" count
    std::string chance_reward;  // item ":" chance ":" count
};

class AdventureManager : public Singleton<AdventureManager> {
public:
    static constexpr int gridSize = 10;
    bool Initialized = false;
    std::array<std::array<int, gridSize>, gridSize> chapter_stars{};
    int adventure_chapter = 1;
    int adventure_level = 1;
    float time_adventure_change_hero_cd = 0.0f;
    float time_adventure_change_hero_cd_max = 5.0f;
    std::map<std::string, sAdventureLevel> dic_adventureLevels;
    bool isLoadCSV = false;

    void LoadCSV_Adventure();                 // from the installed table, once
    void LoadTable(std::string_view text);    // the rows of an "adventure" table text
    // nullptr (logged) for a stage the table lacks.
    [[nodiscard]] const sAdventureLevel* GetAdventureLevel(int c, int l) const;
    [[nodiscard]] const sAdventureLevel* GetAdventureLevel() const;
    // Chapters and stages outside 1 to 10 are logged: reading gives 0, writing is ignored.
    [[nodiscard]] int GetChapterLevelStar(int c, int l) const;
    [[nodiscard]] int GetChapterLevelStar() const;
    void SetChapterLevelStar(int c, int l, int s);
    void Init_Chapter_stars();
    void ResetChangeHeroCD();
    [[nodiscard]] float GetChangeHeroCDPer() const;
    void CalculateChangeHeroCD();  // one logic step on the battle clock
};
