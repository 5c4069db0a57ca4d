#pragma once
// The companion components every hero carries beside its unit, with the least each one does until
// its own rules are built: the hero's step calls each of them in a fixed order, so their steps exist
// now. What they do already is what the hero's own rules read (the combo's super-energy factor,
// the shadow switch, the brain's navigation agent).
#include "fighters/Brain.h"
#include "framework/core/MyBehaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavMeshAgent.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class Hero;

// Buffs and debuffs held by one hero.
class BuffManager : public MyBehaviour {
public:
    // Names of the buffs received so far (their effects come with the buffs themselves).
    std::vector<std::string> received;
    void GetBuff(std::string_view buffName) { received.emplace_back(buffName); }
    void DieToRemoveAll() { received.clear(); }
};

// Element stacks on one hero.
class ElementManager : public MyBehaviour {};

// Whether a unit stands in grass.
class UnitInGrass : public MyBehaviour {};

// The roguelike buff choices of one hero; its own dictionary holds a `Reborn` count.
class RoguelikeBuffManager : public platform::Component {
public:
    float rebornCount = 0.0f;
    void SelectBuff(int) {}
    void LockBuff(int) {}
    void LuckyBuff() {}
};

// The hero's combo: window, rank and counters.
class Combo : public MyBehaviour {
public:
    enum class ComboRank { C = 0, B = 1, A = 2, S = 3, SS = 4, SSS = 5 };
    float ComboTime = 0.0f;
    float ComboMaxTime = 2.0f;
    ComboRank rank = ComboRank::C;
    ComboRank rank_max = ComboRank::C;
    int counter = 0, backAtk = 0, cntAtk = 0;

    // The factor of super-energy gains: by rank, plus SEN_Rate / 100, plus 0.25 with the sword.
    [[nodiscard]] float GetSENPlus() const;
    void AddRank() {}
};

// Per-state particle effects of a unit.
class UnitParticleManager : public platform::Component {
public:
    // Effects by HeroState value (ascending order is the order SetScale visits them).
    std::map<int, platform::Ref<platform::SceneObject>> effects;
    void OnUpdate(bool) {}
    void RemoveParticle(std::string_view) {}
};

// Afterimages of a hero.
class HeroShadowManager : public platform::Component {
public:
    enum class HeroShadowType { dodge = 0, ultimate = 1 };
    bool isShadowTime = false;
    HeroShadowType type = HeroShadowType::dodge;
    void ClearShadows() {}
};

// A shot a hero fired; the hero steps it and destroys it once it hit.
class Projectile : public MyBehaviour {
public:
    bool isHit = false;
    void HitAndDestroy();
};
