#pragma once
// The companion components every hero carries beside its unit, with the least each one does until
// its own rules are built: the hero's step calls each of them in a fixed order, so their steps exist
// now. What they do already is what the hero's own rules read (the combo's super-energy factor,
// the shadow switch, the brain's navigation agent).
#include "framework/core/MyBehaviour.h"
#include "framework/rules/AttackAttribute.h"
#include "framework/rules/Element.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavMeshAgent.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class Hero;

// One running buff as the hit rules read it.
struct Buff {
    std::string buffName;
    platform::Ref<platform::SceneObject> attacker;
    int layer = 0;
};

// Buffs and debuffs held by one hero.
class BuffManager : public MyBehaviour {
public:
    // Names of the buffs received so far (their effects come with the buffs themselves).
    std::vector<std::string> received;
    void GetBuff(std::string_view buffName) { received.emplace_back(buffName); }
    void DieToRemoveAll() { received.clear(); }
    // One unblocked hit of hero `attacker` on this hero: builds up the attacker's move-set debuffs.
    void GetDebuff(platform::SceneObject*) {}
    // The first running buff `name` laid by `attacker`, or nullptr.
    [[nodiscard]] const Buff* GetAttackerBuff(const platform::SceneObject*, std::string_view) const { return nullptr; }
};

// Element stacks on one hero.
class ElementManager : public MyBehaviour {
public:
    // An element hit of move kind `p` (only the skill's and the ultimate's lay elements).
    void AddElement(Element, PosturePlusType) {}
    void DieToRemoveAll() {}
};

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
    enum class eTech { counter = 0, backAtk = 1, cntAtk = 2 };

    [[nodiscard]] float GetSENPlus() const;
    void AddRank() {}
    void SelfCombo() {}
    void TeamCombo() {}
    void AddTech(eTech) {}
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

// The computer-player brain. Every hero carries one; it also owns the hero's navigation agent.
class AI : public MyBehaviour {
public:
    platform::Ref<platform::nav::NavMeshAgent> agent;
    platform::nav::NavMeshPath path;
};

// A shot a hero fired; the hero steps it and destroys it once it hit.
class Projectile : public MyBehaviour {
public:
    bool isHit = false;
    void HitAndDestroy();
};
