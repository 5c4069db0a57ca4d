/*
 * Follows a hero's attack from its string to the units it strikes. GetAttackAttribute joins the
 * string with the hero's attributes into a record, GetAttackRangeX gives the reach of the striking
 * part, AttackEnemyResult judges one target, and AttackEnemy goes through the units of the battle
 * and rewards the attacker. The persistent attack repeats this over several steps with a memory of
 * whom it has hit, while the area attack works from the body's range instead. Most targets are
 * dummies whose body range is placed relative to the measured reach, so the expected result does
 * not depend on the size of the model.
 */
#include "CombatFixture.h"

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

#include <string>

using platform::Vec3;

TEST_F(CombatTest, AttackRecordTakesTheStringAndTheHerosAttributes) {
    Hero& h = fighter(UnitName::SwordMaster, eCamp::leftCamp);
    h.attribute.set(ATTR::CriticalChance, 20.0f);
    h.attribute.set(ATTR::CriticalDmgPer, 150.0f);
    // The percentages become factors: P100 gives 1.0, S50 gives 0.5 and a critical damage of 150
    // gives 1.5. The critical chance stays in percent, as 20.
    const AttackAttribute a = h.GetAttackAttribute("N0P100H1S50", PosturePlusType::bb);
    EXPECT_EQ(a.attacker.get(), &h.sceneObject());
    EXPECT_EQ(a.direct, eDirection::right);
    EXPECT_EQ(a.attackPartName, AttackPart::WeaponL);
    EXPECT_EQ(a.baseDmg, h.GetDMG());
    EXPECT_EQ(a.baseDmgPer, 1.0f);
    EXPECT_EQ(a.criticalChance, 20.0f);
    EXPECT_EQ(a.criticalDmgPer, 1.5f);
    EXPECT_EQ(a.hitLevel, 1);
    EXPECT_EQ(a.hitSpd, 0.5f);
    EXPECT_EQ(a.attackHitPauseFrame, 0);
    EXPECT_EQ(a.postType, PosturePlusType::bb);
    EXPECT_FALSE(a.isBAtk);
    EXPECT_FALSE(a.isSkillOrUltimateProjectile);
    EXPECT_EQ(a.ENdmg, 0);
    EXPECT_EQ(a.ARM_Dmg, 0);
    EXPECT_EQ(a.HPMaxPerDmg, 0.0f);

    // The facing is taken when the record is made, so the second record points left. P300 gives
    // the factor 3.0 and the pause T3 is doubled to 6 frames.
    h.SetDirection(-1);
    const AttackAttribute b = h.GetAttackAttribute("N2P300H1S50T3", PosturePlusType::none);
    EXPECT_EQ(b.direct, eDirection::left);
    EXPECT_EQ(b.attackPartName, AttackPart::HandL);
    EXPECT_EQ(b.baseDmgPer, 3.0f);
    EXPECT_EQ(b.attackHitPauseFrame, 6);
}

TEST_F(CombatTest, RefusedStringOrMissingPartStrikesNothing) {
    Hero& h = fighter(UnitName::SwordMaster, eCamp::leftCamp);
    // The body spans -5 to 5 around the hero, so that a miss for want of reach cannot be the
    // reason for zero hits.
    Dummy& d = dummy(eCamp::rightCamp, {-5.0f, 5.0f});
    // The foot is removed from the map as well as destroyed. "N5P100H1S50" is a valid string that
    // names this part, so it fails only because the hero lacks it; the other two are refused for a
    // missing value and an unknown part number.
    platform::SceneObject::destroyAtOnce(h.attackPartObject.at(AttackPart::FootR).get());
    h.attackPartObject.erase(AttackPart::FootR);
    for (const char* text : {"N0P100H1", "N9P100H1S50", "N5P100H1S50"}) {
        platform::LogCapture log;
        const AttackAttribute a = h.GetAttackAttribute(text, PosturePlusType::none);
        // A record without an attacker is the mark of a refused attack, and AttackEnemy answers it
        // with noAttack instead of looking for targets.
        EXPECT_FALSE(a.attacker) << text;
        EXPECT_EQ(log.lines().size(), 1u) << text;
        EXPECT_EQ(h.AttackEnemy(a), Hero::AttackResult::noAttack) << text;
    }
    EXPECT_EQ(d.hits, 0);
}

TEST_F(CombatTest, DamageAndCriticalChanceFromAttributes) {
    Hero& h = fighter(UnitName::SwordMaster, eCamp::leftCamp);
    Attributes& a = h.attribute;
    const float base = h.GetDMG();
    a.set(ATTR::Kill_DMG, 5.0f);
    h.KillCount = 2;
    h.KillSoldierCount = 19;  // 19 div 10 is 1
    // Each counted kill adds Kill_DMG, and ten soldiers count as one kill: 5 * (2 + 1) = 15.
    EXPECT_EQ(h.GetDMG(), base + 15.0f);
    a.set(ATTR::CriticalChance, 20.0f);
    a.set(ATTR::Combo_Critical, 0.5f);
    a.set(ATTR::Combo, 7.0f);
    // The combo adds 0.5 * 7 = 3.5 to the 20, and 23.5 is cut to 23, not rounded. The blade adds
    // 15 more, and 38.5 is cut to 38.
    EXPECT_EQ(h.GetCriticalChance(), 23);
    a.set(ATTR::equip_blade3_critical, 1.0f);
    EXPECT_EQ(h.GetCriticalChance(), 38);
}

TEST_F(CombatTest, ReachIsThePartsDrawnBoundsAndFollowsItsCurveAndTheFacing) {
    Hero& h = fighter(UnitName::SwordMaster, eCamp::leftCamp, {1.0f, 0.0f, 0.0f});
    const float s = h.attribute.get(ATTR::Scale);
    platform::Transform& weapon = h.attackPartObject.at(AttackPart::WeaponL)->transform();
    // The range is half a unit to each side of the part's centre, times the hero's scale. At a
    // scale of 1 and with the hero at x = 1 that is 1.5 to 2.5 facing right, and -0.5 to 0.5
    // facing left.
    weapon.setLocalPosition({0.0f, 0.0f, 1.0f});  // one ahead along the root, as a swing's curve puts it
    const std::pair<float, float> right = h.GetAttackRangeX(AttackPart::WeaponL);
    EXPECT_FLOAT_EQ(right.first, 1.0f + 0.5f * s);
    EXPECT_FLOAT_EQ(right.second, 1.0f + 1.5f * s);
    h.SetDirection(-1);
    const std::pair<float, float> left = h.GetAttackRangeX(AttackPart::WeaponL);
    // Turning mirrors the range about the hero, and the smaller x still comes first; the overlap
    // tests rely on that order.
    EXPECT_FLOAT_EQ(left.first, 1.0f - 1.5f * s);
    EXPECT_FLOAT_EQ(left.second, 1.0f - 0.5f * s);
}

TEST_F(CombatTest, ReachEdgesDepthAndLyingTargets) {
    Hero& h = fighter(UnitName::SwordMaster, eCamp::leftCamp);
    const std::pair<float, float> ab = h.GetAttackRangeX(AttackPart::WeaponL);
    const AttackAttribute aa = h.GetAttackAttribute("N0P100H1S50", PosturePlusType::none);
    struct Case {
        const char* what;
        std::pair<float, float> body;
        float z;
        Hero::AttackResult want;
    };
    // Edges that merely touch count as a hit, and a gap of 0.01 does not. The depth limit includes
    // 1.5 and applies in both directions.
    const Case cases[] = {
        {"body ends where the weapon starts", {ab.first - 1.0f, ab.first}, 0.0f, Hero::AttackResult::Hit},
        {"body starts where the weapon ends", {ab.second, ab.second + 1.0f}, 0.0f, Hero::AttackResult::Hit},
        {"body just short of the weapon", {ab.first - 1.0f, ab.first - 0.01f}, 0.0f, Hero::AttackResult::notHit},
        {"body just beyond the weapon", {ab.second + 0.01f, ab.second + 1.0f}, 0.0f, Hero::AttackResult::notHit},
        {"1.5 deep away", {ab.first, ab.second}, 1.5f, Hero::AttackResult::Hit},
        {"1.6 deep away", {ab.first, ab.second}, 1.6f, Hero::AttackResult::notHit},
        {"1.6 deep the other way", {ab.first, ab.second}, -1.6f, Hero::AttackResult::notHit},
    };
    for (const Case& c : cases) {
        Dummy& d = dummy(eCamp::rightCamp, c.body, c.z);
        EXPECT_EQ(h.AttackEnemyResult(d.sceneObject(), aa), c.want) << c.what;
        // Each dummy goes at once, so the next case has only its own target in the battle.
        platform::SceneObject::destroyAtOnce(&d.sceneObject());
    }
    Dummy& dead = dummy(eCamp::rightCamp, ab);
    // The dead dummy has exactly the weapon's range as its body, so only the flag can make the
    // attack miss.
    dead.isDead = true;
    EXPECT_EQ(h.AttackEnemyResult(dead.sceneObject(), aa), Hero::AttackResult::notHit);

    // A lying hero cannot be hit, in either lying state.
    Hero& foe = fighter(UnitName::Spear, eCamp::rightCamp);
    for (const char* lying : {"flyFOver", "flyBOver"}) {
        foe.animator->play(lying);
        // The weapon is moved onto the foe, so the miss is due to the lying state and not to
        // distance. The same placement hits as soon as the foe is idle again.
        h.attackPartObject.at(AttackPart::WeaponL)->transform().setPosition(foe.transform().position());
        EXPECT_EQ(h.AttackEnemyResult(foe.sceneObject(), aa), Hero::AttackResult::notHit) << lying;
    }
    foe.animator->play("idle");
    EXPECT_EQ(h.AttackEnemyResult(foe.sceneObject(), aa), Hero::AttackResult::Hit);
}

TEST_F(CombatTest, AttackHitsEveryEnemyInReachAndRewardsTheAttacker) {
    Hero& h = fighter(UnitName::SwordMaster, eCamp::leftCamp);
    const std::pair<float, float> ab = h.GetAttackRangeX(AttackPart::WeaponL);
    Dummy& friendly = dummy(eCamp::leftCamp, ab);
    Dummy& near = dummy(eCamp::rightCamp, ab);
    // The unit judged last is missed while an earlier one is hit, so the overall Hit shows that a
    // later miss does not overwrite it.
    Dummy& far = dummy(eCamp::rightCamp, {ab.second + 5.0f, ab.second + 6.0f});  // the last unit of the list
    h.attribute.set(ATTR::AtkRecoverEN, 7.0f);
    h.attribute.set(ATTR::EN, 100.0f);
    auto* screens = battle->sceneObject().addComponent<ScreensRecorder>();
    // With the attacker as MyHero the hit shakes the screen once; the later miss must leave the
    // count at 1.
    battle->MyHero = &h.sceneObject();
    const AttackAttribute aa = h.GetAttackAttribute("N0P100H1S50T3", PosturePlusType::none);
    EXPECT_EQ(h.AttackEnemy(aa), Hero::AttackResult::Hit);
    EXPECT_EQ(h.AttackHitPauseFrame, 6);
    EXPECT_EQ(screens->shakes, 1);
    EXPECT_EQ(near.hits, 1);
    EXPECT_EQ(near.last.baseDmgPer, 1.0f);
    EXPECT_EQ(far.hits, 0);
    EXPECT_EQ(friendly.hits, 0);
    // One enemy was hit, so the 7 energy is given once: 100 + 7.
    EXPECT_EQ(h.attribute.get(ATTR::EN), 107.0f);
    ASSERT_EQ(h.HitEnemyList.size(), 1u);

    // Nobody in reach: the last unit's answer, and no pause.
    h.AttackHitPauseFrame = 0;
    // The same record is used again with the near dummy gone. The pause was reset by hand above so
    // that a new one would show, and the list of hit enemies is emptied by the attack that misses.
    platform::SceneObject::destroyAtOnce(&near.sceneObject());
    EXPECT_EQ(h.AttackEnemy(aa), Hero::AttackResult::notHit);
    EXPECT_EQ(h.AttackHitPauseFrame, 0);
    EXPECT_TRUE(h.HitEnemyList.empty());
    EXPECT_EQ(screens->shakes, 1);
}

TEST_F(CombatTest, PersistentAttackHitsEachEnemyOnceOverItsSteps) {
    Hero& h = fighter(UnitName::SwordMaster, eCamp::leftCamp);
    Dummy& d = dummy(eCamp::rightCamp, h.GetAttackRangeX(AttackPart::WeaponL));
    h.PersistentAtkEvtString = "N0P50H1S50";
    h.PersistentAttackAttribute = h.GetAttackAttribute(h.PersistentAtkEvtString, PosturePlusType::none);
    // The attack lasts only while the hero is in an attack state, so one is played before the
    // steps.
    h.animator->play("a");
    for (int i = 0; i < 20; ++i) h.PersistentAttack();
    EXPECT_EQ(d.hits, 1);
    // The target is still in reach, but the answer is hadHit: the units already struck are
    // remembered for as long as the persistent attack runs.
    EXPECT_EQ(h.AttackEnemyResult(d.sceneObject(), h.PersistentAttackAttribute), Hero::AttackResult::hadHit);
    // Leaving the attack state ends it; a plain attack hits again.
    h.animator->play("idle");
    h.PersistentAttack();
    // The empty string is the sign that no persistent attack is running, which is why the same
    // record counts as a plain attack on the next line.
    EXPECT_TRUE(h.PersistentAtkEvtString.empty());
    EXPECT_EQ(h.AttackEnemy(h.PersistentAttackAttribute), Hero::AttackResult::Hit);
    EXPECT_EQ(d.hits, 2);
}

TEST_F(CombatTest, AreaAttackReachesOneBeyondTheBodyOnTheEnemySideOnly) {
    Hero& h = fighter(UnitName::SwordMaster, eCamp::leftCamp);
    const std::pair<float, float> body = h.GetBodyRangeX();
    // The hero's body range is widened by 1 on both sides. A gap of 0.9 in front or behind is
    // therefore reached and 1.1 is not, while the depth limit still excludes 1.6.
    Dummy& inside = dummy(eCamp::rightCamp, {body.second + 0.9f, body.second + 2.0f});
    Dummy& behind = dummy(eCamp::rightCamp, {body.first - 2.0f, body.first - 0.9f});
    Dummy& beyond = dummy(eCamp::rightCamp, {body.second + 1.1f, body.second + 2.0f});
    Dummy& deep = dummy(eCamp::rightCamp, body, 1.6f);
    Dummy& mate = dummy(eCamp::leftCamp, body);
    // The argument is a percentage: 150 arrives at the target as the factor 1.5, with a fixed hit
    // level of 4 and speed of 0.5.
    h.AOE_Attack(150);
    EXPECT_EQ(inside.hits, 1);
    EXPECT_EQ(behind.hits, 1);
    EXPECT_EQ(beyond.hits, 0);
    EXPECT_EQ(deep.hits, 0);
    EXPECT_EQ(mate.hits, 0);
    EXPECT_EQ(inside.last.hitLevel, 4);
    EXPECT_EQ(inside.last.hitSpd, 0.5f);
    EXPECT_EQ(inside.last.baseDmgPer, 1.5f);
    EXPECT_FALSE(inside.last.isSkillOrUltimateProjectile);
    EXPECT_TRUE(h.HitEnemyList.empty());  // no rewards, no combo rank
}
