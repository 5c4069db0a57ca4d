#pragma once
// A hero's per-state effects. An animation state's effect is made by the state's particle event,
// stepped with the hero on the battle step (slowed with the hero), and removed on the first step on
// which the hero is no longer in that state. The parts of an effect carry `ParticleTimer`: a delay
// before the part shows, the speed of its animation, its mirroring and its spin.
// Effects are presentation: nothing here reads or writes what a battle's checksum covers, and their
// particle systems draw from generators of their own.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <map>
#include <string_view>

// On a part of an effect template.
class ParticleTimer : public platform::Component {
public:
    float time = 0.0f;          // not used
    float m_delayTime = 0.0f;   // seconds left before the part shows
    float m_duration = 1.0f;    // the part's animation runs at 1 / m_duration
    float delayTime = 0.0f;
    float duration = 1.0f;
    bool flip = false;          // mirrored for a hero facing left
    float rotateX = 0.0f, rotateY = 0.0f, rotateZ = 0.0f;  // degrees per second

protected:
    void onCreate() override {
        m_delayTime = delayTime;
        m_duration = duration;
    }
};

class UnitParticleManager : public platform::Component {
public:
    // The effect of each HeroState (by value), at most one; visited in ascending state order.
    std::map<int, platform::Ref<platform::SceneObject>> effects;

    // One battle step of every effect by MyTimer::deltaTime / SLOW x scale.
    void OnUpdate(float scale);
    // Destroys the effect of the state named `str` at the end of the frame; no effect, no change.
    void RemoveParticle(std::string_view str);

protected:
    void onDestroy() override;
};

namespace ParticleManager {
// An effect for the hero `parent`: a child of the hero's object parent, its scale the template's
// times (direct x s, s, s) with s the hero's scale over its default; facing left (direct < 0) each
// active part with `flip` is mirrored on x and turned half a turn about the vertical axis.
platform::SceneObject* Create(std::string_view name, int direct, platform::Transform* parent);
// The effect of the hero `tf`'s state `str` ("particle_<object name>_<state>"), made and
// registered when the hero has none for that state yet.
void CreateParticle(std::string_view str, platform::Transform* tf);
} // namespace ParticleManager
