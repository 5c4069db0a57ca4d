/*
 * Checks how a hit's attack and defence data become whole damage points. CalculateDamageOutput
 * applies the attacker's bonuses, the critical and the defence curve; CalculateActualDamage goes
 * through the whole hit, adding the honour dodge, the back and flying bonuses, the hit counters
 * and the number on the screen. Both draw from the one shared random generator, so several tests
 * seed it, replay the expected draws, seed it again and compare the next value to learn how many
 * draws a hit used. That count is part of the behaviour: an extra draw would shift each later
 * random result.
 */
#include "CombatFixture.h"

#include "battle/BattlePresenter.h"
#include "fighters/Damage.h"

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

using platform::Random;

namespace {

using Setting = std::pair<ATTR, float>;

AttackAttribute hitOf(Hero& from, float dmg) { return plainHit(from, dmg); }

DefendAttribute defenceOf(Unit& u, float def, eDirection facing = eDirection::left) {
    DefendAttribute da;
    // In spite of its name, hitter holds the unit being hit.
    da.hitter = &u.sceneObject();
    da.direct = facing;
    da.baseDef = def;
    return da;
}

} // namespace

class DamageTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        attacker = &fighter(UnitName::SwordMaster, eCamp::leftCamp);
        // The defender stands to the right of the attacker, so the default left facing of
        // defenceOf means face to face and earns no back bonus.
        defender = &fighter(UnitName::Spear, eCamp::rightCamp, {3.0f, 0.0f, 0.0f});
    }
    Hero* attacker = nullptr;
    Hero* defender = nullptr;
};

TEST_F(DamageTest, FormulaTable) {
    struct Case {
        const char* what;
        float dmg, chance, def;
        std::vector<Setting> attackerSets;
        const char* state;
        std::int32_t want;
    };
    const float full = defender->HPMax();
    // Order matters in these rows. Combo multiplies what is already there: 100 + 20 = 120, then 5
    // hits x 2 % gives 132, not 130. The critical and the coin bonus (500 x 10 / 100 = 50) come
    // before defence, so both rows end at 150 x 0.62 = 93. The sickle's 2 % of maximum HP is added
    // after defence and is not reduced by it.
    const std::vector<Case> cases = {
        {"plain", 100.0f, 0.0f, 0.0f, {}, "idle", 100},
        {"defence 10 gives 0.62", 100.0f, 0.0f, 10.0f, {}, "idle", 62},
        {"defence 50 gives 0.25", 100.0f, 0.0f, 50.0f, {}, "idle", 25},
        {"defence -10 gives 1.37", 100.0f, 0.0f, -10.0f, {}, "idle", 137},
        {"always critical", 100.0f, 100.0f, 0.0f, {}, "idle", 150},
        {"critical then defence", 100.0f, 100.0f, 10.0f, {}, "idle", 93},
        {"damage to heroes", 100.0f, 0.0f, 0.0f, {{ATTR::DmgToHero, 20.0f}}, "idle", 120},
        {"combo scales the running value", 100.0f, 0.0f, 0.0f,
         {{ATTR::DmgToHero, 20.0f}, {ATTR::Combo, 5.0f}, {ATTR::ComboDmg, 2.0f}}, "idle", 132},
        {"lane level of a", 100.0f, 0.0f, 0.0f, {{ATTR::moba_lv_a, 2.0f}}, "a", 120},
        {"lane level of a outside a", 100.0f, 0.0f, 0.0f, {{ATTR::moba_lv_a, 2.0f}}, "idle", 100},
        {"lane level of b in ab", 100.0f, 0.0f, 0.0f, {{ATTR::moba_lv_b, 1.0f}}, "ab", 110},
        {"after a dodge, with the boots", 100.0f, 0.0f, 0.0f,
         {{ATTR::DodgeDMG_Time, 1.0f}, {ATTR::DodgeDMG, 10.0f}, {ATTR::equip_boots3_dodgeDMG, 1.0f}}, "idle", 140},
        {"after a block, with the shield", 100.0f, 0.0f, 0.0f,
         {{ATTR::BlockDMG_Time, 1.0f}, {ATTR::BlockDMG, 20.0f}, {ATTR::equip_shield3_dmg, 1.0f}}, "idle", 170},
        {"full HP bonus", 100.0f, 0.0f, 0.0f, {{ATTR::HP_Max_Dmg, 25.0f}}, "idle", 125},
        {"energy bonus at full energy", 100.0f, 0.0f, 0.0f, {{ATTR::EN_High_Dmg, 50.0f}}, "idle", 150},
        {"energy-low bonus at full energy", 100.0f, 0.0f, 0.0f, {{ATTR::EN_Low_Dmg, 50.0f}}, "idle", 100},
        {"coin bonus", 100.0f, 0.0f, 0.0f, {{ATTR::Coin_High_Dmg, 10.0f}, {ATTR::Coin, 500.0f}}, "idle", 150},
        {"flat bonus then defence", 100.0f, 0.0f, 10.0f, {{ATTR::Coin_High_Dmg, 10.0f}, {ATTR::Coin, 500.0f}}, "idle", 93},
        {"share of the defender's HP", 100.0f, 0.0f, 0.0f, {{ATTR::DmgPerHP, 10.0f}}, "idle",
         100 + static_cast<std::int32_t>(full * 10.0f / 100.0f)},
        {"sickle share after defence", 100.0f, 0.0f, 50.0f, {{ATTR::equip_sickle3_perDMG, 1.0f}}, "idle",
         25 + static_cast<std::int32_t>(static_cast<double>(full) * 0.02)},
        {"nothing at all", 0.0f, 0.0f, 0.0f, {}, "idle", 0},
    };
    for (const Case& c : cases) {
        // Attributes are copied and put back around each row, since a bonus left behind would add
        // to the next one.
        Attributes saved = attacker->attribute;
        for (const Setting& s : c.attackerSets) attacker->attribute.set(s.first, s.second);
        // Each row names its state, because the lane level bonuses depend on the move being played
        // and the last state would otherwise carry over.
        attacker->animator->play(c.state);
        AttackAttribute aa = hitOf(*attacker, c.dmg);
        // Chances of 0 and 100 settle the critical whatever the roll, so these rows need no seed.
        aa.criticalChance = c.chance;
        bool critical = false;
        EXPECT_EQ(Damage::CalculateDamageOutput(aa, defenceOf(*defender, c.def), critical), c.want) << c.what;
        EXPECT_EQ(critical, c.chance >= 100.0f) << c.what;
        attacker->attribute = saved;
    }
}

TEST_F(DamageTest, CriticalExactlyWhenTheRollIsAtMostTheChance) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        Random::initState(seed);
        // The same draw the damage code will make, taken ahead of it. Seeding again rewinds the
        // generator so the hit meets this very roll: 30 is critical, 31 is not.
        const int roll = Random::range(1, 101);
        Random::initState(seed);
        AttackAttribute aa = hitOf(*attacker, 100.0f);
        aa.criticalChance = 30.0f;
        bool critical = false;
        const std::int32_t d = Damage::CalculateDamageOutput(aa, defenceOf(*defender, 0.0f), critical);
        EXPECT_EQ(critical, roll <= 30) << seed;
        EXPECT_EQ(d, roll <= 30 ? 150 : 100) << seed;
    }
}

TEST_F(DamageTest, HonourDodgeCostsOneDrawAndDoesNothingElse) {
    defender->attribute.set(ATTR::equip_armor3_honor, 1.0f);
    // The ice gloves give the attacker an effect on hit, so an unchanged buff list shows that a
    // dodged hit stops before such effects.
    attacker->attribute.set(ATTR::equip_gloves3_ice, 1.0f);
    int dodged = 0, taken = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Random::initState(seed);
        const bool dodges = Random::range(0, 100) < 25;
        // The value that follows the dodge draw. If a dodged hit drew anything more, the next
        // value after it would differ.
        const std::uint32_t afterOne = Random::next();
        Random::initState(seed);
        // Counted anew for each seed, since hits that land in earlier rounds may have left buffs
        // on the defender.
        const std::size_t buffs = defender->getComponent<BuffManager>()->list_buff.size();
        const std::int32_t d = Damage::CalculateActualDamage(hitOf(*attacker, 100.0f), defenceOf(*defender, 0.0f));
        if (dodges) {
            ++dodged;
            EXPECT_EQ(d, 0) << seed;
            EXPECT_EQ(Random::next(), afterOne) << seed;  // no critical roll, no number's draws
            EXPECT_EQ(defender->getComponent<BuffManager>()->list_buff.size(), buffs) << seed;
        } else {
            ++taken;
            EXPECT_EQ(d, 100) << seed;
        }
    }
    // Both outcomes must have occurred, or one branch above would have passed without checking
    // anything.
    EXPECT_GT(dodged, 0);
    EXPECT_GT(taken, 0);
}

TEST_F(DamageTest, HulkLosesTheCriticalOfItsGrabsInDuelsButKeepsTheDebuff) {
    // From here on the test works with its own two heroes and no longer touches attacker or
    // defender.
    dropHeroes();
    Hero& hulk = makeHero(UnitName::Hulk, eCamp::leftCamp);
    hulk.attribute.set(ATTR::equip_spear3_reduceDEF, 1.0f);
    Hero& foe = makeHero(UnitName::Spear, eCamp::rightCamp, {3.0f, 0.0f, 0.0f});
    struct Case {
        GameMode mode;
        PosturePlusType move;
        std::int32_t want;
        bool critical;
    };
    // The chance is 100, so a row with 100 damage has had its critical taken away. That needs both
    // a duel mode and one of the grabs: bb in Solo and aab in Moba keep their 150.
    for (const Case c : {Case{GameMode::Solo, PosturePlusType::ab, 100, false},
                         Case{GameMode::HeroTutor, PosturePlusType::u, 100, false},
                         Case{GameMode::Solo, PosturePlusType::bb, 150, true},
                         Case{GameMode::Moba, PosturePlusType::aab, 150, true}}) {
        BattlePlayersInfo::Instance()->gameMode = c.mode;
        AttackAttribute aa = hitOf(hulk, 100.0f);
        aa.criticalChance = 100.0f;
        aa.postType = c.move;
        Random::initState(3);
        const std::size_t buffs = foe.getComponent<BuffManager>()->list_buff.size();
        bool critical = false;
        EXPECT_EQ(Damage::CalculateDamageOutput(aa, defenceOf(foe, 0.0f), critical), c.want);
        EXPECT_EQ(critical, c.critical);
        // Buffs pile up on the foe over the rows, so growth by one is checked rather than a total.
        // It must hold in the rows without a critical too.
        ASSERT_EQ(foe.getComponent<BuffManager>()->list_buff.size(), buffs + 1);
        EXPECT_EQ(foe.getComponent<BuffManager>()->list_buff.back()->buffName, BuffName::Debuff_Equip_DEF);
    }
}

TEST_F(DamageTest, BackHitOnAFlyingHeroGetsBothBonusesAndCounts) {
    defender->SetDirection(1);  // facing away from the attacker
    defender->animator->play("flyF");
    // The facing is given in the defence data as well as on the hero, and the two must agree.
    // Together the back and flying bonuses add 50 to the 100.
    const std::int32_t d = Damage::CalculateActualDamage(hitOf(*attacker, 100.0f), defenceOf(*defender, 0.0f, eDirection::right));
    EXPECT_EQ(d, 150);
    EXPECT_EQ(attacker->count_EnemyHit, 1);
    EXPECT_EQ(attacker->count_FlyEnemyHit, 1);
    EXPECT_EQ(attacker->count_BackEnemyHit, 1);
    // A soldier gets neither bonus nor the attacker's terms; the defence curve still applies.
    Dummy& soldier = dummy(eCamp::leftCamp, {0.0f, 1.0f});
    // Built by hand because hitOf takes a Hero. The defender is still turned away and flying, yet
    // only the curve applies: 100 x 0.62 = 62, plus a tenth of its maximum HP that defence does
    // not reduce.
    AttackAttribute aa;
    aa.attacker = &soldier.sceneObject();
    aa.direct = eDirection::right;
    aa.baseDmg = 100.0f;
    aa.baseDmgPer = 1.0f;
    aa.HPMaxPerDmg = 0.1f;
    EXPECT_EQ(Damage::CalculateActualDamage(aa, defenceOf(*defender, 10.0f, eDirection::right)),
              62 + static_cast<std::int32_t>(0.1f * defender->HPMax()));
}

TEST_F(DamageTest, CaptainsTalentWritesTheBlockBonusIntoTheDictionary) {
    attacker->attribute.set(ATTR::BlockDMG_Time, 1.0f);
    attacker->attribute.set(ATTR::talent_captain, 1.0f);
    attacker->blockQuality = 1;
    bool critical = false;
    // Block quality 1 sets the bonus to 200, giving 100 + 200 = 300. Quality 2 then replaces it
    // with 80 instead of adding to it, giving 180.
    EXPECT_EQ(Damage::CalculateDamageOutput(hitOf(*attacker, 100.0f), defenceOf(*defender, 0.0f), critical), 300);
    EXPECT_EQ(attacker->attribute.get(ATTR::BlockDMG), 200.0f);
    attacker->blockQuality = 2;
    EXPECT_EQ(Damage::CalculateDamageOutput(hitOf(*attacker, 100.0f), defenceOf(*defender, 0.0f), critical), 180);
    EXPECT_EQ(attacker->attribute.get(ATTR::BlockDMG), 80.0f);
    // The dodge-armour transfer empties its timer and gives armour, damage unchanged.
    attacker->attribute.set(ATTR::BlockDMG_Time, 0.0f);
    attacker->attribute.set(ATTR::DodgeArmor_Time, 1.0f);
    attacker->attribute.set(ATTR::DodgeArmor, 30.0f);
    attacker->attribute.set(ATTR::Armor, 0.0f);
    // The stored block bonus of 80 no longer counts once its timer is zero, so the damage is back
    // to 100.
    EXPECT_EQ(Damage::CalculateDamageOutput(hitOf(*attacker, 100.0f), defenceOf(*defender, 0.0f), critical), 100);
    EXPECT_EQ(attacker->attribute.get(ATTR::DodgeArmor_Time), 0.0f);
    EXPECT_EQ(attacker->attribute.get(ATTR::Armor), 30.0f);
}

TEST_F(DamageTest, ZeroDamageShowsNoNumberSoMakesNoDraws) {
    Random::initState(11);
    (void)Random::range(1, 101);
    // The critical roll is made even for zero damage, so exactly one draw is used up before this
    // value.
    const std::uint32_t afterCritical = Random::next();
    Random::initState(11);
    EXPECT_EQ(Damage::CalculateActualDamage(hitOf(*attacker, 0.0f), defenceOf(*defender, 0.0f)), 0);
    EXPECT_EQ(Random::next(), afterCritical);
    // A number is shown on every client: two more draws whoever watches.
    Random::initState(11);
    // One draw for the critical and two for the number.
    for (int i = 0; i < 3; ++i) (void)Random::next();
    const std::uint32_t afterShown = Random::next();
    Random::initState(11);
    EXPECT_EQ(Damage::CalculateActualDamage(hitOf(*attacker, 10.0f), defenceOf(*defender, 0.0f)), 10);
    EXPECT_EQ(Random::next(), afterShown);
}


TEST_F(DamageTest, NumbersGoToTheScreensOnlyAndChangeNothingInTheBattle) {
    // The hit must involve the local player's hero for its number to reach the screen at all.
    battle->MyHero = &attacker->sceneObject();
    AttackAttribute aa = hitOf(*attacker, 100.0f);
    aa.criticalChance = 100.0f;
    Random::initState(21);
    EXPECT_EQ(Damage::CalculateActualDamage(aa, defenceOf(*defender, 0.0f)), 150);
    const std::uint32_t headless = Random::next();
    const float hpHeadless = defender->attribute.get(ATTR::HP);

    auto* view = battle->sceneObject().addComponent<ScreensRecorder>();
    // The same seed as the run without a screen, so any difference could only come from the
    // recorder being there.
    Random::initState(21);
    EXPECT_EQ(Damage::CalculateActualDamage(aa, defenceOf(*defender, 0.0f)), 150);
    EXPECT_EQ(Random::next(), headless);
    // Calculating the damage does not itself take HP from the defender, even when the number is
    // shown.
    EXPECT_EQ(defender->attribute.get(ATTR::HP), hpHeadless);
    ASSERT_EQ(view->shown.size(), 1u);
    EXPECT_EQ(view->shown[0].unit, &defender->sceneObject());
    EXPECT_EQ(view->shown[0].damage, 150.0f);
    EXPECT_TRUE(view->shown[0].critical);
    // Hits between two other units are not shown to this player.
    battle->MyHero = nullptr;
    (void)Damage::CalculateActualDamage(aa, defenceOf(*defender, 0.0f));
    EXPECT_EQ(view->shown.size(), 1u);
}

// With no defence the expected value is INT32_MIN + 100 = -2147483548. Floats of this size lie 128
// apart, so it becomes -2147483520.
TEST_F(DamageTest, AZeroEnergyMaximumGivesADefinedResult) {
    attacker->attribute.set(ATTR::EN_Base, 0.0f);
    attacker->attribute.set(ATTR::EN, 10.0f);
    attacker->attribute.set(ATTR::EN_High_Dmg, 50.0f);  // 10 x 50 / 0: an infinite term
    // Makes sure the division really is by zero; energy from another source would make the test
    // pass through the ordinary path.
    ASSERT_EQ(attacker->ENMax(), 0.0f);
    bool critical = false;
    // The infinite term cuts to the int32 minimum, the sum saturates instead of overflowing, and the
    // defence step rounds it to the nearest float.
    EXPECT_EQ(Damage::CalculateDamageOutput(hitOf(*attacker, 100.0f), defenceOf(*defender, 0.0f), critical),
              static_cast<std::int32_t>(static_cast<float>(INT32_MIN + 100)));
}
