#pragma once
// A weapon lying on the field that a hero can pick up (the pistol); each shot wears it down, and
// after the last one the hero drops it and it vanishes at its drop animation's clip event.
#include "framework/core/MyBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

class BattleManager;

class PickUpWeapon : public MyBehaviour {
public:
    enum class Type : int { pistol = 0 };
    int Durability = 0;
    Type type = Type::pistol;
    platform::Ref<BattleManager> bm;
    bool isPick = false;
    bool isRemove = false;
    platform::Ref<platform::SceneObject> mesh;  // its child "mesh_pistol"

    // Takes the pistol mesh `tf` back from the hero that carried it and lays the weapon at `pos`.
    void Drop(platform::Transform* tf, platform::Vec3 pos);
    // Advances the weapon's animation by the battle step.
    void OnUpdate() override;

protected:
    void onFirstFrame() override;
};

// Relays the weapon animation's clip event to its weapon.
class Weapon_Events : public platform::Component, public platform::anim::AnimationEventHandlers {
public:
    Weapon_Events() { handleEvent("Event_RemoveOrNot", &Weapon_Events::Event_RemoveOrNot); }
    // A used-up weapon hides and is marked removed; one with shots left stays to be picked up again.
    void Event_RemoveOrNot();
};
