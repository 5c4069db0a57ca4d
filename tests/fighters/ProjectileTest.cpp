/*
 * Checks the flight of a shot: how it moves, whom it hits and what ends it. A shot is made with a
 * speed and a camp, targets are put in the battle's unit list, and each OnUpdate called by hand is
 * one step of 1/60 s. A hit, the end of its life or leaving the mesh sets isHit and hitPos but
 * doesn't remove the object. Removal is the owner's part, tested last through the hero's step and
 * DestroyAll.
 */
#include "HeroFixture.h"

#include "fighters/Projectile.h"
#include "framework/core/MyTimer.h"

#include <memory>
#include <vector>

namespace {

// A unit one wide along x that notes each hit and answers as told.
class Target : public Unit {
public:
    std::vector<int>* order = nullptr;
    int id = 0;
    // What the target tells the shot: hit ends the flight, nohit lets it go on.
    OnHitResult answer = OnHitResult::hit;
    int hits = 0;
    OnHitResult OnHit(AttackAttribute) override {
        ++hits;
        if (order) order->push_back(id);
        return answer;
    }
    std::pair<float, float> GetBodyRangeX() override {
        // The body follows the object, so placing a target also places its hit range: at x 3 it
        // spans 2.5 to 3.5.
        const float x = transform().position().x;
        return {x - 0.5f, x + 0.5f};
    }
    // A bare target is in no hero state, so it answers no to all of them.
    bool isState(HeroState) override { return false; }
};

} // namespace

class ProjectileTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        makeBattle();
    }

    // Targets are enemies of the shots below by default. A test may change the camp afterwards,
    // since it matters only once a shot takes its step.
    Target& target(platform::Vec3 at, int id, OnHitResult answer = OnHitResult::hit) {
        platform::SceneObject* o = platform::SceneObject::create("Target");
        o->transform().setPosition(at);
        Target* t = o->addComponent<Target>();
        t->camp = eCamp::rightCamp;
        t->id = id;
        t->answer = answer;
        t->order = &order;
        battle->allUnit.emplace_back(o);
        return *t;
    }

    // A left-camp shot at `at` flying along +x at `speed`.
    Projectile& shot(platform::Vec3 at, float speed) {
        platform::SceneObject* o = platform::SceneObject::create("Shot");
        o->transform().setPosition(at);
        // An ordinary shot flies the way it faces, so turning it toward +x sets its course. It is
        // in no hero's list, and the test has to step it or hand it to a hero.
        o->transform().setRotation(platform::Quat::lookRotation({1.0f, 0.0f, 0.0f}));
        Projectile* p = o->addComponent<Projectile>();
        p->speed = speed;
        p->camp = eCamp::leftCamp;
        return *p;
    }

    std::vector<int> order;
};

TEST_F(ProjectileTest, EveryEnemyOverlappedOnAStepIsHitTheLaterInTheListFirst) {
    target({0.2f, 0.0f, 0.0f}, 1);
    target({-0.3f, 0.0f, 0.5f}, 2);
    Target& friendly = target({0.0f, 0.0f, 0.0f}, 3);
    friendly.camp = eCamp::leftCamp;
    Projectile& p = shot({0.0f, 0.0f, 0.0f}, 10.0f);
    // One step strikes both enemies and skips the friend, although all three overlap. The shot
    // itself moves only 10 / 60 = 0.17, so a hitPos of 0.2 must come from the unit.
    p.OnUpdate();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_TRUE(p.isHit);
    EXPECT_EQ(p.hitPos, (platform::Vec3{0.2f, 0.0f, 0.0f})) << "the last one hit: the unit's x";
    p.OnUpdate();
    EXPECT_EQ(order.size(), 2u) << "an ended shot hits nothing";
}

TEST_F(ProjectileTest, AShotThatIsNotTakenFliesOnToTheNextUnit) {
    Target& dodger = target({0.5f, 0.0f, 0.0f}, 1, OnHitResult::nohit);
    Target& behind = target({3.0f, 0.0f, 0.0f}, 2);
    Projectile& p = shot({0.0f, 0.0f, 0.0f}, 30.0f);  // 0.5 a step
    int steps = 0;
    while (!p.isHit && steps < 40) {
        p.OnUpdate();
        ++steps;
    }
    EXPECT_TRUE(p.isHit);
    // The dodger may be asked again on each step on which the shot still overlaps it, so its count
    // is only known to be above zero. The unit behind ends the shot and is asked once.
    EXPECT_GT(dodger.hits, 0);
    EXPECT_EQ(behind.hits, 1);
    EXPECT_EQ(p.hitPos.x, 3.0f);
}

TEST_F(ProjectileTest, TheHitZoneReachesExactlyItsDepth) {
    struct Case {
        float z;
        bool hit;
    };
    const Case cases[] = {{1.5f, true}, {-1.5f, true}, {1.51f, false}, {0.0f, true}};
    for (const Case& c : cases) {
        Target& t = target({0.0f, 0.0f, c.z}, 1);
        Projectile& p = shot({0.0f, 0.0f, 0.0f}, 0.0f);
        p.OnUpdate();
        EXPECT_EQ(t.hits, c.hit ? 1 : 0) << c.z;
        // Empties the list so that the next shot, flown from the same place, can't strike an
        // earlier row's target.
        battle->allUnit.clear();
    }
    // Along x: the two unit-wide extents must overlap.
    Target& t = target({1.01f, 0.0f, 0.0f}, 1);
    shot({0.0f, 0.0f, 0.0f}, 0.0f).OnUpdate();
    EXPECT_EQ(t.hits, 0);
}

TEST_F(ProjectileTest, AShotLivesThirtyOneMovesAndEndsOnTheThirtySecondStep) {
    Projectile& tower = shot({1.0f, 0.0f, 1.0f}, 5.0f);
    tower.isTowerBullet = true;
    // A zero direction must leave the bullet in place; it still ages and ends like the other.
    tower.direct = {0.0f, 0.0f, 0.0f};  // nowhere to go
    Projectile& flying = shot({-9.0f, 0.0f, 0.0f}, 3.0f);
    std::vector<float> xs;
    int steps = 0;
    // Both shots take the same number of steps, so the flying one must have ended by the time the
    // loop stops. At 3 / 60 = 0.05 a step it covers only about 1.5, too little to leave the mesh
    // first.
    while (!tower.isHit && steps < 100) {
        tower.OnUpdate();
        flying.OnUpdate();
        xs.push_back(flying.transform().position().x);
        ++steps;
    }
    EXPECT_EQ(steps, 32);
    EXPECT_EQ(tower.transform().position(), (platform::Vec3{1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(tower.hitPos, (platform::Vec3{1.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(flying.isHit);
    ASSERT_EQ(xs.size(), 32u);
    // The list counts from 0, so entry 30 is the position after the 31st step.
    EXPECT_GT(xs[30], xs[29]) << "the 31st step still moves";
    EXPECT_EQ(xs[31], xs[30]) << "the 32nd ends where it is";
    EXPECT_EQ(flying.hitPos.x, xs[30]);
}

TEST_F(ProjectileTest, ATowerBulletFliesAlongItsNormalisedDirection) {
    Projectile& p = shot({0.0f, 0.0f, 0.0f}, 6.0f);
    p.isTowerBullet = true;
    // The length of 4 must not count: without normalising, the step would be 0.4. The object faces
    // +x, so moving along z also shows that a tower bullet ignores its facing.
    p.direct = {0.0f, 0.0f, -4.0f};
    p.OnUpdate();
    EXPECT_EQ(p.transform().position(), (platform::Vec3{0.0f, 0.0f, -0.1f}));  // 6 x 0.01667, cut
}

TEST_F(ProjectileTest, AShotLeavingTheMeshEndsWhereItLeft) {
    Projectile& p = shot({9.0f, 0.0f, 0.0f}, 60.0f);  // 1 a step
    int steps = 0;
    while (!p.isHit && steps < 40) {
        p.OnUpdate();
        ++steps;
    }
    // Fewer steps than the 31 moves of a full life, so it was the edge that ended the shot and not
    // its age.
    EXPECT_LT(steps, 31);
    EXPECT_GE(p.hitPos.x, 10.5f);
    EXPECT_EQ(p.hitPos, p.transform().position());
}

TEST_F(ProjectileTest, TheShootersStepDestroysItsEndedShots) {
    Hero& hero = makeHero(UnitName::Hunter);
    Target& t = target({2.0f, 0.0f, 0.0f}, 1);
    Projectile& near = shot({2.0f, 0.0f, 0.0f}, 0.0f);
    Projectile& far = shot({-5.0f, 0.0f, 0.0f}, 0.0f);
    hero.bullets = {&near, &far};
    // The hero steps the shots in its list itself, then drops those that ended. The test never
    // calls their OnUpdate.
    step(hero);
    EXPECT_EQ(t.hits, 1);
    ASSERT_EQ(hero.bullets.size(), 1u);
    EXPECT_EQ(hero.bullets[0].get(), &far);
    frame();
    // Both objects have the same name, so one found after the frame is the distant shot. The
    // reference to the near one must not be used from here on.
    EXPECT_EQ(platform::SceneObject::find("Shot") != nullptr, true) << "the other shot flies on";
}

TEST_F(ProjectileTest, DroppingAllShotsEndsEachAndEmptiesTheList) {
    std::vector<platform::Ref<Projectile>> shots;
    // An empty list is accepted.
    Projectile::DestroyAll(shots);
    EXPECT_TRUE(shots.empty());
    std::vector<Projectile*> made;  // alive until the end of the frame
    for (int i = 0; i < 3; ++i) {
        made.push_back(&shot({static_cast<float>(i), 0.0f, 0.0f}, 5.0f));
        shots.emplace_back(made.back());
    }
    shots.emplace_back(nullptr);  // one already gone
    // Each shot is marked ended and stopped before the list is cleared, and the null entry is
    // passed over. The plain pointers may be read only until the next frame, when the objects go.
    Projectile::DestroyAll(shots);
    EXPECT_TRUE(shots.empty());
    for (const Projectile* p : made) {
        EXPECT_TRUE(p->isHit);
        EXPECT_EQ(p->speed, 0.0f);
    }
    frame();
    EXPECT_EQ(platform::SceneObject::find("Shot"), nullptr);
}
