/*
 * Steps heroes through the battle logic and checks how they are made, paused, blocked, killed,
 * reborn, faded and coloured. A test makes a hero through the fixture, changes it by button,
 * trigger or attribute, advances it by a counted number of steps, then reads the state name and
 * the attributes. Step counts matter because the countdowns run on a fixed step of about 0.01667
 * s, so one step more or less changes a result. The game mode, the random seed and the move set
 * folder are shared settings, which a test sets before the calls that depend on them.
 */
#include "HeroFixture.h"

#include "fighters/EquipmentManager.h"
#include "fighters/Posture.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

using platform::Vec3;

namespace {

// Written out by hand: a new hero is covered by the template test only once it is added here,
// unlike the move set tests, which count up to UnitName::count.
constexpr UnitName allHeroes[] = {
    UnitName::SwordMaster, UnitName::Hunter, UnitName::Captain, UnitName::Boxer, UnitName::Assassin,
    UnitName::Alita, UnitName::Monk, UnitName::Hulk, UnitName::Sickle, UnitName::Hammer, UnitName::Spear,
    UnitName::DrillMaster, UnitName::Tachi, UnitName::Viking, UnitName::Fencer};

} // namespace

TEST_F(HeroTest, EveryHeroTemplateMakesAHeroThatStepsWithoutErrors) {
    makeBattle();
    for (UnitName un : allHeroes) {
        // Opened before the hero is made, so errors from its creation count as well as those from
        // its steps; each hero gets a fresh capture.
        platform::LogCapture log;
        Hero& hero = makeHero(un);
        const std::string name(toString(un));
        ASSERT_TRUE(hero.animator) << name;
        ASSERT_TRUE(hero.animator->hasController()) << name;
        EXPECT_EQ(state(hero), "idle") << name;
        EXPECT_TRUE(hero.body) << name;
        EXPECT_TRUE(hero.skin) << name;
        EXPECT_EQ(hero.attackPartObject.size(), 8u) << name;
        EXPECT_EQ(hero.allState.size(), 47u) << name;
        EXPECT_EQ(hero.attackState.size(), 14u) << name;
        // The table's values, and full HP and energy.
        const HeroAttribute& row = HeroAttributeManager::Instance()->dic_hero_attribute.at(un);
        EXPECT_EQ(hero.attribute.get(ATTR::HP_Base), float(row.HP)) << name;
        EXPECT_EQ(hero.attribute.get(ATTR::HP), hero.HPMax()) << name;
        EXPECT_EQ(hero.attribute.get(ATTR::EN), 200.0f) << name;
        EXPECT_EQ(hero.attribute.get(ATTR::Scale), row.Size) << name;
        EXPECT_EQ(hero.attribute.get(ATTR::Direction), 1.0f) << name;
        // Stepped by the battle before its first frame: the move set comes with the first step.
        EXPECT_EQ(hero.getComponent<Posture>(), nullptr) << name;
        // A command is given before the step of the same number, so that step already sees it.
        // Stick and button share one number: 9002 is 9000 for right plus 2 for attack, 36108 is
        // 36100 for release plus 8 for jump, and 27012 is 27000 for left plus 12 for dodge.
        for (int s = 0; s < 240; ++s) {
            if (s == 10) controller->ProcessInputCommand(9002, 0);  // right, and attack
            if (s == 80) controller->ProcessInputCommand(36108, 0);  // let go, and jump
            if (s == 160) controller->ProcessInputCommand(27012, 0);  // left, and dodge
            hero.OnUpdate();
        }
        // The first step adds the move set and the other 239 must find it there instead of adding
        // another.
        EXPECT_EQ(hero.sceneObject().getComponents<Posture>().size(), 1u) << name;
        EXPECT_TRUE(log.lines().empty()) << name << ": " << (log.lines().empty() ? "" : log.lines().front());
        platform::SceneObject::destroyAtOnce(&hero.sceneObject());
    }
}

// The battle may step a hero before its components have their first frame, so the move set is
// already there when that frame runs. The frame must accept it and still draw the equipment.
TEST_F(HeroTest, FirstFrameAddsNoSecondMoveSetAndDrawsTheComputerBuild) {
    Hero& hero = makeHero(UnitName::Spear);
    step(hero);
    ASSERT_NE(hero.getComponent<Posture_Spear>(), nullptr);
    // Seeded right before the frame, because the build is drawn inside it. A random draw slipping
    // in ahead of the build would shift the sequence, and the repeat below could then give other
    // items.
    platform::Random::initState(7);
    frame();  // the first frame of every component made above
    EXPECT_EQ(hero.sceneObject().getComponents<Posture>().size(), 1u);
    const EquipmentManager* em = hero.getComponent<EquipmentManager>();
    ASSERT_EQ(em->ai_set.size(), 6u);
    const auto in = [](const auto& pool, Equipment e) { return std::find(pool.begin(), pool.end(), e) != pool.end(); };
    // The slots have fixed kinds: attack, boots, attack, defence, attack, defence.
    EXPECT_TRUE(in(attackPool, em->ai_set[0]));
    EXPECT_TRUE(in(bootsPool, em->ai_set[1]));
    EXPECT_TRUE(in(attackPool, em->ai_set[2]));
    EXPECT_TRUE(in(defencePool, em->ai_set[3]));
    EXPECT_TRUE(in(attackPool, em->ai_set[4]));
    EXPECT_TRUE(in(defencePool, em->ai_set[5]));
    // No item comes twice: the three attack slots differ pairwise, and so do the two defence
    // slots.
    EXPECT_NE(em->ai_set[2], em->ai_set[0]);
    EXPECT_NE(em->ai_set[4], em->ai_set[0]);
    EXPECT_NE(em->ai_set[4], em->ai_set[2]);
    EXPECT_NE(em->ai_set[5], em->ai_set[3]);
    // The same seed gives the same build: the draws are part of the lockstep.
    const std::vector<Equipment> first = em->ai_set;
    platform::Random::initState(7);
    // GetAISet has to replace the old list, not extend it; twelve entries would not equal the
    // first six.
    hero.getComponent<EquipmentManager>()->GetAISet();
    EXPECT_EQ(em->ai_set, first);
}

TEST_F(HeroTest, HitPauseFreezesTheWholeStepButNeverADeadHero) {
    Hero& hero = makeHero(UnitName::SwordMaster);
    hero.PressButtonA();
    step(hero);
    ASSERT_EQ(state(hero), "a");
    hero.AttackHitPauseFrame = 6;
    // Gives the attack a forward push, so that an unchanged position shows the pause at work and
    // not merely a hero with nowhere to go.
    hero.tmpDirection.attackForward = {1.0f, 0.0f};
    const float t = hero.animator->normalizedTime();
    const Vec3 p = hero.transform().position();
    const float en = hero.attribute.get(ATTR::EN);
    // Each paused step only takes one off the count, 6 down to 0; the seventh step is the first to
    // move the animation again.
    step(hero, 6);
    EXPECT_EQ(hero.AttackHitPauseFrame, 0);
    EXPECT_EQ(hero.animator->normalizedTime(), t);
    EXPECT_EQ(hero.transform().position(), p);
    EXPECT_EQ(hero.attribute.get(ATTR::EN), en);  // no recovery either
    step(hero);
    EXPECT_GT(hero.animator->normalizedTime(), t);

    // With no HP the pause is passed over entirely: the count stays at 6 instead of dropping to 5,
    // and the animation goes on, so a death is not held up by the hit that caused it.
    hero.attribute.set(ATTR::HP, 0.0f);
    hero.AttackHitPauseFrame = 6;
    const float t2 = hero.animator->normalizedTime();
    step(hero);
    EXPECT_EQ(hero.AttackHitPauseFrame, 6);
    EXPECT_NE(hero.animator->normalizedTime(), t2);
}

TEST_F(HeroTest, PushedBackWhileBlockingReturnsToThePlainBlock) {
    Hero& hero = makeHero(UnitName::SwordMaster);
    hero.animator->play("blockB");
    // Two steps of push: the first leaves 1 and the hero stays in blockB, the second reaches 0 and
    // changes to block within that same step.
    hero.blockBackFrame = 2;
    step(hero);
    EXPECT_EQ(state(hero), "blockB");
    EXPECT_EQ(hero.blockBackFrame, 1);
    step(hero);
    EXPECT_EQ(hero.blockBackFrame, 0);
    EXPECT_EQ(state(hero), "block");
}

TEST_F(HeroTest, RaisingABlockPaysEnergyBeforeTheStepsRecovery) {
    Hero& hero = makeHero(UnitName::SwordMaster);
    hero.PressButtonG();
    step(hero);  // the state machine enters the block in this step; the block then costs 30
    ASSERT_EQ(state(hero), "block");
    // 200 at the start less 30 for the block. If recovery ran before the cost, its countdown would
    // still be untouched at the end of the step.
    EXPECT_EQ(hero.attribute.get(ATTR::EN), 170.0f);
    EXPECT_EQ(hero.blockFrameCount, 1);
    // The cost restarted the countdown at 1, and recovery already counted it down in the same step.
    EXPECT_EQ(hero.attribute.get(ATTR::EN_Recover_CD), 1.0f - MyTimer::deltaTime());
    // Five steps are less than 0.1 s, far short of the one second countdown, so no energy returns
    // yet. The frame count grows by one a step, 1 + 5 = 6.
    step(hero, 5);
    EXPECT_EQ(hero.attribute.get(ATTR::EN), 170.0f);
    EXPECT_EQ(hero.blockFrameCount, 6);
    hero.ReleaseButtonG();
    step(hero);
    EXPECT_EQ(state(hero), "idle");
    EXPECT_EQ(hero.blockFrameCount, 0);
}

TEST_F(HeroTest, ADeadHeroTurnsInvisibleOnItsSixtiethStep) {
    Hero& hero = makeHero(UnitName::Boxer);
    // Far more damage than any HP here: the value stops at 0, and isDead is set by the call
    // itself, without waiting for a step.
    hero.SafeChangeAttribute(ATTR::HP, -100000.0f);
    ASSERT_TRUE(hero.isDead);
    EXPECT_EQ(hero.attribute.get(ATTR::HP), 0.0f);
    step(hero, 59);
    EXPECT_TRUE(hero.skin->isActive());
    EXPECT_EQ(state(hero), "die");
    step(hero);
    EXPECT_FALSE(hero.skin->isActive());
    EXPECT_FALSE(hero.isVisible);
    // In a duel nobody comes back by the rebirth countdown.
    step(hero, 600);
    // 600 steps are twice the 300 after which the same hero is reborn in the lane mode.
    EXPECT_TRUE(hero.isDead);
}

TEST_F(HeroTest, InTheLaneModeADeadHeroIsRebornAtItsRebirthPoint) {
    BattlePlayersInfo::Instance()->gameMode = GameMode::Moba;
    Hero& hero = makeHero(UnitName::Boxer, eCamp::rightCamp, {3.0f, 0.0f, 1.5f});
    EXPECT_EQ(hero.RebornPos, (Vec3{3.0f, 0.0f, 1.5f}));
    // Moved away from where it was made, so that the position after rebirth can only come from
    // RebornPos.
    hero.transform().setPosition({-4.0f, 0.0f, 0.0f});
    hero.SafeChangeAttribute(ATTR::HP, -100000.0f);
    EXPECT_EQ(hero.DieTime, 5.0f);  // 2 x level + 3
    int steps = 0;
    // The bound ends the loop if the hero never comes back; the count below then fails instead of
    // the test hanging.
    while (hero.isDead && steps < 1000) {
        step(hero);
        ++steps;
    }
    // 299 steps of 0.01667 s make 4.984 s, still short of DieTime; the 300th passes 5 s.
    EXPECT_EQ(steps, 300);
    EXPECT_EQ(hero.attribute.get(ATTR::HP), hero.HPMax());
    EXPECT_EQ(hero.transform().position(), (Vec3{3.0f, 0.0f, 1.5f}));
    EXPECT_EQ(hero.attribute.get(ATTR::Direction), -1.0f);
    EXPECT_TRUE(hero.isVisible);
}

TEST_F(HeroTest, FoesCloseToTheOwnHeroFadeWhenThePlayerAsksForIt) {
    BattleManager& bm = makeBattle();
    bm.overlapTransparent = 1;
    Hero& mine = makeHero(UnitName::SwordMaster, eCamp::leftCamp, {0.0f, 0.0f, 0.0f});
    bm.MyHero = &mine.sceneObject();
    struct Row {
        float x, z, alpha;
    };
    // Inside a box around the own hero, alpha is the distance divided by 2.5: at (1, 1) it is
    // 1.414 / 2.5 = 0.566, while at (0.5, 0) the result 0.2 is raised to 0.3. Outside the box
    // alpha is 1 whatever the distance, so 1.6 gives 1 and not 0.64.
    const Row rows[] = {
        {1.0f, 1.0f, std::sqrt(2.0f) / 2.5f},
        {0.5f, 0.0f, 0.3f},   // below 0.3 is raised to it
        {0.0f, 0.0f, 0.3f},   // on the very spot: still drawn faintly, not hidden
        {1.6f, 0.0f, 1.0f},   // outside the box
        {1.0f, -2.5f, 1.0f},
    };
    for (const Row& r : rows) {
        Hero& foe = makeHero(UnitName::Spear, eCamp::rightCamp, {r.x, 0.0f, r.z});
        foe.UpdateTransparent();
        EXPECT_FLOAT_EQ(foe.MeshAlpha, r.alpha) << r.x << "," << r.z;
        EXPECT_TRUE(foe.isVisible);
        mine.UpdateTransparent();
        EXPECT_EQ(mine.MeshAlpha, 1.0f);  // never the own hero
    }
}

TEST_F(HeroTest, TheGoldenImmuneColourFlipsEveryPoint099Seconds) {
    Hero& hero = makeHero(UnitName::Alita);
    hero.attribute.set(ATTR::IsImmune, 1.0f);
    std::vector<int> flips;
    for (int s = 1; s <= 24; ++s) {
        const int before = hero.isImmuneGolden;
        hero.UpdateImmuneEffect();
        if (hero.isImmuneGolden != before) flips.push_back(s);
    }
    EXPECT_EQ(flips, (std::vector<int>{6, 12, 18, 24}));  // 6 steps of 0.01667 pass 0.099
    hero.UpdateImmuneEffect();
    hero.attribute.set(ATTR::IsImmune, 0.0f);
    // Four flips, an even number, bring the flag back to 0, and the one extra update is too short
    // for a fifth.
    ASSERT_EQ(hero.isImmuneGolden, 0);
    for (int s = 0; s < 6; ++s) hero.UpdateImmuneEffect();
    hero.attribute.set(ATTR::IsImmune, 1.0f);
    for (int s = 0; s < 6; ++s) hero.UpdateImmuneEffect();
    ASSERT_EQ(hero.isImmuneGolden, 1);
    hero.attribute.set(ATTR::IsImmune, 0.0f);
    hero.UpdateImmuneEffect();
    EXPECT_EQ(hero.isImmuneGolden, 0);  // off as soon as immunity ends
    EXPECT_EQ(hero.skinFloats.at("_GoldenToggle"), 0.0f);
}

TEST_F(HeroTest, AHerosControllerComesFromItsBundleThenItsFileThenTheCommonMoveSet) {
    // A folder without move sets leaves the hero bundles as the only source, which tells the two
    // apart. The setting is static and holds until setFolder is called again.
    HeroMoveSets::setFolder(std::filesystem::path(CLIENT_BINARY_DIR) / "no-move-sets");
    platform::LogCapture log;
    EXPECT_TRUE(HeroMoveSets::controllerFor("SwordMaster"));  // its hero bundle
    EXPECT_TRUE(HeroMoveSets::controllerFor("Hunter"));
    EXPECT_FALSE(HeroMoveSets::controllerFor("Dummy"));       // no hero, and no common base here
    EXPECT_TRUE(log.contains("no move set for Dummy"));
    HeroMoveSets::setFolder(heroesFolder());
    const auto hunter = HeroMoveSets::controllerFor("Hunter");
    ASSERT_TRUE(hunter);
    EXPECT_EQ(hunter->states.size(), 47u);
    // Compares the pointers, not the contents: heroes with the same name share one controller, so
    // changing it for one would change it for all.
    EXPECT_EQ(HeroMoveSets::controllerFor("Hunter"), hunter);  // made once, shared
    EXPECT_TRUE(HeroMoveSets::controllerFor("../SwordMaster"));  // no hero: the common one, never a file by that name
}

// Whatever the death flight leaves in the animator must not survive rebirth, or the next knock-up
// could lead back into die. The cases pair the same flight twice and different flights with each
// other.
TEST_F(HeroTest, AHeroRebornAfterDyingInTheAirRisesFromTheNextKnockUpAndFights) {
    BattlePlayersInfo::Instance()->gameMode = GameMode::Moba;
    struct Case {
        const char* deathFlight;
        const char* laterFlight;
    };
    const Case cases[] = {
        {"Trigger_flyF", "Trigger_flyF"},
        {"Trigger_flyF", "Trigger_flyB"},
        {"Trigger_flyB", "Trigger_flyF"},
        {"Trigger_flyFastF", "Trigger_flyFastB"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.deathFlight) + " then " + c.laterFlight;
        Hero& hero = makeHero(UnitName::Boxer, eCamp::leftCamp, {1.0f, 0.0f, 1.0f});
        step(hero);
        hero.SetTrigger(c.deathFlight);
        // Two steps put the hero into the flight before the killing blow, so it dies in the air.
        step(hero, 2);
        hero.SafeChangeAttribute(ATTR::HP, -100000.0f);
        ASSERT_TRUE(hero.isDead) << what;
        int steps = 0;
        while (hero.isDead && steps < 1000) {
            step(hero);
            ++steps;
        }
        ASSERT_FALSE(hero.isDead) << what;
        step(hero, 120);
        EXPECT_EQ(state(hero), "idle") << what;

        hero.SetTrigger(c.laterFlight);
        bool landed = false;
        for (int i = 0; i < 400; ++i) {
            step(hero);
            ASSERT_NE(state(hero), "die") << what << " at step " << i;
            landed = landed || state(hero).find("Over") != std::string::npos;
            // Idle alone is not enough to stop, as the hero stood idle before the trigger; a
            // landing state, one with Over in its name, must have been seen first.
            if (landed && state(hero) == "idle") break;
        }
        EXPECT_TRUE(landed) << what;
        EXPECT_EQ(state(hero), "idle") << what;
        EXPECT_FALSE(hero.isDead) << what;
        EXPECT_EQ(hero.attribute.get(ATTR::HP), hero.HPMax()) << what;
        hero.SetTrigger("Trigger_a");
        step(hero);
        EXPECT_EQ(state(hero), "a") << what;
        platform::SceneObject::destroyAtOnce(&hero.sceneObject());
    }
}
