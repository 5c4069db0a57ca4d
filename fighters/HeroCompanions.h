#pragma once
// The companion components every hero carries beside its unit, with the least each one does until
// its own rules are built: the hero's step calls each of them in a fixed order, so their steps exist
// now. What they do already is what the hero's own rules read (the combo's super-energy factor,
// the shadow switch, the brain's navigation agent).
#include "fighters/Buffs.h"
#include "fighters/Combo.h"
#include "fighters/Elements.h"
#include "fighters/Projectile.h"
#include "fighters/Brain.h"
#include "fighters/UnitParticles.h"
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

// Afterimages of a hero.
class HeroShadowManager : public platform::Component {
public:
    enum class HeroShadowType { dodge = 0, ultimate = 1 };
    bool isShadowTime = false;
    HeroShadowType type = HeroShadowType::dodge;
    void ClearShadows() {}
};
