// The preview scene played the way a developer plays it: keys F and G, the drop-downs and sliders,
// stepped one rendered frame at a time with the engine's clock stopped.
#include "devscenes/PartcileScene.h"
#include "fighters/Hero.h"
#include "fighters/HeroMoveSets.h"
#include "fighters/UnitParticles.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/ParticleSystem.h"
#include "support/GameFixture.h"

#include <filesystem>
#include <string>

namespace {

using platform::SceneObject;
using platform::input::Input;
using platform::input::Key;
using platform::render::ParticleSystem;

// Drives the preview scene through key events and its own widgets, then reads the scene's fields,
// the hero's animator and the effects to see what happened. SetUp sets the move-set folder, loads
// the scene and steps one frame before the hero is used, because the hero is made in that frame
// and the helpers dereference it unchecked. A key press is followed by frame() before its result
// is checked, while a widget's setValue acts at once and several tests check it with no frame
// between.
class PartcileSceneTest : public GameTest {
protected:
    void SetUp() override {
        HeroMoveSets::setFolder(std::filesystem::path(CLIENT_SOURCE_DIR) / "content/heroes");
        devscenes::registerParticleScene();
        ASSERT_NE(platform::Scenes::loadSceneNow("ParticleScene"), nullptr);
        frame();  // its first frame: the bundles, the hero
        preview = SceneObject::find("Main Camera")->getComponent<PartcileScene>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // `preview` and its hero without checking them again.
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(preview->hero);
    }
    // Looked up on each call, since choosing another hero replaces the object; a reference kept
    // across that change would dangle.
    Hero& hero() const { return *preview->hero->getComponent<Hero>(); }
    platform::anim::Animator& animator() const { return *preview->hero->getComponent<platform::anim::Animator>(); }
    UnitParticleManager& particles() const { return *preview->hero->getComponent<UnitParticleManager>(); }
    // Sends both the down and the up event before any frame runs, so a test has to call frame()
    // for the scene to act on the key.
    static void press(Key k) {
        Input::keyEvent(k, true);
        Input::keyEvent(k, false);
    }
    // Chooses the state named `name` in the state drop-down.
    void choose(HeroState s) const { preview->dropdown->setValue(static_cast<int>(s)); }
    // Effects are keyed by the state's number. The result is null when the state has no entry or
    // its reference is empty, so callers check it before use.
    SceneObject* effectOf(HeroState s) const {
        const auto it = particles().effects.find(static_cast<int>(s));
        return it == particles().effects.end() ? nullptr : it->second.get();
    }

    PartcileScene* preview = nullptr;
};

} // namespace

TEST_F(PartcileSceneTest, OpensOnSwordMasterWithTheClockStoppedAndNoEventsButThePreviews) {
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_EQ(preview->hero->name(), "SwordMaster");
    EXPECT_EQ(preview->hero->transform().find("Root")->localScale(), (platform::Vec3{10.0f, 10.0f, 10.0f}));
    ASSERT_FALSE(preview->clips.empty());
    // The checks in the loop would pass with no events at all; the count makes sure that exactly
    // one exists over all clips.
    int events = 0;
    for (const auto& clip : preview->clips) {
        for (const auto& e : clip.events) {
            ++events;
            EXPECT_EQ(clip.name, "a");
            EXPECT_EQ(e.function, "Event_Particle1");
            EXPECT_EQ(e.time, 0.0f);
            EXPECT_EQ(e.stringValue, "particle_SwordMaster_a");
        }
    }
    EXPECT_EQ(events, 1);
}

TEST_F(PartcileSceneTest, FPlaysTheStateWithItsEffectAndGPausesBoth) {
    // The state's number is used as the option index, so the drop-down has to list states in
    // HeroState order; the check on heroAnim confirms it for this one.
    choose(HeroState::skill);
    EXPECT_EQ(preview->heroAnim, "skill");
    press(Key::F);
    for (int i = 0; i < 8; ++i) frame(0.02f);
    EXPECT_TRUE(hero().isState(HeroState::skill));
    SceneObject* effect = effectOf(HeroState::skill);
    ASSERT_NE(effect, nullptr) << "the event at the clip's start made the effect";
    EXPECT_EQ(effect->name(), "particle_SwordMaster_skill");
    const ParticleSystem* ps = effect->getComponentInChildren<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_GT(ps->particleCount(), 0);

    press(Key::G);
    // The pause needs a frame to take effect, so the reference values are read only after it.
    frame(0.02f);
    const float animationAt = animator().normalizedTime();
    const float effectAt = ps->time();
    for (int i = 0; i < 10; ++i) frame(0.02f);
    EXPECT_EQ(preview->scale, 0.0f);
    // Compared exactly on purpose: ten frames of 0.02 s would move a running animation, and a
    // paused one may not drift at all.
    EXPECT_EQ(animator().normalizedTime(), animationAt) << "paused, the steps still run but move nothing";
    EXPECT_EQ(ps->time(), effectAt);

    // F again plays from the start at the speed slider's value.
    preview->timeSlider->setValue(0.5f);
    press(Key::F);
    frame(0.02f);
    EXPECT_EQ(preview->scale, 0.5f);
}

TEST_F(PartcileSceneTest, TheSliderScrubsTheAnimationAndTheEffect) {
    choose(HeroState::skill);
    press(Key::F);
    // The effect has to exist before the slider is moved, as scrubbing is expected to set its time
    // too.
    for (int i = 0; i < 3; ++i) frame(0.02f);
    ASSERT_NE(effectOf(HeroState::skill), nullptr);
    preview->animSlider->setValue(0.5f);
    // No frame runs after setValue, so the slider itself has to move the animator.
    EXPECT_NEAR(animator().normalizedTime(), 0.5f, 0.01f);
    // Reads the system on the effect's first child directly, so that child has to exist.
    const ParticleSystem* first =
        effectOf(HeroState::skill)->transform().child(0)->sceneObject().getComponent<ParticleSystem>();
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->time(), 0.2f, 1e-5f) << "simulated from its start to half of 0.4 s";
    // Scrubbing must leave the engine's clock stopped.
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
}

TEST_F(PartcileSceneTest, LeavingTheStateRemovesItsEffectAndAStateWithoutAClipShowsNone) {
    choose(HeroState::skill);
    press(Key::F);
    for (int i = 0; i < 3; ++i) frame(0.02f);
    // A Ref turns false once its object is destroyed, which the check below needs; a raw pointer
    // would dangle.
    const platform::Ref<SceneObject> effect(effectOf(HeroState::skill));
    ASSERT_TRUE(effect);
    // Goes straight to the animator, past the scene's controls, so the effect has to go because
    // the state changed, not because of a key or widget.
    animator().play("idle");
    frame(0.02f);
    EXPECT_FALSE(effect) << "gone on the next frame";

    // Every state has a clip: an option that names none sets the state to play, adds no event and
    // shows no effect.
    auto events = [&] {
        std::size_t n = 0;
        for (const auto& clip : preview->clips) n += clip.events.size();
        return n;
    };
    const std::size_t before = events();
    preview->dropdown->options.push_back("noSuchClip");
    // The new option is the last one, so its index is the size less one, beyond those of the real
    // states.
    preview->dropdown->setValue(static_cast<int>(preview->dropdown->options.size()) - 1);
    EXPECT_EQ(preview->heroAnim, "noSuchClip");
    EXPECT_EQ(events(), before) << "no clip of that name, no event added";
    press(Key::F);
    for (int i = 0; i < 3; ++i) frame(0.02f);
    // Empty also means that the entry of the earlier skill effect is gone from the map.
    EXPECT_TRUE(particles().effects.empty());
}

TEST_F(PartcileSceneTest, ChoosingAnotherHeroReplacesTheFirstWithItsEffects) {
    choose(HeroState::skill);
    press(Key::F);
    for (int i = 0; i < 3; ++i) frame(0.02f);
    // Both references are taken before the change, so they follow the old hero and its effect, not
    // their replacements.
    const platform::Ref<SceneObject> first = preview->hero;
    const platform::Ref<SceneObject> effect(effectOf(HeroState::skill));
    preview->dropdown_hero->setValue(static_cast<int>(UnitName::Hammer));
    // The old hero is gone as soon as setValue returns, while its effect is checked only after the
    // next frame.
    EXPECT_FALSE(first);
    EXPECT_EQ(preview->hero->name(), "Hammer");
    frame(0.02f);
    EXPECT_FALSE(effect);
    preview->eventSlider->setValue(0.25f);
    // The label follows the slider without a frame.
    EXPECT_EQ(preview->eventTime->text(), "事件时间0.25");
}
