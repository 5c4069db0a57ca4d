/*
 * Checks how a hero's attributes are derived and changed: by its camp, by lost hit points, by a
 * stage round, by talent texts, and by becoming a boss and ceasing to be one. Most tests work one
 * hero through its own methods and compare with values read from it beforehand or with the built
 * tables, so a failure points at the rule and not at the data. The hero is not stepped; where time
 * matters, its timer method is called directly. The game mode is shared through BattlePlayersInfo,
 * so a test that depends on another mode sets it before the call that reads it.
 */
#include "HeroFixture.h"

#include "fighters/UnitParticles.h"
#include "framework/data/PvePointSingleton.h"
#include "platform/core/Log.h"

TEST_F(HeroTest, ACampSetsTheFacingAndMirrorsTheModel) {
    Hero& left = makeHero(UnitName::Tachi, eCamp::leftCamp);
    Hero& right = makeHero(UnitName::Tachi, eCamp::rightCamp);
    const float s = left.attribute.get(ATTR::Scale);
    EXPECT_EQ(left.attribute.get(ATTR::Direction), 1.0f);
    EXPECT_EQ(right.attribute.get(ATTR::Direction), -1.0f);
    EXPECT_EQ(left.root()->localScale(), (platform::Vec3{s, s, s}));
    // The mirror image comes from negating z alone; the light direction of the skin is turned
    // along with it.
    EXPECT_EQ(right.root()->localScale(), (platform::Vec3{s, s, -s}));
    EXPECT_EQ(right.skinFloats.at("_LightDir"), -1.0f);
    // A turn flips a pending attack push with the facing.
    right.tmpDirection.attackForward.x = -0.8f;
    // The turn from -1 to 1 negates the pending push, -0.8 to 0.8; the next call keeps the facing
    // and so must leave it alone.
    right.SetDirection(1);
    EXPECT_FLOAT_EQ(right.tmpDirection.attackForward.x, 0.8f);
    right.SetDirection(2);  // the neutral camp faces right too
    EXPECT_FLOAT_EQ(right.tmpDirection.attackForward.x, 0.8f);
}

TEST_F(HeroTest, LostHitPointsGiveSpecialEnergyToVictimAndAttacker) {
    Hero& victim = makeHero(UnitName::SwordMaster);
    Hero& attacker = makeHero(UnitName::Spear, eCamp::rightCamp);
    ASSERT_EQ(victim.HPMax(), 1000.0f);
    // The last argument names who dealt the loss; through it the attacker gets its energy and,
    // later, the kill.
    victim.SafeChangeAttribute(ATTR::HP, -100.0f, &attacker.sceneObject());
    EXPECT_EQ(victim.attribute.get(ATTR::SEN), 15.0f);
    // 1.25 x 15 x the combo factor of rank C (1.05 cut to 1.04).
    EXPECT_FLOAT_EQ(attacker.attribute.get(ATTR::SEN), 19.5f);
    // The killing blow names the killer; a dead hero is neither healed nor hurt.
    victim.SafeChangeAttribute(ATTR::HP, -5000.0f, &attacker.sceneObject());
    EXPECT_TRUE(victim.isDead);
    EXPECT_EQ(victim.killer.get(), &attacker);
    // Read after the killing blow, so the comparison below covers only the calls made on the dead
    // hero.
    const float sen = attacker.attribute.get(ATTR::SEN);
    victim.SafeChangeAttribute(ATTR::HP, 50.0f);
    victim.SafeChangeAttribute(ATTR::HP, -30.0f, &attacker.sceneObject());
    EXPECT_EQ(victim.attribute.get(ATTR::HP), 0.0f);
    EXPECT_EQ(attacker.attribute.get(ATTR::SEN), sen);
}

TEST_F(HeroTest, AStageRoundScalesAnEnemyFromItsTableValues) {
    Hero& hero = makeHero(UnitName::SwordMaster);  // table: HP 1000, Dmg 50
    struct Row {
        GameMode mode;
        int round, difficulty;
        float hpBase, dmgBase;
    };
    const Row rows[] = {{GameMode::PVE_2, 3, 2, 3800.0f, 66.0f},
                        {GameMode::PVE_Solo_Limit, 3, 2, 3200.0f, 60.0f},
                        {GameMode::PVE_1, 2, 5, 4600.0f, 74.0f},
                        {GameMode::PVE_1, 2, 9, 200.0f, 30.0f}};
    // One hero takes all rows, and the last expects 200 right after 4600: each round starts from
    // the table's 1000 and 50, not from the values of the round before.
    for (const Row& r : rows) {
        // The mode must be in place before SetPVERound: the first two rows differ in nothing else
        // and give 3800 against 3200.
        BattlePlayersInfo::Instance()->gameMode = r.mode;
        hero.SetPVERound(r.round, r.difficulty);
        EXPECT_EQ(hero.attribute.get(ATTR::HP_Base), r.hpBase) << r.difficulty;
        EXPECT_EQ(hero.attribute.get(ATTR::Dmg_Base), r.dmgBase) << r.difficulty;
        // A new round also refills the hero to its new maximum.
        EXPECT_EQ(hero.attribute.get(ATTR::HP), hero.HPMax()) << r.difficulty;
    }
}

TEST_F(HeroTest, TalentTextsGiveTheTablesPointsAndBadTextsGiveNone) {
    Hero& hero = makeHero(UnitName::Monk);
    const PvePointSingleton& table = *PvePointSingleton::Instance();
    const auto point = [&](ePvePoint p, int level) {
        // Levels count from 1 and the points from 0, so level 5 reads point[4].
        return float(table.dic_name_point.at(p).point[std::size_t(level - 1)]);
    };
    struct Row {
        const char* text;
        float hp, en, tower;
        bool logged;
    };
    // The text has 15 digits, each the level of one talent: the first is HP, the second EN, the
    // last the tower, and 0 means not taken. An empty text is accepted as no talents and logs
    // nothing.
    const Row rows[] = {
        {"500000000000003", point(ePvePoint::PvePoint_HP, 5), 0.0f, point(ePvePoint::PvePoint_Tower, 3), false},
        {"010000000000000", 0.0f, point(ePvePoint::PvePoint_EN, 1), 0.0f, false},
        {"", 0.0f, 0.0f, 0.0f, false},
        {"600000000000000", 0.0f, 0.0f, 0.0f, true},   // a level the table lacks
        {"5000000000000", 0.0f, 0.0f, 0.0f, true},     // too short
        {"50000000000000x", 0.0f, 0.0f, 0.0f, true},   // not a digit
        {"5000000000000000", 0.0f, 0.0f, 0.0f, true},  // too long
    };
    for (const Row& r : rows) {
        // Gives the attributes points first, so a 0 afterwards shows they were cleared; done
        // before the capture starts, so its own messages do not count.
        hero.SetPvePoint("111111111111111", 0);  // something to overwrite
        platform::LogCapture log;
        hero.SetPvePoint(r.text, 2);
        EXPECT_EQ(hero.attribute.get(ATTR::PvePoint_HP), r.hp) << r.text;
        EXPECT_EQ(hero.attribute.get(ATTR::PvePoint_EN), r.en) << r.text;
        EXPECT_EQ(hero.attribute.get(ATTR::PvePoint_Tower), r.tower) << r.text;
        // VIP comes out as 1 even when the text is refused.
        EXPECT_EQ(hero.attribute.get(ATTR::VIP), 1.0f) << r.text;
        EXPECT_EQ(!log.lines().empty(), r.logged) << r.text;
    }
}

TEST_F(HeroTest, ACrownMakesABossForTenSecondsOfBattleTime) {
    Hero& hero = makeHero(UnitName::Hammer);
    const float scale = hero.attribute.get(ATTR::Scale);
    const float dmg = hero.attribute.get(ATTR::Dmg_Base);
    const float hpMax = hero.HPMax();
    hero.SetBoss(eBossType::crown, 0);
    EXPECT_TRUE(hero.isBoss);
    EXPECT_FLOAT_EQ(hero.attribute.get(ATTR::Scale), scale * 1.2f);
    EXPECT_EQ(hero.attribute.get(ATTR::Armor), 100.0f);
    EXPECT_EQ(hero.attribute.get(ATTR::Dmg_Base), dmg + 100.0f);
    EXPECT_EQ(hero.attribute.get(ATTR::HP), hpMax + 1000.0f);
    // A second crown while a boss only records the bonus and restarts the time.
    hero.beBossTime = 3.0f;
    hero.SetBoss(eBossType::crown, 0);
    EXPECT_EQ(hero.beBossTime, 10.0f);
    // Still a single bonus: the second crown must not add another 100.
    EXPECT_EQ(hero.attribute.get(ATTR::Dmg_Base), dmg + 100.0f);
    int steps = 0;
    // The bound turns a boss state that does not end into a failed count instead of an endless
    // loop.
    while (hero.isBoss && steps < 1000) {
        hero.UpdateBossTime();
        ++steps;
    }
    // 10 / 0.01667 is about 599.9, so the timer is still above 0 after 599 steps.
    EXPECT_EQ(steps, 600);  // 10 / 0.01667, the last step crossing 0
    EXPECT_FLOAT_EQ(hero.attribute.get(ATTR::Scale), scale);
    EXPECT_EQ(hero.attribute.get(ATTR::Armor), 0.0f);
    EXPECT_EQ(hero.attribute.get(ATTR::Dmg_Base), dmg);
    // The extra 1000 HP go with the crown, back to the old maximum.
    EXPECT_EQ(hero.attribute.get(ATTR::HP), hpMax);
}

TEST_F(HeroTest, ALaneBossSetUpWhileDownIsRebornAtOnce) {
    BattlePlayersInfo::Instance()->gameMode = GameMode::Moba;
    Hero& hero = makeHero(UnitName::Viking, eCamp::neutral, {1.0f, 0.0f, 1.0f});
    const float hpBase = hero.attribute.get(ATTR::HP_Base);
    // Far more than any HP it can have here, so the hero is surely down before it is made a boss.
    hero.SafeChangeAttribute(ATTR::HP, -100000.0f);
    ASSERT_TRUE(hero.isDead);
    hero.SetBoss(eBossType::mode_moba, 20);
    EXPECT_FALSE(hero.isDead);
    EXPECT_EQ(hero.attribute.get(ATTR::HP_Base), hpBase + 2000.0f);
    EXPECT_EQ(hero.attribute.get(ATTR::HP), hero.HPMax());
    EXPECT_EQ(hero.attribute.get(ATTR::Armor), 0.0f);  // the rebirth takes the boss armour away again
    EXPECT_EQ(hero.attribute.get(ATTR::Direction), 1.0f);  // the neutral camp faces right
}

// A new scale reaches the effects at Scale / defaultScale, each axis keeping its sign: an effect
// mirrored for the left facing stays mirrored.
TEST_F(HeroTest, AScaleChangeKeepsTheEffectsMirrored) {
    Hero& hero = makeHero(UnitName::Hammer, eCamp::rightCamp);
    auto* upm = hero.getComponent<UnitParticleManager>();
    // Added only if the template came without one, since the test needs its effects map.
    if (!upm) upm = hero.sceneObject().addComponent<UnitParticleManager>();
    platform::SceneObject* mirrored = platform::SceneObject::create("mirrored");
    platform::SceneObject* plain = platform::SceneObject::create("plain");
    mirrored->transform().setLocalScale({-1.0f, 1.0f, -1.0f});
    upm->effects[1000] = mirrored;
    upm->effects[1001] = plain;
    // Twice the default gives the factor 2 whatever the default of this kind is.
    hero.attribute.set(ATTR::Scale, hero.defaultScale * 2.0f);
    hero.SetScale();
    EXPECT_EQ(mirrored->transform().localScale(), (platform::Vec3{-2.0f, 2.0f, -2.0f}));
    EXPECT_EQ(plain->transform().localScale(), (platform::Vec3{2.0f, 2.0f, 2.0f}));
    hero.attribute.set(ATTR::Scale, hero.defaultScale);
    hero.SetScale();
    // Each size is set to the factor and not multiplied by it: from 2, a multiplication by 1 would
    // have stayed at 2.
    EXPECT_EQ(mirrored->transform().localScale(), (platform::Vec3{-1.0f, 1.0f, -1.0f}));
}
