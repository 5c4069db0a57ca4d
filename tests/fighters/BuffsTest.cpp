/*
 * Checks how a hero's buff manager gathers, times and takes back buffs. The fixture makes one
 * victim; a test then hits it through GetDebuff with an attacker, or gives it a buff through
 * GetBuff, and moves time on with the manager's OnUpdate alone. Debuffs from hits first build up,
 * one count per hit, and take full effect at a number of hits that depends on their kind, while
 * plain buffs work at once. The results are read from the victim's attributes, its stun flag and
 * the manager's list, which has to be empty again once everything has ended.
 */
#include "HeroFixture.h"

#include "fighters/Buffs.h"
#include "fighters/Posture.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"

class BuffsTest : public HeroTest {
protected:
    void SetUp() override {
        // The base fixture has to be set up before the battle, and the battle before the hero. If
        // the manager is missing, the failed assertion below keeps the test body from running.
        HeroTest::SetUp();
        makeBattle();
        victim = &makeHero(UnitName::Boxer, eCamp::rightCamp);
        buffs = victim->getComponent<BuffManager>();
        ASSERT_NE(buffs, nullptr);
    }

    // A hero whose move set builds `debuff` on its victims.
    Hero& attackerWith(BuffName debuff, UnitName un = UnitName::Hammer) {
        Hero& h = makeHero(un, eCamp::leftCamp);
        step(h);  // the move set comes with the first step
        Posture* p = h.getComponent<Posture>();
        // An ASSERT can not be used in a function that returns a value, so the pointer is checked
        // again before it is used.
        EXPECT_NE(p, nullptr);
        // Replaces the debuff the move set came with, so the kind under test is chosen by the
        // caller and not by the hero's name.
        if (p) p->postureDebuff.debuffName = debuff;
        return h;
    }

    // `seconds` of battle steps of the victim's buffs; the number of steps.
    int run(float seconds) const {
        // Adding a half rounds to the nearest step. Two seconds are 120 steps, and a quotient that
        // came out just under 120 would otherwise lose one.
        const int n = static_cast<int>(seconds / MyTimer::deltaTime() + 0.5f);
        for (int i = 0; i < n; ++i) buffs->OnUpdate();
        return n;
    }

    [[nodiscard]] float attr(ATTR k) const { return victim->attribute.get(k); }

    Hero* victim = nullptr;
    BuffManager* buffs = nullptr;
};

TEST_F(BuffsTest, HammerHitsWithinTheRenewedWindowStunOnTheSixth) {
    Hero& hammer = attackerWith(BuffName::Debuff_Hammer_Stun);
    for (int hit = 1; hit <= 6; ++hit) {
        // Five gaps of 7 seconds make 35 seconds between the first and the sixth hit, far more
        // than one window lasts, so the count survives only because each hit renews it.
        if (hit > 1) run(7.0f);
        buffs->GetDebuff(hammer);
        ASSERT_EQ(buffs->list_buff.size(), 1u) << hit;
        EXPECT_EQ(buffs->list_buff[0]->Proccess, static_cast<float>(hit));
        EXPECT_EQ(victim->GetBool("Bool_stun"), hit == 6) << hit;
    }
    Buff* stun = buffs->GetAttackerBuff(&hammer.sceneObject(), BuffName::Debuff_Hammer_Stun);
    ASSERT_NE(stun, nullptr);
    EXPECT_EQ(stun->curTime, 3.0f);
    run(1.0f);
    const float left = stun->curTime;
    buffs->GetDebuff(hammer);  // a hit during the stun neither renews nor extends it
    EXPECT_EQ(stun->curTime, left);
    // One second has already run, so these 120 steps finish the 3 seconds of the stun. The buff
    // leaves the list here, and the stun pointer must not be read after this line.
    EXPECT_EQ(run(2.0f), 120);
    EXPECT_TRUE(buffs->list_buff.empty());
    EXPECT_FALSE(victim->GetBool("Bool_stun"));
}

TEST_F(BuffsTest, HitsFartherApartThanTheWindowNeverBuildUp) {
    Hero& hammer = attackerWith(BuffName::Debuff_Hammer_Stun);
    for (int hit = 1; hit <= 8; ++hit) {
        buffs->GetDebuff(hammer);
        ASSERT_EQ(buffs->list_buff.size(), 1u);
        EXPECT_EQ(buffs->list_buff[0]->Proccess, 1.0f) << "a fresh debuff each time";
        // Nine seconds outlast the window that 7 seconds did not, so each hit starts again at 1.
        // Eight hits are made, more than the six that would stun if they added up.
        run(9.0f);
        EXPECT_TRUE(buffs->list_buff.empty());
    }
    EXPECT_FALSE(victim->GetBool("Bool_stun"));
}

TEST_F(BuffsTest, SpearDefenceIsLoweredOnlyOnceActiveAndGivenBackAtTheEnd) {
    Hero& spear = attackerWith(BuffName::Debuff_Spear_DEF, UnitName::Spear);
    const float def = attr(ATTR::Def_Base);
    for (int hit = 0; hit < 7; ++hit) buffs->GetDebuff(spear);
    EXPECT_EQ(attr(ATTR::Def_Base), def);
    run(5.0f);  // lapses before the eighth hit
    EXPECT_TRUE(buffs->list_buff.empty());
    EXPECT_EQ(attr(ATTR::Def_Base), def);
    // A full eight hits are needed again, as the seven that lapsed left nothing behind. The eighth
    // lowers the defence by 10, once and not per hit.
    for (int hit = 0; hit < 8; ++hit) buffs->GetDebuff(spear);
    EXPECT_EQ(attr(ATTR::Def_Base), def - 10.0f);
    run(5.0f);
    EXPECT_TRUE(buffs->list_buff.empty());
    EXPECT_EQ(attr(ATTR::Def_Base), def);
}

TEST_F(BuffsTest, TwoAttackersOfOneKindBuildSeparateDebuffs) {
    Hero& a = attackerWith(BuffName::Debuff_Sickle_Curse, UnitName::Sickle);
    Hero& b = attackerWith(BuffName::Debuff_Sickle_Curse, UnitName::Sickle);
    for (int hit = 0; hit < 10; ++hit) buffs->GetDebuff(a);
    buffs->GetDebuff(b);
    // Debuffs are looked up by attacker and name together, so ten hits from one hero do not count
    // towards the debuff of another hero of the same kind.
    const Buff* ca = buffs->GetAttackerBuff(&a.sceneObject(), BuffName::Debuff_Sickle_Curse);
    const Buff* cb = buffs->GetAttackerBuff(&b.sceneObject(), BuffName::Debuff_Sickle_Curse);
    ASSERT_NE(ca, nullptr);
    ASSERT_NE(cb, nullptr);
    EXPECT_TRUE(ca->isActive());
    EXPECT_FALSE(cb->isActive());
    EXPECT_EQ(buffs->GetAttackerBuff(&a.sceneObject(), BuffName::Debuff_Hammer_Stun), nullptr);
}

TEST_F(BuffsTest, PoisonTakesSevenPercentOfMaximumHpASecondAndStopsRegeneration) {
    Hero& assassin = attackerWith(BuffName::Debuff_Assassin_Poison, UnitName::Assassin);
    buffs->GetDebuff(assassin);
    EXPECT_EQ(attr(ATTR::Poison), 1.0f) << "from the first hit";
    const float hp = attr(ATTR::HP);
    run(1.0f);
    EXPECT_EQ(attr(ATTR::HP), hp) << "no damage while building up";
    // With the first hit these make seven, which activates the poison.
    for (int hit = 0; hit < 6; ++hit) buffs->GetDebuff(assassin);
    int steps = 0;
    // The bound of 1000 steps ends the loop if the poison should not run out.
    while (!buffs->list_buff.empty() && steps < 1000) {
        buffs->OnUpdate();
        ++steps;
    }
    EXPECT_EQ(steps, 300);
    const float lost = hp - attr(ATTR::HP);
    const float perStep = MyFloat::GetNew(MyTimer::deltaTime() * 0.07f * victim->HPMax(), 2);
    // Damage falls on 299 of the 300 steps. With a maximum of 1000 HP a step takes 0.07 * 1000 /
    // 60, about 1.17, and the whole poison about 349, close to 5 seconds at 7 percent. The
    // tolerance allows a hundredth per step for rounding.
    EXPECT_NEAR(lost, 299.0f * perStep, 300.0f * 0.01f) << "no damage on the step it ends";
    EXPECT_NEAR(lost / victim->HPMax(), 0.35f, 0.01f);
    EXPECT_EQ(attr(ATTR::Poison), 0.0f);
}

TEST_F(BuffsTest, EnergyDebuffs) {
    Hero& drill = attackerWith(BuffName::Debuff_DrillMaster_EN, UnitName::DrillMaster);
    for (int hit = 0; hit < 12; ++hit) buffs->GetDebuff(drill);
    // Energy is set after the twelve hits, so it is the update of the active debuff that empties
    // it and not the hits themselves.
    victim->attribute.set(ATTR::EN, 150.0f);
    buffs->OnUpdate();
    EXPECT_EQ(attr(ATTR::EN), 0.0f);
    run(5.0f);
    EXPECT_TRUE(buffs->list_buff.empty());
    victim->attribute.set(ATTR::EN, 150.0f);
    buffs->OnUpdate();
    EXPECT_EQ(attr(ATTR::EN), 150.0f);

    Hero& fencer = attackerWith(BuffName::Debuff_Fencer_EN, UnitName::Fencer);
    buffs->GetDebuff(fencer);
    EXPECT_EQ(attr(ATTR::debuff_fencer_en), 1.0f) << "from the first hit";
    for (int hit = 0; hit < 5; ++hit) buffs->GetDebuff(fencer);
    ASSERT_EQ(buffs->list_buff.size(), 1u);
    EXPECT_EQ(buffs->list_buff[0]->curTime, 5.0f);
    run(5.0f);
    EXPECT_TRUE(buffs->list_buff.empty());
    EXPECT_EQ(attr(ATTR::debuff_fencer_en), 0.0f);
}

TEST_F(BuffsTest, PlainBuffsAddUpAndEndEachOnItsOwnTimer) {
    struct Case {
        // change is what one copy of the buff adds to the attribute, and seconds is how long that
        // copy lasts.
        BuffName name;
        ATTR key;
        float change, seconds;
    };
    const Case cases[] = {{BuffName::Buff_Protect, ATTR::IsProtect, 1.0f, 1.5f},
                          {BuffName::Buff_Reborn_Immune, ATTR::IsImmune, 1.0f, 2.0f},
                          {BuffName::Debuff_Equip_DEF, ATTR::Def_Base, -5.0f, 2.0f},
                          {BuffName::Debuff_Equip_Slow, ATTR::MSpdAddPer, -30.0f, 2.0f},
                          {BuffName::Buff_Equip_Boots3_DEF, ATTR::Def_Base, 50.0f, 2.0f}};
    for (const Case& c : cases) {
        const std::string name(enumName(c.name));
        const float before = attr(c.key);
        buffs->GetBuff(c.name);
        run(0.5f);
        buffs->GetBuff(name);  // by its name, as the move events ask
        EXPECT_EQ(attr(c.key), before + 2.0f * c.change) << name;
        // The second copy was given 0.5 seconds after the first, so the first ends here and the
        // second half a second later. For Buff_Protect the copies start at 0 and 0.5 and end at
        // 1.5 and 2.
        run(c.seconds - 0.5f);
        EXPECT_EQ(attr(c.key), before + c.change) << name << ": the first ended";
        run(0.5f);
        EXPECT_EQ(attr(c.key), before) << name;
        EXPECT_TRUE(buffs->list_buff.empty()) << name;
    }
}

TEST_F(BuffsTest, NamesWithoutABuffAndHeroesWithoutADebuffMakeNothing) {
    // Besides names that GetBuff makes nothing of, this passes two values outside the named buffs,
    // count and -3, which have to be ignored as well.
    for (BuffName n : {BuffName::Buff_Null, BuffName::Buff_Reborn_MSPD, BuffName::Debuff_Hammer_Stun, BuffName::count,
                       static_cast<BuffName>(-3)})
        buffs->GetBuff(n);
    buffs->GetBuff("no such buff");
    Hero& plain = attackerWith(BuffName::Buff_Null, UnitName::SwordMaster);
    buffs->GetDebuff(plain);
    Hero& odd = attackerWith(BuffName::Buff_Protect, UnitName::Monk);  // not a move-set debuff
    buffs->GetDebuff(odd);
    EXPECT_TRUE(buffs->list_buff.empty());
}

TEST_F(BuffsTest, TheProtectRimStaysWhileTheArmourEffectShows) {
    buffs->GetBuff(BuffName::Buff_Protect);
    EXPECT_EQ(victim->skinFloats["_RimToggle"], 1.0f);
    run(1.5f);
    EXPECT_EQ(victim->skinFloats["_RimToggle"], 0.0f);
    buffs->GetBuff(BuffName::Buff_Protect);
    // run steps the buffs and not the hero, so this time is still above zero when the buff ends,
    // and the rim stays on.
    victim->ArmorEffectTime = 0.1f;
    run(1.5f);
    EXPECT_EQ(victim->skinFloats["_RimToggle"], 1.0f);
}

TEST_F(BuffsTest, DeathTakesBackEveryBuffsEffect) {
    Hero& spear = attackerWith(BuffName::Debuff_Spear_DEF, UnitName::Spear);
    Hero& hammer = attackerWith(BuffName::Debuff_Hammer_Stun);
    const float def = attr(ATTR::Def_Base), protect = attr(ATTR::IsProtect), speed = attr(ATTR::MSpdAddPer);
    buffs->GetBuff(BuffName::Buff_Protect);
    buffs->GetBuff(BuffName::Buff_Equip_Boots3_DEF);
    buffs->GetBuff(BuffName::Debuff_Equip_Slow);
    for (int hit = 0; hit < 8; ++hit) buffs->GetDebuff(spear);
    for (int hit = 0; hit < 6; ++hit) buffs->GetDebuff(hammer);
    ASSERT_TRUE(victim->GetBool("Bool_stun"));
    // A loss far beyond the hero's HP, made through SafeChangeAttribute so that the hero dies of
    // it. No buff update follows: the death itself has to empty the list and give back the
    // changes, including the two opposite ones on Def_Base, +50 and -10.
    victim->SafeChangeAttribute(ATTR::HP, -1000000.0f);
    ASSERT_TRUE(victim->isDead);
    EXPECT_TRUE(buffs->list_buff.empty());
    EXPECT_EQ(attr(ATTR::Def_Base), def);
    EXPECT_EQ(attr(ATTR::IsProtect), protect);
    EXPECT_EQ(attr(ATTR::MSpdAddPer), speed);
    EXPECT_FALSE(victim->GetBool("Bool_stun"));
}

TEST_F(BuffsTest, APoisonedHeroKilledByItsPoisonStepsNoBuffAfterwards) {
    Hero& assassin = attackerWith(BuffName::Debuff_Assassin_Poison, UnitName::Assassin);
    Hero& spear = attackerWith(BuffName::Debuff_Spear_DEF, UnitName::Spear);
    const float def = attr(ATTR::Def_Base);
    // The poison is built up first so that it stands before the spear's debuff in the list. The
    // hero then dies in the middle of the update, with the spear's debuff still to come.
    for (int hit = 0; hit < 7; ++hit) buffs->GetDebuff(assassin);
    for (int hit = 0; hit < 8; ++hit) buffs->GetDebuff(spear);
    victim->attribute.set(ATTR::HP, 1.0f);
    buffs->OnUpdate();
    EXPECT_TRUE(victim->isDead);
    EXPECT_EQ(victim->killer.get(), &assassin) << "the poisoner is the killer";
    EXPECT_TRUE(buffs->list_buff.empty());
    // Giving the spear's 10 back a second time would leave the defence at def + 10.
    EXPECT_EQ(attr(ATTR::Def_Base), def) << "taken back once";
    EXPECT_EQ(attr(ATTR::Poison), 0.0f);
}
