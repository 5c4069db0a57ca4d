/*
 * Strikes one hero directly through OnHit and AOEOnHit and checks what the blow did: whether it
 * counted, the HP, energy and armour it cost, and the push and animation trigger it set. The
 * victim's animator state, flags and facing are set by hand before each blow, and no updates run
 * between, so triggers and counters hold just what the blows wrote. Blows come from a stub soldier
 * where an exact loss matters, and from a hero where the attacker's own state or record plays a
 * part. The victim is reused within a test, so loops restore whatever the case before changed.
 */
#include "CombatFixture.h"

#include "platform/core/Random.h"

#include <string>

namespace {

// A plain hit with a hit level and speed.
AttackAttribute blow(Unit& from, float dmg, int level = 1, float speed = 0.5f) {
    // The rest of the record stays as plainHit made it. The defaults give a stagger with a push.
    AttackAttribute aa = plainHit(from, dmg);
    aa.hitLevel = level;
    aa.hitSpd = speed;
    return aa;
}

} // namespace

class HeroHitTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        striker = &fighter(UnitName::SwordMaster, eCamp::leftCamp);
        victim = &fighter(UnitName::Spear, eCamp::rightCamp, {2.0f, 0.0f, 0.0f});  // faces the striker
        soldier = &dummy(eCamp::leftCamp, {0.0f, 1.0f});
        Attributes& v = victim->attribute;
        // With the base at 1000 and no percentage bonus the maximum is exactly 1000, which the
        // expected losses and shares rely on.
        v.set(ATTR::HP_Base, 1000.0f);
        v.set(ATTR::HP_AddPer, 0.0f);
        v.set(ATTR::HP, 1000.0f);
        v.set(ATTR::Def_Base, 0.0f);  // damage = the blow's, for the soldier's blows
        v.set(ATTR::EN, 200.0f);
        // No armour, since armour would take the first hit without a stagger.
        v.set(ATTR::Armor, 0.0f);
        // Clears the striker's bonuses, so that its blows too can land at their plain value.
        for (ATTR a : {ATTR::DmgToHero, ATTR::Combo, ATTR::ComboDmg}) striker->attribute.set(a, 0.0f);
    }
    float hp() const { return victim->attribute.get(ATTR::HP); }
    // Sees a trigger that is set but not yet used up; it stays set until something resets or
    // consumes it.
    bool triggered(const char* t) const { return victim->animator->getTrigger(t); }

    Hero* striker = nullptr;
    Hero* victim = nullptr;
    Dummy* soldier = nullptr;
};

TEST_F(HeroHitTest, IgnoredHitsInTheirOrder) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*set)(Hero&);
    };
    const Case cases[] = {
        {"dead", [](Hero& h) { h.isDead = true; }},
        {"immune", [](Hero& h) { h.attribute.set(ATTR::IsImmune, 1.0f); }},
        {"hidden", [](Hero& h) { h.isHide = true; }},
        {"lying on its front", [](Hero& h) { h.animator->play("flyFOver"); }},
        {"lying on its back", [](Hero& h) { h.animator->play("flyBOver"); }},
        {"carried", [](Hero& h) { h.animator->play("Hulk_aab"); }},
    };
    for (const Case& c : cases) {
        const Attributes saved = victim->attribute;
        c.set(*victim);
        EXPECT_EQ(victim->OnHit(blow(*soldier, 50.0f)), OnHitResult::nohit) << c.what;
        // These hits are not even counted, unlike a dodged one, which raises HitCount.
        EXPECT_EQ(victim->HitCount, 0) << c.what;
        victim->attribute = saved;
        // The flags and the animator state are not part of the saved attributes; left in place,
        // they would make the following cases pass for the wrong reason.
        victim->isDead = victim->isHide = false;
        victim->animator->play("idle");
    }
    EXPECT_EQ(hp(), 1000.0f);
}

TEST_F(HeroHitTest, DodgeAndHighJump) {
    victim->animator->play("dodgeF");
    EXPECT_EQ(victim->OnHit(blow(*striker, 50.0f)), OnHitResult::nohit);
    EXPECT_EQ(victim->GuardCount, 1);
    EXPECT_EQ(victim->countAttackTime, 1.0f);
    EXPECT_EQ(victim->HitCount, 1);

    victim->animator->play("jumpUp");
    victim->isJumpHigh = true;
    EXPECT_EQ(victim->OnHit(blow(*striker, 50.0f)), OnHitResult::nohit);  // a high jump clears ground attacks
    EXPECT_EQ(victim->JumpOverHitCount, 1);
    // The attacker's animator state is what makes this an air attack; the blow itself is the same
    // as before.
    striker->animator->play("jumpa");
    EXPECT_EQ(victim->OnHit(blow(*striker, 50.0f)), OnHitResult::hit);  // an air attack does not
    EXPECT_EQ(victim->JumpHitCount, 1);
    // Only a loss is checked, as a hero's blow may draw a critical; the soldier's below is exact.
    EXPECT_LT(hp(), 1000.0f);
    // A soldier's blow is not cleared by a jump either.
    const float before = hp();
    EXPECT_EQ(victim->OnHit(blow(*soldier, 50.0f)), OnHitResult::hit);
    EXPECT_EQ(hp(), before - 50.0f);
}

TEST_F(HeroHitTest, BlockHoldsOnlyFacingTheAttackerWithEnergy) {
    struct Case {
        const char* what;
        int facing;
        float energy;
        bool holds;
    };
    // The soldier is to the left of the victim, so -1 faces it. A guard that does not hold lets
    // the full 50 through and gives the ordinary push of 20 frames instead of 18.
    for (const Case c : {Case{"from the front", -1, 200.0f, true}, Case{"from behind", 1, 200.0f, false},
                         Case{"without energy", -1, 0.0f, false}}) {
        victim->attribute.set(ATTR::HP, 1000.0f);
        victim->attribute.set(ATTR::EN, c.energy);
        victim->SetDirection(c.facing);
        victim->animator->play("block");
        // Long past the steps of a perfect block, so only facing and energy decide.
        victim->blockFrameCount = 30;
        EXPECT_EQ(victim->OnHit(blow(*soldier, 50.0f)), OnHitResult::hit) << c.what;
        EXPECT_EQ(hp(), c.holds ? 1000.0f : 950.0f) << c.what;
        EXPECT_EQ(victim->attribute.get(ATTR::BlockDMG_Time), 2.0f) << c.what;
        EXPECT_EQ(victim->fallBackFrame, c.holds ? 18 : 20) << c.what;
    }
}

TEST_F(HeroHitTest, PerfectAndNormalBlocks) {
    struct Case {
        const char* what;
        // Becomes blockFrameCount, the age of the guard when the blow lands. Up to 10 steps are
        // perfect, and the talent's 5 extend that to 15.
        int guardSteps;
        float easyBlock;
        bool tower;
        int quality;
    };
    const Case cases[] = {
        {"raised 10 steps before", 10, 0.0f, false, 1}, {"raised 11 steps before", 11, 0.0f, false, 2},
        {"15 steps with the talent", 15, 5.0f, false, 1}, {"16 steps with the talent", 16, 5.0f, false, 2},
        {"a tower's bullet", 0, 0.0f, true, 2},
    };
    for (const Case& c : cases) {
        // The unit type is given when the stub is made, so each case makes its own attacker. A
        // tower's bullet gets a normal block even at 0 steps.
        Dummy& from = dummy(eCamp::leftCamp, {0.0f, 1.0f}, 0.0f, c.tower ? eUnitType::tower : eUnitType::soldier);
        victim->getComponent<BuffManager>()->DieToRemoveAll();  // each case starts without the last one's protection
        victim->attribute.set(ATTR::EN, 100.0f);
        victim->attribute.set(ATTR::PvePoint_EasyBlock, c.easyBlock);
        victim->animator->play("block");
        victim->blockFrameCount = c.guardSteps;
        // Counted before the blow, so the normal blocks can show that they add no buff.
        const std::size_t buffs = victim->getComponent<BuffManager>()->list_buff.size();
        EXPECT_EQ(victim->OnHit(blow(from, 10.0f)), OnHitResult::hit) << c.what;
        EXPECT_EQ(victim->blockQuality, c.quality) << c.what;
        if (c.quality == 1) {
            // A perfect block pays 30 energy instead of costing any, and its protection goes to
            // the end of the buff list.
            EXPECT_EQ(victim->attribute.get(ATTR::EN), 130.0f) << c.what;
            EXPECT_EQ(victim->getComponent<BuffManager>()->list_buff.back()->buffName, BuffName::Buff_Protect) << c.what;
        } else {
            EXPECT_LT(victim->attribute.get(ATTR::EN), 100.0f) << c.what;
            EXPECT_EQ(victim->getComponent<BuffManager>()->list_buff.size(), buffs) << c.what;
        }
    }
}

TEST_F(HeroHitTest, NormalBlockCostsEnergyByTheBlowsShareOfHP) {
    struct Case {
        const char* what;
        float shield, protect, want;
    };
    for (const Case c : {Case{"plain", 0.0f, 0.0f, 110.0f}, Case{"energy shield", 1.0f, 0.0f, 146.0f},
                         Case{"protected", 0.0f, 1.0f, 200.0f}}) {
        // Refilled for each case, as the block before it has used some up.
        victim->attribute.set(ATTR::EN, 200.0f);
        victim->attribute.set(ATTR::equip_shield3_en, c.shield);
        victim->attribute.set(ATTR::IsProtect, c.protect);
        victim->animator->play("block");
        // Beyond the perfect window, so the block has to be paid for: 200 - 90 = 110, or 200 - 54
        // = 146 with the shield. Protection makes it free.
        victim->blockFrameCount = 20;
        AttackAttribute aa = blow(*soldier, 100.0f);
        aa.baseDmgPer = 1.5f;
        // The expected costs follow from these two maxima, so the case stops here if they differ.
        ASSERT_EQ(victim->HPMax(), 1000.0f);
        ASSERT_EQ(victim->ENMax(), 200.0f);
        victim->OnHit(aa);
        EXPECT_FLOAT_EQ(victim->attribute.get(ATTR::EN), c.want) << c.what;  // 2 x 30 x 1.5 = 90, 54 shielded
    }
}

TEST_F(HeroHitTest, SuperArmourTakesTheFirstHitWithoutStagger) {
    victim->attribute.set(ATTR::Armor, 30.0f);
    striker->animator->play("bb");
    // Fixes the draw so that the blow lands at its plain 60, on which the armour figure below
    // rests.
    platform::Random::initState(4);
    EXPECT_EQ(victim->OnHit(blow(*striker, 60.0f)), OnHitResult::hit);
    ASSERT_EQ(hp(), 940.0f);
    EXPECT_EQ(victim->attribute.get(ATTR::Armor), 0.0f);  // 1.5 x 2/3 x 60 = 60, clamped
    EXPECT_EQ(victim->ArmorEffectTime, 0.3f);
    // Even the blow that uses up the armour causes no stagger; the next one, meeting none, does.
    EXPECT_FALSE(triggered("Trigger_hitF"));
    EXPECT_FALSE(triggered("Trigger_hitB"));
    EXPECT_EQ(victim->OnHit(blow(*striker, 60.0f)), OnHitResult::hit);
    EXPECT_TRUE(triggered("Trigger_hitF") || triggered("Trigger_hitB"));
    EXPECT_EQ(victim->fallBackFrame, 20);
}

TEST_F(HeroHitTest, SkillKeepsItsStanceExceptAgainstAnUltimate) {
    victim->animator->play("skill");
    EXPECT_EQ(victim->OnHit(blow(*soldier, 50.0f)), OnHitResult::hit);
    EXPECT_EQ(hp(), 950.0f);
    EXPECT_FALSE(triggered("Trigger_hitF") || triggered("Trigger_hitB"));
    // The ultimate is recognised by the attacker's animator state, not by anything in the blow.
    striker->animator->play("ultimate");
    EXPECT_EQ(victim->OnHit(blow(*striker, 50.0f)), OnHitResult::hit);
    EXPECT_TRUE(triggered("Trigger_hitF") || triggered("Trigger_hitB"));
}

TEST_F(HeroHitTest, ReactionsByLevelSpeedAndSide) {
    struct Case {
        const char* what;
        int level;
        float speed;
        int facing;
        eDirection direct;
        const char* trigger;
        int pushFrames;
    };
    // Level 4 knocks up and levels 1 and 2 stagger; a speed of 1 or more picks the fast flight. A
    // push against the facing ends in B, one along it in F. Without a push the two facings decide:
    // the same gives F, facing each other B.
    const Case cases[] = {
        {"knocked up, pushed against its facing", 4, 0.5f, -1, eDirection::right, "Trigger_flyB", 42},
        {"knocked up fast", 4, 1.0f, -1, eDirection::right, "Trigger_flyFastB", 42},
        {"knocked up from behind", 4, 0.5f, 1, eDirection::right, "Trigger_flyF", 42},
        {"knocked up fast from behind", 4, 1.5f, 1, eDirection::right, "Trigger_flyFastF", 42},
        {"staggered back", 1, 0.5f, -1, eDirection::right, "Trigger_hitB", 20},
        {"staggered forward from behind", 2, 0.5f, 1, eDirection::right, "Trigger_hitF", 20},
        {"stagger without push, same facing", 1, 0.0f, 1, eDirection::right, "Trigger_hitF", 20},
        {"stagger without push, facing each other", 1, 0.0f, -1, eDirection::right, "Trigger_hitB", 20},
    };
    for (const Case& c : cases) {
        // Each blow takes 10, so the HP is refilled to keep the cases alike.
        victim->attribute.set(ATTR::HP, 1000.0f);
        victim->SetDirection(c.facing);
        victim->animator->play("idle");
        // No update uses the triggers up, so one left from an earlier case would satisfy a later
        // one.
        for (const char* t : {"Trigger_flyF", "Trigger_flyB", "Trigger_flyFastF", "Trigger_flyFastB", "Trigger_hitF",
                              "Trigger_hitB"})
            victim->animator->resetTrigger(t);
        AttackAttribute aa = blow(*soldier, 10.0f, c.level, c.speed);
        aa.direct = c.direct;
        aa.attackHitPauseFrame = 4;
        EXPECT_EQ(victim->OnHit(aa), OnHitResult::hit) << c.what;
        EXPECT_TRUE(triggered(c.trigger)) << c.what;
        EXPECT_EQ(victim->fallBackFrame, c.pushFrames) << c.what;
        EXPECT_EQ(victim->HitPauseFrame, 4) << c.what;
        // The direction's number gives the sign of the push: 0.5 to the right is 0.5, and a speed
        // of 0 gives none.
        EXPECT_EQ(victim->tmpDirection.fallBack.x, c.speed * static_cast<float>(static_cast<int>(c.direct))) << c.what;
    }
    // A hero hit in the air always flies again.
    victim->animator->play("flyF");
    // Level 1 would stagger for 20 frames on the ground; the flying state makes it 42.
    EXPECT_EQ(victim->OnHit(blow(*soldier, 10.0f, 1)), OnHitResult::hit);
    EXPECT_EQ(victim->fallBackFrame, 42);
}

TEST_F(HeroHitTest, AKillCountsForTheAttackerAndTheDeadHeroStillFlies) {
    auto* screens = battle->sceneObject().addComponent<ScreensRecorder>();
    // Makes the striker the player's own hero, on which the screen shake depends.
    battle->MyHero = &striker->sceneObject();
    victim->attribute.set(ATTR::HP, 30.0f);
    EXPECT_EQ(victim->OnHit(blow(*striker, 50.0f, 4)), OnHitResult::hit);
    // The 50 exceed the 30 left, and HP stops at 0; the damage counts below still record the full
    // 50.
    EXPECT_EQ(hp(), 0.0f);
    EXPECT_TRUE(victim->isDead);
    EXPECT_EQ(striker->KillCount, 1);
    EXPECT_EQ(victim->DieCount, 1);
    EXPECT_EQ(victim->fallBackFrame, 42);
    EXPECT_TRUE(triggered("Trigger_flyB"));
    EXPECT_EQ(striker->DPSCount, 50.0f);
    EXPECT_EQ(victim->GetDPSCountTaken, 50.0f);
    // The killer is also entered among the assists, with 3.0 as its time.
    ASSERT_EQ(victim->list_AssiUid.size(), 1u);
    EXPECT_EQ(victim->dic_uid_AssiTime.at(striker->uid), 3.0f);
    ASSERT_EQ(screens->kills.size(), 1u);
    EXPECT_EQ(screens->kills[0].killer, "SwordMaster");
    EXPECT_EQ(screens->kills[0].victim, "Spear");
    EXPECT_TRUE(screens->kills[0].isBlue);
    EXPECT_EQ(screens->shakes, 1);  // struck by the player's own hero
}

TEST_F(HeroHitTest, ProtectionHalvesAndFencersDebuffDrainsEnergy) {
    victim->attribute.set(ATTR::IsProtect, 1.0f);
    victim->OnHit(blow(*soldier, 7.0f));
    EXPECT_EQ(hp(), 997.0f);  // 7 halved toward zero
    victim->attribute.set(ATTR::IsProtect, 0.0f);
    victim->attribute.set(ATTR::debuff_fencer_en, 1.0f);
    striker->attribute.set(ATTR::EN, 100.0f);
    AttackAttribute aa = blow(*striker, 10.0f);
    aa.ENdmg = 5;
    victim->OnHit(aa);
    // The 25 lost are the blow's ENdmg of 5 and the 20 that the striker gains.
    EXPECT_EQ(victim->attribute.get(ATTR::EN), 175.0f);
    EXPECT_EQ(striker->attribute.get(ATTR::EN), 120.0f);
}

TEST_F(HeroHitTest, DefenceFromLevelComboAndCoins) {
    Attributes& a = victim->attribute;
    a.set(ATTR::Def_Base, 3.0f);
    a.set(ATTR::Level, 3.0f);
    a.set(ATTR::Def_BasePerLv, 2.0f);
    a.set(ATTR::PvePoint_Def, 0.5f);
    a.set(ATTR::ComboDef, 1.0f);
    a.set(ATTR::equip_armor3_combo, 1.0f);
    a.set(ATTR::Combo, 4.0f);
    a.set(ATTR::Coin_High_Def, 60.0f);  // 60 / 25 cut to 2
    const DefendAttribute da = victim->GetDefendAttribute();
    // Level 3 counts two levels above the first at 2 + 0.5 each, the combo of 4 gives 3 a hit, and
    // the coins add 2: 3 + 5 + 12 + 2 = 22.
    EXPECT_EQ(da.baseDef, 3.0f + 2.0f * 2.5f + 3.0f * 4.0f + 2.0f);
    EXPECT_EQ(da.direct, eDirection::left);
    EXPECT_EQ(da.hitter.get(), &victim->sceneObject());
}

TEST_F(HeroHitTest, AreaDamageReceiver) {
    victim->animator->play("dodgeB");
    victim->AOEOnHit(&striker->sceneObject(), 100);
    EXPECT_EQ(victim->GuardCount, 1);
    EXPECT_EQ(hp(), 1000.0f);
    victim->animator->play("block");
    victim->AOEOnHit(&striker->sceneObject(), 100);
    EXPECT_EQ(hp(), 1000.0f);  // fully blocked, no cost
    // Both the dodged and the blocked area hit are counted, although neither took HP.
    EXPECT_EQ(victim->HitCount, 2);

    victim->animator->play("idle");
    // More than the 40 this hit costs, so 10 remain and the hero is not knocked up although it
    // loses its HP.
    victim->attribute.set(ATTR::Armor, 50.0f);
    victim->AOEOnHit(&striker->sceneObject(), 100);
    EXPECT_EQ(hp(), 900.0f);
    EXPECT_EQ(victim->attribute.get(ATTR::Armor), 10.0f);  // 100 x 400 / 1000
    EXPECT_FALSE(triggered("Trigger_flyF") || triggered("Trigger_flyB"));

    // Without armour the same damage sends it flying, pushed away from the striker.
    victim->attribute.set(ATTR::Armor, 0.0f);
    victim->AOEOnHit(&striker->sceneObject(), 100);  // the striker stands left of the victim, which faces left
    EXPECT_EQ(hp(), 800.0f);
    EXPECT_TRUE(triggered("Trigger_flyB"));
    EXPECT_EQ(victim->tmpDirection.fallBack.x, 1.0f);
    // Two hits of 100; the dodged and the blocked one add nothing.
    EXPECT_EQ(striker->DPSCount, 200.0f);
}
