#pragma once
// One hit as every attacker hands it to its victim's OnHit: a plain value, copied by every holder.
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <cstdint>

// The facing along the x axis; a fighting camp's value is also its facing.
enum class eDirection : int { left = -1, right = 1 };

// The body part whose bounds give a hit's reach.
enum class AttackPart : int { WeaponL = 0, WeaponR = 1, HandL = 2, HandR = 3, FootL = 4, FootR = 5, Body = 6, melee = 7 };

// The move that made a hit.
enum class PosturePlusType : int {
    none = 0, ab = 1, aab = 2, aaab = 3, aaa = 4, aaaa = 5, aaaaa = 6, bb = 7, bbb = 8, s = 9, u = 10,
};

struct AttackAttribute {
    bool isSkillOrUltimateProjectile = false;
    platform::Ref<platform::SceneObject> attacker;
    eDirection direct = eDirection::right;
    float baseDmg = 0.0f;
    float baseDmgPer = 0.0f;
    float criticalChance = 0.0f;
    float criticalDmgPer = 0.0f;
    AttackPart attackPartName = AttackPart::WeaponL;
    bool isBAtk = false;
    int hitLevel = 0;
    float hitSpd = 0.0f;
    int ENdmg = 0;
    int ARM_Dmg = 0;
    PosturePlusType postType = PosturePlusType::none;
    float BackDmgPlusPer = 0.0f;
    float AirDmgPlusPer = 0.0f;
    int attackHitPauseFrame = 0;
    float HPMaxPerDmg = 0.0f;
};

// The defender's side of a hit, handed with the hit to the damage formula.
struct DefendAttribute {
    platform::Ref<platform::SceneObject> hitter;  // the unit being hit
    eDirection direct = eDirection::right;
    float baseDef = 0.0f;
};
