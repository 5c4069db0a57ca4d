// The battle camera: its two shakes on real time, the hero it follows, and the point of the hero it
// follows.
#include "battle/BattleManager.h"
#include "battle_ui/hud/CameraFollowHero.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::SceneObject;
using platform::Vec3;

// A unit that stands in one pose.
class PoseUnit : public Unit {
public:
    // The one pose for which isState answers true. Tests change it between engine steps.
    HeroState pose = HeroState::idle;
    bool isState(HeroState s) override { return s == pose; }
};

// Sets up a scene with a camera and a battle manager that holds nothing but state. A test adds
// heroes, points bm->MyHero at one of them, steps the engine and reads the camera's position,
// field of view or followed hero.
class CameraFollowTest : public GameTest {
protected:
    void SetUp() override {
        platform::Scenes::setActiveScene(platform::Scenes::createScene("CameraTest"));
        // The manager's state only: on an inactive object it never starts.
        SceneObject* battle = SceneObject::create("Battle");
        battle->setActive(false);
        bm = battle->addComponent<BattleManager>();
        SceneObject* cam = SceneObject::create("Main Camera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<platform::Camera>();
        follow = cam->addComponent<CameraFollowHero>();
        // The manager is handed over directly, so the follower reads the hero lists that the tests
        // fill.
        follow->bm = bm;
    }
    void TearDown() override {
        // The time scale is global and the real-time test leaves it at zero. Restoring it here
        // also covers a test that ends early on a failed assertion.
        platform::Time::setTimeScale(1.0f);
        GameTest::TearDown();
    }
    // A hero of `camp` at `root` whose pelvis bone lies `pelvisDx` to its side.
    PoseUnit* hero(eCamp camp, Vec3 root, float pelvisDx) {
        SceneObject* h = SceneObject::create("Hero");
        h->transform().setPosition(root);
        SceneObject* bone = SceneObject::create("Root", h->transform());
        bone = SceneObject::create("Bip001", bone->transform());
        bone = SceneObject::create("Bip001 Pelvis", bone->transform());
        // A world position, one unit above the root. A non-zero pelvisDx makes the followed x tell
        // whether the camera took the pelvis or the root.
        bone->transform().setPosition(root + Vec3{pelvisDx, 1.0f, 0.0f});
        auto* u = h->addComponent<PoseUnit>();
        // The camp also picks the list below: leftCamp goes to the left heroes and anything else
        // to the right.
        u->camp = camp;
        (camp == eCamp::leftCamp ? bm->leftCampHero : bm->rightCampHero).push_back(h);
        return u;
    }

    BattleManager* bm = nullptr;
    platform::Camera* camera = nullptr;
    CameraFollowHero* follow = nullptr;
};

TEST_F(CameraFollowTest, ShakesAlternateEveryTwentiethOfASecondThenStop) {
    // The offset expected after each step of 0.05 seconds. A shake lasts 0.2 seconds, which gives
    // four alternating values and then zero. The vertical shake starts negative, the zoom
    // positive.
    struct Case { bool zoom; std::vector<float> offsets; };
    const Case cases[] = {
        {false, {-0.05f, 0.05f, -0.05f, 0.05f, 0.0f, 0.0f}},
        {true, {0.12f, -0.12f, 0.12f, -0.12f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        c.zoom ? follow->ShakeCameraZoom() : follow->ShakeCamera();
        // The two steps past the end check that the offset returns to zero and stays there. They
        // also leave the follower at rest for the next case.
        for (std::size_t i = 0; i < c.offsets.size(); ++i) {
            follow->StepShake(0.05f);
            EXPECT_FLOAT_EQ(c.zoom ? follow->shakeZoom : follow->shakeY, c.offsets[i]) << "zoom " << c.zoom << " step " << i;
        }
    }
}

TEST_F(CameraFollowTest, ANewShakeRestartsTheFifthOfASecond) {
    follow->ShakeCamera();
    follow->StepShake(0.15f);
    follow->ShakeCamera();
    // Only 0.05 seconds were left. The new shake sets the time back to the full 0.2 and does not
    // add to the remainder, which would give 0.25.
    EXPECT_FLOAT_EQ(follow->shakeTime, 0.2f);
    follow->StepShake(0.05f);
    // The pattern begins again too, with its first, negative offset.
    EXPECT_FLOAT_EQ(follow->shakeY, -0.05f);
}

TEST_F(CameraFollowTest, ShakesRunOnRealTimeWhileTheBattleIsSlowed) {
    PoseUnit* me = hero(eCamp::leftCamp, {2.0f, 0.0f, 3.0f}, 0.0f);
    bm->MyHero = &me->sceneObject();
    platform::Engine::step(0.016f);  // the camera's first frame
    platform::Time::setTimeScale(0.0f);
    follow->ShakeCameraZoom();
    platform::Engine::step(0.05f);
    // A single step of 0.05 seconds with scaled time stopped is enough to apply the zoom's first
    // offset to the base view of 15.
    EXPECT_FLOAT_EQ(camera->fieldOfView, 15.0f + 0.12f);
    // Five steps in all make 0.25 seconds, past the shake's 0.2, so the view is back at its base
    // value.
    for (int i = 0; i < 4; ++i) platform::Engine::step(0.05f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 15.0f);
}

TEST_F(CameraFollowTest, FollowsThePelvisFromAFixedHeightAndDistance) {
    PoseUnit* me = hero(eCamp::leftCamp, {2.0f, 0.0f, 3.0f}, 0.5f);
    bm->MyHero = &me->sceneObject();
    platform::Engine::step(0.016f);
    const Vec3 p = follow->transform().position();
    // x is the root's 2 plus the pelvis offset of 0.5. The camera stands 20 behind the hero's z of
    // 3, at height 12, tilted down by 30 degrees.
    EXPECT_FLOAT_EQ(p.x, 2.5f);
    EXPECT_FLOAT_EQ(p.y, 12.0f);
    EXPECT_FLOAT_EQ(p.z, 3.0f - 20.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 15.0f);
    EXPECT_NEAR(follow->transform().eulerAngles().x, 30.0f, 1e-3f);
}

TEST_F(CameraFollowTest, PosesThatSwingThePelvisAreFollowedByTheRoot) {
    // The root is at x 2.0 and the pelvis at 2.5, so `x` names the point followed. The ultimate
    // pose switches to the root for an object named Hunter but not for one named Hero.
    struct Case { const char* name; HeroState pose; float x; };
    const Case cases[] = {
        {"Hero", HeroState::idle, 2.5f},         {"Hero", HeroState::hitF1, 2.0f},
        {"Hero", HeroState::blockB, 2.0f},       {"Hero", HeroState::Hulk_ultimate, 2.0f},
        {"Hero", HeroState::ultimate, 2.5f},     {"Hunter", HeroState::ultimate, 2.0f},
    };
    PoseUnit* me = hero(eCamp::leftCamp, {2.0f, 0.0f, 3.0f}, 0.5f);
    bm->MyHero = &me->sceneObject();
    for (const Case& c : cases) {
        me->sceneObject().setName(c.name);
        me->pose = c.pose;
        platform::Engine::step(0.016f);
        // Exact after one step: the camera jumps to its point without smoothing.
        EXPECT_FLOAT_EQ(follow->transform().position().x, c.x) << c.name << " " << static_cast<int>(c.pose);
    }
}

TEST_F(CameraFollowTest, WhileTheHeroIsDeadALivingTeammateIsFollowedAndTheLastOneKept) {
    // A living hero of the other camp, present throughout, who must not be chosen even when no
    // teammate is left.
    PoseUnit* enemy = hero(eCamp::rightCamp, {9.0f, 0.0f, 0.0f}, 0.0f);
    PoseUnit* me = hero(eCamp::leftCamp, {1.0f, 0.0f, 0.0f}, 0.0f);
    // Stands before `mate` in the camp's list, so the search has to pass over a dead hero to reach
    // the living one.
    PoseUnit* fallen = hero(eCamp::leftCamp, {3.0f, 0.0f, 0.0f}, 0.0f);
    PoseUnit* mate = hero(eCamp::leftCamp, {5.0f, 0.0f, 0.0f}, 0.0f);
    bm->MyHero = &me->sceneObject();
    platform::Engine::step(0.016f);
    EXPECT_EQ(follow->followHero.get(), &me->sceneObject());
    me->isDead = true;
    fallen->isDead = true;
    platform::Engine::step(0.016f);
    EXPECT_EQ(follow->followHero.get(), &mate->sceneObject());
    EXPECT_FLOAT_EQ(follow->transform().position().x, 5.0f);
    mate->isDead = true;
    platform::Engine::step(0.016f);
    EXPECT_EQ(follow->followHero.get(), &mate->sceneObject()) << "no teammate lives: the last one stays";
    // The local hero takes the camera back as soon as he lives again, although a target was
    // already held.
    me->isDead = false;
    platform::Engine::step(0.016f);
    EXPECT_EQ(follow->followHero.get(), &me->sceneObject());
    (void)enemy;
}

TEST_F(CameraFollowTest, ANeutralLocalHeroThatDiedKeepsItsTarget) {
    PoseUnit* me = hero(eCamp::leftCamp, {1.0f, 0.0f, 0.0f}, 0.0f);
    hero(eCamp::leftCamp, {5.0f, 0.0f, 0.0f}, 0.0f);
    // Changed after creation, because hero() would have put a neutral one among the right camp's
    // heroes. A living left hero exists, yet a neutral hero has no teammates to switch to.
    me->camp = eCamp::neutral;
    bm->MyHero = &me->sceneObject();
    platform::Engine::step(0.016f);
    me->isDead = true;
    platform::Engine::step(0.016f);
    EXPECT_EQ(follow->followHero.get(), &me->sceneObject());
}

} // namespace
