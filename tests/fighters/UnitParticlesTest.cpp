/*
 * Puts a hero in an animator state, has an effect made for that state, and steps the hero's
 * UnitParticleManager by hand so that a state effect advances only as far as a test asks. State
 * effects sit in the manager's `effects` under the number of their state, and OnUpdate destroys
 * one once the animator has left that state. The hero must therefore be in the state before the
 * effect is made or stepped. The last test covers effects that belong to no hero: those run on
 * engine frames and need no manager.
 */
#include "HeroFixture.h"

#include "battle/BattleModeRules.h"
#include "battle/Effects.h"
#include "battle/SoundSource.h"
#include "fighters/Projectile.h"
#include "fighters/UnitParticles.h"
#include "framework/core/MyTimer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

#include <cmath>
#include <string>

namespace {

using platform::render::ParticleSystem;

constexpr int skill = static_cast<int>(HeroState::skill);

class UnitParticlesTest : public HeroTest {
protected:
    // The state is played last, so neither the step nor the frame before it can change what the
    // test starts from.
    Hero& heroInState(UnitName un, const char* stateName) {
        Hero& hero = makeHero(un);
        step(hero);
        frame();
        hero.animator->play(stateName);
        return hero;
    }
    // Dereferences without a check, so the hero must already have its manager; the tests call this
    // after heroInState.
    static UnitParticleManager& particles(Hero& hero) { return *hero.getComponent<UnitParticleManager>(); }

    // An effect of one part delayed by `delay`, with a mesh and a particle system, under `skill`.
    static platform::SceneObject& delayedEffect(Hero& hero, float delay) {
        // Written straight into the manager's slot, past ParticleManager, so the part's delay is
        // the test's own. The hero has to be in `skill`, or the first OnUpdate would remove the
        // effect.
        platform::SceneObject* effect = platform::SceneObject::create("Effect");
        platform::SceneObject* part = platform::SceneObject::create("Part", effect->transform());
        part->addComponent<ParticleTimer>([&](ParticleTimer& t) { t.delayTime = delay; });
        part->addComponent<platform::MeshRenderer>();
        // Far longer than the test's steps, so the system cannot run out while its time is being
        // compared.
        part->addComponent<ParticleSystem>([](ParticleSystem& s) { s.duration = 100.0f; });
        particles(hero).effects[skill] = effect;
        return *part;
    }
};

} // namespace

TEST_F(UnitParticlesTest, AStatesEffectIsMadeOnceStepsAndGoesWhenTheStateEnds) {
    makeBattle();
    Hero& hero = heroInState(UnitName::SwordMaster, "skill");
    ParticleManager::CreateParticle("skill", &hero.transform());
    // A Ref turns empty when its object is destroyed, which is how the checks below see the effect
    // go.
    const platform::Ref<platform::SceneObject> effect = particles(hero).effects[skill];
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->name(), "particle_SwordMaster_skill");
    ParticleManager::CreateParticle("skill", &hero.transform());
    EXPECT_EQ(particles(hero).effects[skill], effect) << "a second event for the state makes nothing";
    // Counts the timers of the whole scene, so a second effect would show up even if it had not
    // been recorded in `effects`.
    EXPECT_EQ(platform::SceneObject::findObjectsOfType<ParticleTimer>().size(),
              effect->getComponentsInChildren<ParticleTimer>().size());

    particles(hero).OnUpdate(1.0f);
    const ParticleSystem* glow = effect->findChild("Glow")->getComponent<ParticleSystem>();
    EXPECT_GT(glow->particleCount(), 0);
    // The 1.0f given to OnUpdate is not seconds: one call moves the effect on by one logic step.
    EXPECT_FLOAT_EQ(glow->time(), MyTimer::deltaTime());

    hero.animator->play("idle");
    particles(hero).OnUpdate(1.0f);
    EXPECT_FALSE(effect) << "gone on the first step out of the state, at once";
    EXPECT_FALSE(particles(hero).effects.contains(skill));
}

TEST_F(UnitParticlesTest, APartShowsOnTheStepItsDelayRunsOutInTheHerosTime) {
    // No mode rules: a round end would slow the battle's step while the test counts steps.
    makeBattle().SetRules(std::make_shared<BattleModeRules>());
    struct Case {
        float slow;
        int hiddenSteps;  // 0.5 s of the hero's time in battle steps
    };
    // With a step of about 0.01667 s, 29 steps make 0.483 s and the 30th passes 0.5 s. At a slow
    // of 2 each step counts for half, so 59 steps make 0.492 s and the 60th passes it.
    for (const Case c : {Case{1.0f, 29}, Case{2.0f, 59}}) {
        SCOPED_TRACE(c.slow);
        Hero& hero = heroInState(UnitName::SwordMaster, "skill");
        hero.attribute.set(ATTR::SLOW, c.slow);
        platform::SceneObject& part = delayedEffect(hero, 0.5f);
        const auto* mesh = part.getComponent<platform::MeshRenderer>();
        const auto* ps = part.getComponent<ParticleSystem>();
        for (int i = 0; i < c.hiddenSteps; ++i) particles(hero).OnUpdate(1.0f);
        EXPECT_FALSE(mesh->visible);
        EXPECT_EQ(ps->time(), 0.0f);
        particles(hero).OnUpdate(1.0f);
        EXPECT_TRUE(mesh->visible);
        // The step that showed the part already advanced its system, so ten more make eleven:
        // about 0.183 s, or 0.092 s at a slow of 2.
        for (int i = 0; i < 10; ++i) particles(hero).OnUpdate(1.0f);
        // Slowed with the hero: eleven steps of its time since the part showed.
        EXPECT_NEAR(ps->time(), 11.0f * MyTimer::deltaTime() / c.slow, 1e-4f);
        dropHeroes();
    }
}

TEST_F(UnitParticlesTest, AnEffectForAHeroFacingLeftMirrorsItsFlippedParts) {
    makeBattle();
    Hero& hero = heroInState(UnitName::SwordMaster, "skill");
    // The second argument is the facing, 1 for right and -1 for left. Both effects are made under
    // the same hero, so the differences below come from the facing alone.
    platform::SceneObject* right = ParticleManager::Create("particle_SwordMaster_skill", 1, &hero.transform());
    platform::SceneObject* left = ParticleManager::Create("particle_SwordMaster_skill", -1, &hero.transform());
    ASSERT_TRUE(right && left);
    EXPECT_EQ(&right->transform().parent()->sceneObject(), &hero.sceneObject());
    EXPECT_GT(right->transform().localScale().x, 0.0f);
    EXPECT_LT(left->transform().localScale().x, 0.0f);
    // "Sparks" flips, "Glow" does not.
    EXPECT_LT(left->findChild("Sparks")->transform().localScale().x, 0.0f);
    EXPECT_GT(left->findChild("Glow")->transform().localScale().x, 0.0f);
    // The difference may come out as 180, -180 or a full turn more; remainder brings it to within
    // half a turn and fabs drops the sign. For example, 90 - 270 = -180 also counts as half a
    // turn.
    const float turned = left->findChild("Sparks")->transform().eulerAngles().y -
                         right->findChild("Sparks")->transform().eulerAngles().y;
    EXPECT_NEAR(std::fabs(std::remainder(turned, 360.0f)), 180.0f, 0.01f);
}

TEST_F(UnitParticlesTest, OnlyEffectTemplatesAreMadeAsStateEffects) {
    makeBattle();
    // Monk's skill projectile bears the name of a skill effect; it is not made beside the hero.
    Hero& monk = heroInState(UnitName::Monk, "skill");
    ParticleManager::CreateParticle("skill", &monk.transform());
    EXPECT_FALSE(particles(monk).effects.contains(skill));
    EXPECT_TRUE(platform::SceneObject::findObjectsOfType<Projectile>().empty());
    ParticleManager::CreateParticle("no_such_state", &monk.transform());
    // Also covers the first call: had the projectile been recorded under any state, the map would
    // not be empty.
    EXPECT_TRUE(particles(monk).effects.empty());
}

TEST_F(UnitParticlesTest, StunStarsCircleOverTheStunnedHeroUntilTheStunEnds) {
    makeBattle();
    Hero& hero = heroInState(UnitName::Hammer, "stun");
    // Fills the stun slot without a CreateParticle call here, and the effect's name carries no
    // hero name.
    hero.ShowStunStar();
    const platform::Ref<platform::SceneObject> stars = particles(hero).effects[static_cast<int>(HeroState::stun)];
    ASSERT_TRUE(stars);
    EXPECT_EQ(stars->name(), "StunnedCirclingStars");
    for (int i = 0; i < 30; ++i) particles(hero).OnUpdate(1.0f);
    EXPECT_GT(stars->getComponentInChildren<ParticleSystem>()->particleCount(), 0);
    hero.animator->play("idle");
    particles(hero).OnUpdate(1.0f);
    EXPECT_FALSE(stars);
}

TEST_F(UnitParticlesTest, RemovingAStatesEffectDestroysItAtTheEndOfTheFrame) {
    makeBattle();
    Hero& hero = heroInState(UnitName::SwordMaster, "ultimate");
    ParticleManager::CreateParticle("ultimate", &hero.transform());
    const platform::Ref<platform::SceneObject> effect = particles(hero).effects[static_cast<int>(HeroState::ultimate)];
    ASSERT_TRUE(effect);
    particles(hero).RemoveParticle("skill");  // none for that state: no change
    // The slot empties at once but the object lives on until the frame ends, hence the frame()
    // before the Ref is checked. OnUpdate is not called, so leaving the state cannot be what
    // removes it.
    particles(hero).RemoveParticle("ultimate");
    EXPECT_TRUE(particles(hero).effects.empty());
    frame();
    EXPECT_FALSE(effect);
}

TEST_F(UnitParticlesTest, FreeEffectsPlayOnTheEngineClockAndRemoveThemselves) {
    ASSERT_TRUE(loadBundle("audio"));
    struct Case {
        const char* name;
        // The effect must still exist while less than the first has passed and be gone by the
        // second. The heavy impact, for example, is still there at 0.27 s and gone by 0.4 s.
        float lastsAtLeast, goneBy;  // seconds
    };
    for (const Case c : {Case{"particle_hit_impact_heavy", 0.28f, 0.4f}, Case{"Dust_Slam", 0.98f, 1.1f},
                         Case{"FX_Boxer_1_0_Kill", 1.18f, 1.3f}}) {
        SCOPED_TRACE(c.name);
        platform::SceneObject* holder = platform::SceneObject::create("Holder");
        platform::SceneObject* made = ParticleManager::Create(c.name, platform::Vec3{1.0f, 1.0f, 0.0f}, &holder->transform());
        ASSERT_NE(made, nullptr);
        const platform::Ref<platform::SceneObject> top(holder);
        // An effect without a sound skips these checks. One with a sound has played it once by the
        // time Create returns, before any frame has run.
        const auto* sound = made->getComponent<SoundSource>();
        if (sound != nullptr) {
            EXPECT_NE(sound->clip, nullptr) << "its sound is in the audio bundle";
            EXPECT_EQ(sound->playCount, 1);
        }
        float t = 0.0f;
        // The two-second cap ends the loop for an effect that never goes, and the check after it
        // then fails.
        while (top && t < 2.0f) {
            frame(0.01f);
            t += 0.01f;
            if (t < c.lastsAtLeast) {
                ASSERT_TRUE(top) << t;
            }
        }
        EXPECT_FALSE(top) << "the effect's top object goes with it";
        EXPECT_LE(t, c.goneBy);
    }
}
