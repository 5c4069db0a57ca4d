#include "HeroFixture.h"

#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"

#include <cmath>

namespace {

struct StickCase {
    int code;         // executed for the hero at rest, facing right
    float x, z;       // where one step takes it
    float facing;
    const char* state;
};

// One step: x moves trunc(x * dt * 4 * 100) / 100, depth trunc(y * dt * 6 * 100) / 100.
constexpr StickCase stickCases[] = {
    {9000, 0.06f, 0.0f, 1.0f, "run"},     // right: 6.668 hundredths
    {27000, -0.06f, 0.0f, -1.0f, "run"},  // left turns the hero
    {36000, 0.0f, 0.1f, 1.0f, "run"},     // up: depth moves 1.5 times as fast
    {18000, 0.0f, -0.1f, 1.0f, "run"},    // down keeps the facing
    {4500, 0.04f, 0.07f, 1.0f, "run"},    // (0.7, 0.7)
    {3000, 0.03f, 0.08f, 1.0f, "run"},    // (0.49, 0.86)
    {100, 0.0f, 0.09f, 1.0f, "run"},      // (0.01, 0.99): too little sideways to move
    {36100, 0.0f, 0.0f, 1.0f, "idle"},    // a release alone
    {2, 0.0f, 0.0f, 1.0f, "a"},           // attack without a direction: the stick stays
    {9002, 0.06f, 0.0f, 1.0f, "run"},     // attack and stick: the base's run comes first
    {12, -0.03f, 0.0f, 1.0f, "dodgeB"},   // dodge, stick released: a step back
    {36012, -0.03f, 0.0f, 1.0f, "dodgeB"},  // the stick comes after the command: still a back step
    {8, 0.0f, 0.0f, 1.0f, "jumpUp"},
    {40000, 0.0f, 0.0f, 1.0f, "idle"},    // no client writes it: ignored
};

} // namespace

TEST_F(HeroTest, OneStepOfEachStickCodeMovesTheHeroByTheRule) {
    makeBattle();
    for (const StickCase& c : stickCases) {
        Hero& hero = makeHero(UnitName::SwordMaster);
        controller->ProcessInputCommand(c.code, 0);
        step(hero);
        const platform::Vec3 p = hero.transform().position();
        EXPECT_FLOAT_EQ(p.x, c.x) << c.code;
        EXPECT_FLOAT_EQ(p.y, 0.0f) << c.code;
        EXPECT_FLOAT_EQ(p.z, c.z) << c.code;
        EXPECT_EQ(hero.attribute.get(ATTR::Direction), c.facing) << c.code;
        EXPECT_EQ(state(hero), c.state) << c.code;
        dropHeroes();
    }
}

TEST_F(HeroTest, RunningTurnsWithTheStickAndStopsWhenItIsLetGo) {
    Hero& hero = makeHero(UnitName::Hunter);
    hero.PushJoyStick({1.0f, 0.0f});
    step(hero, 5);
    ASSERT_EQ(state(hero), "run");
    const float x = hero.transform().position().x;
    EXPECT_GT(x, 0.2f);
    hero.PushJoyStick({-1.0f, 0.0f});
    EXPECT_EQ(hero.attribute.get(ATTR::Direction), -1.0f);
    EXPECT_EQ(hero.root()->localScale().z, -hero.attribute.get(ATTR::Scale));
    step(hero);
    EXPECT_LT(hero.transform().position().x, x);
    hero.ReleaseJoyStick();
    step(hero);
    EXPECT_EQ(state(hero), "idle");
    const platform::Vec3 rest = hero.transform().position();
    step(hero, 10);
    EXPECT_EQ(hero.transform().position(), rest);
}

TEST_F(HeroTest, ADodgeStartsItsCooldownAndASecondOneWaits) {
    Hero& hero = makeHero(UnitName::SwordMaster);
    hero.PressButtonD();
    step(hero);
    ASSERT_EQ(state(hero), "dodgeB");
    // The clip's event scaled the back step by DodgeSpd / 35 (20 / 35 cut to 0.57) and started the
    // cooldown, which the same step already counted down once.
    EXPECT_FLOAT_EQ(hero.tmpDirection.dodge.x, -0.57f);
    EXPECT_EQ(hero.attribute.get(ATTR::DodgeCD), 2.0f - MyTimer::deltaTime());
    EXPECT_EQ(hero.attribute.get(ATTR::DodgeDMG_Time), 2.0f - MyTimer::deltaTime());
    step(hero, 30);
    ASSERT_EQ(state(hero), "idle");
    hero.PressButtonD();
    EXPECT_FALSE(hero.animator->getTrigger("Trigger_dodgeB"));
    // GetDodgeCDMax never goes below half a second.
    hero.attribute.set(ATTR::DodgeCD_Max, 0.4f);
    EXPECT_EQ(hero.GetDodgeCDMax(), 0.5f);
    hero.attribute.set(ATTR::DodgeCD_Max, 2.0f);
    hero.attribute.set(ATTR::DodgeCD_Minus, 30.0f);
    EXPECT_FLOAT_EQ(hero.GetDodgeCDMax(), 1.4f);
}

TEST_F(HeroTest, AJumpRisesAsEightTMinusSixTSquaredAndFallsBySixTSquared) {
    Hero& hero = makeHero(UnitName::SwordMaster);
    hero.PressButtonJ();
    const double dt = double(MyTimer::deltaTime());
    double t = 0.0;
    int up = 0;
    bool high = false;
    for (step(hero); state(hero) == "jumpUp"; step(hero)) {
        t += dt;
        ++up;
        EXPECT_NEAR(hero.rootHeight(), 8.0 * t - 6.0 * t * t, 0.0015) << "rise step " << up;
        high |= hero.isJumpHigh;
    }
    EXPECT_EQ(up, 30);  // the rising clip lasts 0.5 s
    EXPECT_TRUE(high);
    ASSERT_EQ(state(hero), "jumpDown");
    // Falling: from the current height, the height drops by 6t^2 per step until it would go below 0.
    double h = 8.0 * t - 6.0 * t * t;
    double tf = 0.0;
    int down = 0;
    while (state(hero) == "jumpDown" && down < 200) {
        tf += dt;
        h -= 6.0 * tf * tf;
        ++down;
        if (h < 0.0) h = 0.0;
        EXPECT_NEAR(hero.rootHeight(), h, 0.003 * down) << "fall step " << down;
        step(hero);
    }
    EXPECT_LT(down, 60);
    EXPECT_EQ(state(hero), "jumpOver");
    EXPECT_EQ(hero.rootHeight(), 0.0f);
    EXPECT_FALSE(hero.isJumpHigh);
    step(hero, 15);
    EXPECT_EQ(state(hero), "idle");
}

TEST_F(HeroTest, TheSecondButtonInTheAirAttacksFromTheAirAndLands) {
    Hero& hero = makeHero(UnitName::SwordMaster);
    hero.PressButtonJ();
    step(hero, 10);
    ASSERT_EQ(state(hero), "jumpUp");
    hero.PressButtonB();
    EXPECT_TRUE(hero.animator->getTrigger("Trigger_a"));
    EXPECT_FALSE(hero.animator->getTrigger("Trigger_b"));
    step(hero);
    EXPECT_EQ(state(hero), "jumpa");
    for (int i = 0; i < 200 && state(hero) != "idle"; ++i) step(hero);
    EXPECT_EQ(state(hero), "idle");
    EXPECT_EQ(hero.rootHeight(), 0.0f);
}

TEST_F(HeroTest, RunningSpeedFollowsTheBootsCutToOneDecimal) {
    Hero& hero = makeHero(UnitName::SwordMaster);
    hero.PushJoyStick({1.0f, 0.0f});
    step(hero);
    ASSERT_EQ(state(hero), "run");
    struct Row {
        float addPer;
        ATTR boots;
        float factor;
    };
    const Row rows[] = {{5.0f, ATTR::equip_boots1_spd, 1.1f}, {5.0f, ATTR::equip_boots3_spd, 1.2f},
                        {0.0f, ATTR::equip_boots2_spd, 1.1f}, {-95.0f, ATTR::count, 0.2f},
                        {500.0f, ATTR::count, 3.0f}};
    for (const Row& r : rows) {
        for (ATTR b : {ATTR::equip_boots1_spd, ATTR::equip_boots2_spd, ATTR::equip_boots3_spd}) hero.attribute.set(b, 0.0f);
        if (r.boots != ATTR::count) hero.attribute.set(r.boots, 1.0f);
        hero.attribute.set(ATTR::MSpdAddPer, r.addPer);
        EXPECT_FLOAT_EQ(hero.MoveSpeed(), r.factor) << r.addPer;
    }
}
