#pragma once
// The component through which a hero's animation clips act on the battle. Each clip event names one
// handler here; the hero steps its state machine by hand inside the battle step, so every handler
// runs inside that step, in clip-time order, alike on every client.
//
// The handlers trust their clip's content: an argument that does not parse is logged and the handler
// stops where it failed, keeping what it did before.
#include "framework/rules/AttackAttribute.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <string>

class Hero;

class AnimatorEvent : public platform::Component, public platform::anim::AnimationEventHandlers {
public:
    AnimatorEvent();

    void Event_Attack(const std::string& str);
    void Event_Persistent(const std::string& str);
    void Event_AOE(std::int32_t i);
    void Event_PistolShot();
    void Event_Grab(const std::string& str);
    void Event_GrabAttack(const std::string& str);
    void Event_GrabMove(std::int32_t i);
    void Event_GrabEnd();
    void Event_GrabbedEnd();
    void Event_CostEN(std::int32_t i);
    void Event_CostSEN(std::int32_t i);
    void Event_ResetTrigger();
    void Event_Direction();
    void Event_AttackDirection();
    void Event_Forward(std::int32_t spd);
    void Event_FallBack(std::int32_t i);
    void Event_Dodge();
    void Event_SkillMove(std::int32_t i);
    void Event_UltimateMove(std::int32_t i);
    void Event_JumpUp();
    void Event_JumpDown();
    void Event_JumpOver();
    void Event_Fly();
    void Event_FlyOver();
    void Event_BodyFall();
    void Event_LyingDirect(std::int32_t i);
    void Event_RiseDirect();
    void Event_IdleOrDie();
    void Event_RiseOrDie();
    void Event_StunStar();
    void Event_Protect();
    void Event_ShadowTime(std::int32_t i);
    void Event_Particle(const std::string& str);
    void Event_RemoveParticle(const std::string& str);
    void Event_Remove() {}
    void Event_PickUp() {}
    void Event_NextAttack(const std::string&) {}
    void Event_Trail(std::int32_t) {}

    void ProcessAttackEventString(const std::string& str, PosturePlusType t);
    void ProcessAttackAttribute(AttackAttribute aa);

private:
    [[nodiscard]] Hero* hero() const;
    // The dust templates show only on a fully visible hero.
    void Dust(const char* name);
};
