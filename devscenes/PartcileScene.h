#pragma once
// The animation and particle preview: a developer scene the game never loads. It shows one hero at
// a time, plays one of its states with that state's effect (the stand-in effect "haha", made by an
// event at the start of the state's clip), and lets the developer play (F or the button), pause (G),
// change the speed and scrub the animation by hand. The engine's clock stays stopped: the scene
// steps the animation and the effects itself, one battle step of MyTimer::deltaTime at most per
// rendered frame, as a battle does.
#include "framework/rules/HeroEnums.h"
#include "framework/core/UnitName.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <memory>
#include <string>
#include <vector>

// On the previewed hero: the effect its state's event makes.
class ParticleEvent : public platform::Component, public platform::anim::AnimationEventHandlers {
public:
    ParticleEvent() { handleEvent("Event_Particle1", &ParticleEvent::Event_Particle1); }

    HeroState state = HeroState::a;
    platform::Ref<platform::SceneObject> go;  // the effect made last

    // A copy of "haha" named `str`, registered under `state` when that state has no effect yet.
    void Event_Particle1(const std::string& str);

protected:
    // Effects of states the hero has left go at once.
    void onFrame() override;
};

class PartcileScene : public platform::Component {
public:
    platform::Ref<platform::Dropdown> dropdown;       // HeroState names
    platform::Ref<platform::Dropdown> dropdown_hero;  // UnitName names
    platform::Ref<platform::Button> play, save;
    platform::Ref<platform::Slider> timeSlider, animSlider, eventSlider;
    platform::Ref<platform::SceneObject> hero;
    float timeScale = 1.0f;
    std::string heroAnim = "a";
    std::vector<platform::anim::AnimationClip> clips;
    platform::Ref<platform::Text> eventTime;
    float scale = 1.0f;
    float time = 0.0f;

    void CreateHero(UnitName uname);
    void SetEventTimeZero();
    void DropDownSelected(int index);
    void DropDownHeroSelected(int index);
    void ButtonPlay();
    void SliderTimeScale(float v) { scale = v; }
    void SliderMoveAnimation(float v);
    void SliderChangeEventTime(float v);
    void ButtonSaveParticle() {}

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    [[nodiscard]] platform::anim::Animator* animator() const;
    [[nodiscard]] std::string selectedState() const;
    void listen();

    // The hero's controller as the preview changed it: its clips without their events.
    std::shared_ptr<const platform::anim::AnimatorController> controller;
};

namespace devscenes {
// The preview scene's objects in the active scene: the camera, the canvas with its controls and the
// scene component wired to them.
void buildParticleScene();
// Makes "ParticleScene" loadable by name in the current world.
void registerParticleScene();
} // namespace devscenes
