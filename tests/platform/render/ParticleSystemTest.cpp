/*
 * Steps particle systems by hand through simulate and checks their clock, particle count,
 * positions and colours. Each test builds its systems with make, which sets the duration, looping,
 * burst and rate and a lifetime of half a second, then advances them by chosen times. Since a
 * system keeps its time and particles between calls, the order of the steps within a test matters,
 * and the expected counts follow from the sum of the steps so far.
 */
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"
#include "support/WorldFixture.h"

#include <cmath>
#include <limits>

namespace {

using platform::SceneObject;
using platform::render::ParticleSystem;

class ParticleSystemTest : public WorldTest {
protected:
    static ParticleSystem& make(const char* name, float duration, bool looping, int burst, float rate) {
        return *SceneObject::create(name)->addComponent<ParticleSystem>([&](ParticleSystem& s) {
            s.duration = duration;
            s.looping = looping;
            s.burst = burst;
            s.rate = rate;
            // The counts below lean on this lifetime; a test that needs another sets it after make
            // returns and before the first step.
            s.startLifetime = 0.5f;
        });
    }
};

} // namespace

TEST_F(ParticleSystemTest, StepsOnlyWhenSimulatedAndTheSameStepsGiveTheSameParticles) {
    ParticleSystem& a = make("A", 2.0f, false, 5, 30.0f);
    ParticleSystem& b = make("B", 2.0f, false, 5, 30.0f);
    platform::Random::initState(1);
    const std::uint32_t untouched = platform::Random::next();
    // Seeding again puts the generator back to where it gave `untouched`. If the frames or steps
    // below drew from it, the next number would differ.
    platform::Random::initState(1);
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(a.particleCount(), 0) << "the engine's clock does not move it";
    EXPECT_EQ(a.time(), 0.0f);
    for (int i = 0; i < 12; ++i) {
        // The arguments after the time are: step the children too, restart from the beginning, and
        // use fixed steps.
        a.simulate(0.025f, true, false, false);
        b.simulate(0.025f, true, false, false);
    }
    EXPECT_EQ(platform::Random::next(), untouched) << "the world's generator is not drawn from";
    // Twelve steps make 0.3 s, under the lifetime, so the burst of 5 is still alive and the rate
    // of 30 a second has added to it.
    ASSERT_GT(a.particleCount(), 5);
    ASSERT_EQ(a.particleCount(), b.particleCount());
    for (int i = 0; i < a.particleCount(); ++i)
        EXPECT_EQ(a.particles()[std::size_t(i)].position, b.particles()[std::size_t(i)].position);
    // A restart from the start gives the first step's particles again.
    b.simulate(0.025f, true, true, false);
    // After clear, a plain step has to match the restarted system. That holds only if clear also
    // takes the clock and the random sequence back to the start, since the burst comes at time 0.
    a.clear();
    a.simulate(0.025f, true, false, false);
    ASSERT_EQ(a.particleCount(), b.particleCount());
    EXPECT_EQ(a.particles().front().position, b.particles().front().position);
}

TEST_F(ParticleSystemTest, APlayThatDoesNotLoopStopsAtItsDurationAndDiesOut) {
    ParticleSystem& s = make("S", 0.3f, false, 4, 20.0f);
    s.simulate(0.2f, true, false, false);
    EXPECT_FLOAT_EQ(s.time(), 0.2f);
    s.simulate(0.2f, true, false, false);
    // Compared exactly: 0.2 + 0.2 passes the end, and the time is set to the duration instead of
    // being left at a sum near it.
    EXPECT_EQ(s.time(), s.duration) << "the time stops exactly at the duration";
    const int afterEmission = s.particleCount();
    EXPECT_GT(afterEmission, 0);
    s.simulate(0.05f, true, false, false);
    EXPECT_LE(s.particleCount(), afterEmission) << "nothing emitted past the duration";
    // The emission is over, but the burst is 0.45 s old and lives 0.5 s, so the system still
    // counts as alive.
    EXPECT_TRUE(s.isAlive());
    s.simulate(1.0f, true, false, false);
    EXPECT_EQ(s.particleCount(), 0);
    EXPECT_FALSE(s.isAlive());
}

TEST_F(ParticleSystemTest, ALoopWrapsItsTimeAndBurstsAgain) {
    ParticleSystem& s = make("S", 0.5f, true, 6, 0.0f);
    // Short enough for the first burst to die well before the loop comes round at 0.5 s. With a
    // rate of 0, the particles counted come from bursts alone.
    s.startLifetime = 0.1f;
    s.simulate(0.02f, true, false, false);
    EXPECT_EQ(s.particleCount(), 6);
    s.simulate(0.4f, true, false, false);
    EXPECT_EQ(s.particleCount(), 0) << "the first burst has died";
    s.simulate(0.1f, true, false, false);
    // The steps add up to 0.52 s, so the time wraps to about 0.02.
    EXPECT_LT(s.time(), 0.1f);
    EXPECT_GT(s.particleCount(), 0) << "the next loop bursts";
}

TEST_F(ParticleSystemTest, ChildrenStepWithTheirParentAndBadTimesStepNothing) {
    ParticleSystem& parent = make("Parent", 1.0f, false, 3, 0.0f);
    auto* child = SceneObject::create("Child", parent.transform())->addComponent<ParticleSystem>();
    parent.simulate(0.1f, true, false, false);
    EXPECT_FLOAT_EQ(child->time(), 0.1f);
    // Without children only the parent moves on, to 0.2, and the child stays at 0.1.
    parent.simulate(0.1f, false, false, false);
    EXPECT_FLOAT_EQ(child->time(), 0.1f);
    // NaN needs its own case because a comparison such as "less than zero" is false for it.
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        parent.simulate(bad, true, false, false);
        EXPECT_FLOAT_EQ(parent.time(), 0.2f) << bad;
    }
    // In fixed steps, time below one step is kept for the next call.
    ParticleSystem& fixed = make("Fixed", 1.0f, false, 0, 10.0f);
    fixed.simulate(0.015f, true, false, true);
    EXPECT_EQ(fixed.time(), 0.0f);
    // The two calls add up to 0.03 s: one step of 0.02 is taken and 0.01 is left over.
    fixed.simulate(0.015f, true, false, true);
    EXPECT_FLOAT_EQ(fixed.time(), 0.02f);
}

TEST_F(ParticleSystemTest, EveryShapeEmitsWithinItsRadiusAndFadesToItsEndColour) {
    for (const char* shape : {"sphere", "cone", "ring"}) {
        SCOPED_TRACE(shape);
        ParticleSystem& s = make(shape, 1.0f, false, 50, 0.0f);
        s.shape = shape;
        s.radius = 0.5f;
        // With no speed the particles stay where they were emitted, so their positions show the
        // shape itself.
        s.startSpeed = 0.0f;
        s.endColor = {1.0f, 0.0f, 0.0f, 0.0f};
        // A step of zero length still emits the burst due at time 0, with every particle at age 0.
        s.simulate(0.0f, true, false, false);
        ASSERT_EQ(s.particleCount(), 50);
        for (const auto& p : s.particles()) {
            // The distance is measured level, in x and z, so height is not limited here; the small
            // margin allows for rounding.
            EXPECT_LE(std::hypot(p.position.x, p.position.z), 0.5f + 1e-4f);
            EXPECT_EQ(s.colourOf(p).a, 1.0f);
        }
        // A copy, so it can be aged to the end of its life without stepping the system.
        auto p = s.particles().front();
        p.age = p.lifetime;
        EXPECT_EQ(s.colourOf(p).a, 0.0f);
        EXPECT_EQ(s.colourOf(p).g, 0.0f);
    }
}
