#pragma once
// One participant of a battle as the lobby, the records and the battle see it: identity, hero, skin
// and colour, camp, scores and the rotation line-up.
#include "framework/core/UnitName.h"
#include "framework/rules/Camp.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

enum class ClientState : int {
    ClientState_offline = 0, ClientState_idle = 1, ClientState_gameing = 2, ClientState_Ready = 3,
    ClientState_matching = 4,
};

enum class AI_Level : int { normal = 0, rookie = 1, superman = 2 };

// One hero of a rotation line-up.
struct WheelHero {
    UnitName name = UnitName::SwordMaster;
    int skin = 0;
    int color = 0;
    WheelHero() = default;
    explicit WheelHero(UnitName un) : name(un) {}
};

// One participant of a battle.
class PlayerHeroInfo {
public:
    // Draws 16 numbers from the shared generator: the colour first, then one per hero skin.
    PlayerHeroInfo();

    bool isTrySkin = false;
    bool isLeader = false;
    AI_Level ai_Level = AI_Level::normal;
    bool isCpu = false;
    int UID = 0;
    int pos = 0;
    int rank = 0;
    std::string PlayerName;
    std::string pveStr;
    UnitName HeroName = UnitName::SwordMaster;
    int SkinCode = 0;
    int ColorCode = 0;
    eCamp Camp = eCamp::leftCamp;
    int score = 0;
    int kill = 0, assi = 0, combo = 0, dps = 0, post = 0, guard = 0, die = 0;
    int lv = 0;
    int vip = 0;
    int pve_locks = 0;
    ClientState state = ClientState::ClientState_offline;
    std::vector<WheelHero> List_wheelHeros;
    int wheel_HP = 0;
    float wheel_SEN_Count = 0.0f;
    float wheel_SEN = 0.0f;
    std::array<std::string, unitNameCount> hero_skin;

    static constexpr std::size_t maxWheelHeroes = 3;
    void AddWheelHero(UnitName un);
};
