/*
 * Checks the timed field objects, the buff points and the healing spring, by calling their updates
 * by hand and comparing the heroes' health before and after. A timer is tested by running one step
 * fewer than it needs, when nothing may have happened, and then the last step. The step counts
 * come from the game's own time step, so the tests do not depend on its size.
 */
#include "FieldFixture.h"

#include "battle/modes/FieldSteps.h"
#include "platform/ui/RectTransform.h"

using platform::SceneObject;
using platform::Vec3;

namespace {

// Steps of `dt` until `t` seconds have passed; the count of steps.
int stepsFor(float t) {
    // Adds up floats instead of dividing t by the time step, so that rounding builds up as in a
    // running timer; a division could be off by one step.
    float sum = 0.0f;
    int n = 0;
    while (sum < t) {
        sum += MyTimer::deltaTime();
        ++n;
    }
    return n;
}

} // namespace

// Pins the wait to the exact step, first from a cooldown set to 0 and then again after a pickup,
// which must start the full 15 s anew.
TEST_F(FieldTest, ABuffPointIsTakeableFifteenSecondsAfterItsStartAndAfterEachPickup) {
    setMode(GameMode::Moba);
    BuffPoint* point = object<BuffPoint>("BuffPoint1");
    point->CD = 0.0f;
    const int steps = stepsFor(15.0f);
    for (int i = 0; i < steps - 1; ++i) point->OnUpdate();
    EXPECT_FALSE(point->IsReady());
    point->OnUpdate();
    EXPECT_TRUE(point->IsReady());
    EXPECT_EQ(point->buffType, BuffPoint::BuffPointType::HP);

    Hero& h = hero(eCamp::leftCamp, {0.5f, 0.0f, 0.0f});
    h.attribute.set(ATTR::HP, 100.0f);
    for (int i = 0; i < 12; ++i) point->OnUpdate();  // a pickup test every 0.2 s
    // An orb heals 500, from 100 to 600.
    EXPECT_EQ(h.attribute.get(ATTR::HP), 600.0f);
    EXPECT_FALSE(point->IsReady());
    for (int i = 0; i < steps - 1; ++i) point->OnUpdate();
    EXPECT_FALSE(point->IsReady());
    point->OnUpdate();
    EXPECT_TRUE(point->IsReady());
}

// Distance decides who gets the orb, and on a tie the hero created first. In PvE the right camp
// gains nothing even at 0.1 from the point, and the added 100 raises the healing from 500 to 600.
TEST_F(FieldTest, TheNearestCandidateTakesTheOrbAndAPveAddHealsMore) {
    struct Case {
        const char* what;
        GameMode mode;
        Vec3 first, second;
        eCamp secondCamp;
        int add;
        float firstGain, secondGain;
    };
    const Case cases[] = {
        {"the nearer", GameMode::Moba, {0.8f, 0, 0}, {0.2f, 0, 0}, eCamp::rightCamp, 0, 0.0f, 500.0f},
        {"equal distance: the earlier", GameMode::Moba, {0.5f, 0, 0}, {-0.5f, 0, 0}, eCamp::rightCamp, 0, 500.0f, 0.0f},
        {"PvE: the computer side never takes", GameMode::PVE_2, {3.0f, 0, 0}, {0.1f, 0, 0}, eCamp::rightCamp, 100, 0.0f, 0.0f},
        {"PvE add 100 heals 600", GameMode::PVE_2, {0.1f, 0, 0}, {3.0f, 0, 0}, eCamp::rightCamp, 100, 600.0f, 0.0f},
    };
    for (const Case& c : cases) {
        setMode(c.mode);
        Hero& a = hero(eCamp::leftCamp, c.first);
        Hero& b = hero(c.secondCamp, c.second);
        a.attribute.set(ATTR::HP, 100.0f);
        b.attribute.set(ATTR::HP, 100.0f);
        BuffPoint* point = object<BuffPoint>("BuffPoint");
        point->SetPveAdd(c.add);
        // Makes the point takeable without the wait of 15 s, so the 12 updates below are enough
        // for a pickup.
        point->ResetBuff();
        for (int i = 0; i < 12; ++i) point->OnUpdate();
        EXPECT_EQ(a.attribute.get(ATTR::HP) - 100.0f, c.firstGain) << c.what;
        EXPECT_EQ(b.attribute.get(ATTR::HP) - 100.0f, c.secondGain) << c.what;
        SceneObject::destroyAtOnce(&point->sceneObject());
        dropHeroes();
    }
}

// The area comes from the child's rectangle around the spring: centre (2, 1) and size 4 by 2 give
// x from 0 to 4 and z from 0 to 2. The edge belongs to it, so the friend at (4, 2) is healed,
// while x 4.1 is outside.
TEST_F(FieldTest, ASpringHealsItsCampAndHurtsTheOthersEveryTenthOfASecond) {
    setMode(GameMode::Wagon);
    SceneObject* o = SceneObject::create("Spring");
    o->transform().setPosition({2.0f, 0.0f, 1.0f});
    SceneObject* fill = SceneObject::create("Fill", o->transform());
    fill->addComponent<platform::RectTransform>()->sizeDelta = {4.0f, 2.0f};
    BattleSpring* spring = o->addComponent<BattleSpring>([](BattleSpring& s) { s.camp = eCamp::leftCamp; });
    spring->GetPointRect();
    EXPECT_EQ(spring->minX, 0.0f);
    EXPECT_EQ(spring->maxX, 4.0f);
    EXPECT_EQ(spring->minZ, 0.0f);
    EXPECT_EQ(spring->maxZ, 2.0f);

    Hero& friendOnEdge = hero(eCamp::leftCamp, {4.0f, 0.0f, 2.0f});
    Hero& enemy = hero(eCamp::rightCamp, {1.0f, 0.0f, 1.0f});
    Hero& deadEnemy = hero(eCamp::rightCamp, {1.5f, 0.0f, 1.0f});
    Hero& outside = hero(eCamp::rightCamp, {4.1f, 0.0f, 1.0f});
    for (Hero* h : {&friendOnEdge, &enemy}) {  // 999 HP at most: 2 % of it is 19.98, truncated to 19
        // With no health added per level, the maximum is exactly the base of 999.
        h->attribute.set(ATTR::Level, 1.0f);
        h->attribute.set(ATTR::HP_Base, 999.0f);
        h->attribute.set(ATTR::HP_AddPer, 0.0f);
        ASSERT_EQ(h->HPMax(), 999.0f);
    }
    friendOnEdge.attribute.set(ATTR::HP, 100.0f);
    enemy.attribute.set(ATTR::HP, 500.0f);
    kill(deadEnemy);
    const float enemyHP = enemy.attribute.get(ATTR::HP);
    const float outsideHP = outside.attribute.get(ATTR::HP);
    // Nothing may change until the step that completes 0.1 s; that step then heals the friend and
    // hurts the enemy by the same 19.
    const int tick = stepsFor(0.1f);
    for (int i = 0; i < tick - 1; ++i) spring->OnUpdate();
    EXPECT_EQ(friendOnEdge.attribute.get(ATTR::HP), 100.0f);
    spring->OnUpdate();
    EXPECT_EQ(friendOnEdge.attribute.get(ATTR::HP), 119.0f);
    EXPECT_EQ(enemy.attribute.get(ATTR::HP), enemyHP - 19.0f);
    EXPECT_EQ(deadEnemy.attribute.get(ATTR::HP), 0.0f);
    EXPECT_EQ(outside.attribute.get(ATTR::HP), outsideHP);
    EXPECT_EQ(spring->OnHit(AttackAttribute{}), OnHitResult::nohit);  // it cannot be hit
}

