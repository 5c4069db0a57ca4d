// The roguelike shop: offer values and prices by grade, the price floor, locks across re-rolls, the
// computer's purchases, the lucky bonus and the attributes only talents provide.
#include "battle/modes/RoguelikeBuff.h"
#include "fighters/HeroFixture.h"
#include "fighters/Brain.h"
#include "framework/data/TextTable.h"

#include <gtest/gtest.h>

namespace {

// Checks the shop's arithmetic and purchases against small hand-written tables, so that prices and
// limits can be worked out by hand. The first two tests call the static value functions with bare
// rows and need no battle. The others build a battle in PVE_1, load a CSV text into the shared
// RoguelikeBuffSingleton, and then draw offers from it or buy through a hero's
// RoguelikeBuffManager. Results are read from the hero's coins and attributes and from the shop's
// own tally.
struct ValueCase {
    sRoguelike_Attr row;
    int grade;
    int value, price;
};

// The price follows the same fifths as the value: 2 x 100 / 5 = 40 at grade 2, and the row's full
// cost at grade 5. Reborn skips the scaling, so a max of 0 stays 0 and is not lifted to 1.
TEST(RoguelikeOffer, RaisedValueAndPriceByGrade) {
    const ValueCase cases[] = {
        {{ATTR::Dmg_Base, 20, 100, 1}, 1, 4, 20},     // 20 / 5 = 4, price 20
        {{ATTR::Dmg_Base, 2, 100, 1}, 2, 1, 40},      // 2 x 2 below 5: value 1
        {{ATTR::Reborn, 1, 150, 3}, 4, 1, 150},       // a fixed bonus at any grade
        {{ATTR::Reborn, 0, 70, 3}, 5, 0, 70},
        {{ATTR::HP_Base, 1000, 300, 1}, 5, 1000, 300},
    };
    for (const ValueCase& c : cases) {
        const auto [v, p] = RoguelikeBuffSingleton::RaisedValue(c.row, c.grade);
        EXPECT_EQ(v, c.value) << toString(c.row.attr) << " grade " << c.grade;
        EXPECT_EQ(p, c.price) << toString(c.row.attr) << " grade " << c.grade;
    }
}

TEST(RoguelikeOffer, LoweredValueUsesTwoGradesLess) {
    // Here price holds the cut taken off an offer's cost. It uses tenths where a raise uses
    // fifths: at grade 3, g' = 1 and the cut is 1 x 50 / 10 = 5.
    const ValueCase cases[] = {
        {{ATTR::Def_Base, 10, 50, 1}, 4, -4, 10},   // g' = 2: -(2 x 10 / 5), price cut 2 x 50 / 10
        {{ATTR::Def_Base, 10, 50, 1}, 1, -2, 5},    // g' never below 1
        {{ATTR::Def_Base, 2, 50, 1}, 3, -1, 5},     // 1 x 2 below 5: -1
    };
    for (const ValueCase& c : cases) {
        const auto [v, cut] = RoguelikeBuffSingleton::LoweredValue(c.row, c.grade);
        EXPECT_EQ(v, c.value) << "grade " << c.grade;
        EXPECT_EQ(cut, c.price) << "grade " << c.grade;
    }
}

class RoguelikeShop : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        makeBattle();
        BattlePlayersInfo::Instance()->gameMode = GameMode::PVE_1;
    }
    RoguelikeBuffSingleton& table(std::string_view text) {
        RoguelikeBuffSingleton& t = *RoguelikeBuffSingleton::Instance();
        t.LoadTable(text);
        return t;
    }
    // Raises Dmg_Base by 1, so the tally of Dmg_Base counts how many such offers were bought.
    static sRoguelike_Buff offer(int cost) {
        sRoguelike_Buff b;
        b.cost = cost;
        b.posi1 = ATTR::Dmg_Base;
        b.posi1_value = 1;
        return b;
    }
};

TEST_F(RoguelikeShop, CheapOffersCostTenAndEveryPartIsDrawnFromItsPool) {
    // Every raised row costs 5 at grade 5 and the lowered one cuts nothing worth it: at most 10.
    table("ATTR,max,cost,negative,quality,attack\n"
          "Dmg_Base,5,5,0,1,1\nHP_Base,5,5,0,1,1\nDef_Base,5,5,0,1,1\nEN_Base,5,5,1,2,0\n"
          "MSpdAddPer,5,5,1,2,0\nKill_DMG,5,5,1,2,0\n");
    Hero& hero = makeHero(UnitName::SwordMaster);
    for (int i = 0; i < 50; ++i) {
        const sRoguelike_Buff b = RoguelikeBuffSingleton::Instance()->GetRandomBuff(hero);
        // With max and cost 5, a raise at grade g costs g, so two parts come to at most 5 + 5;
        // cheaper draws, such as 2 + 1 = 3, must be lifted to the floor of 10.
        EXPECT_EQ(b.cost, 10);
        EXPECT_NE(b.posi1, ATTR::count);
        EXPECT_NE(b.posi1, b.posi2);
        EXPECT_NE(b.posi1, b.nega1);
        // The two conditions must differ: an empty second part (ATTR::count) carries value 0, a
        // filled one a value other than 0.
        EXPECT_NE(b.posi2 == ATTR::count, b.posi2_value != 0);
        if (b.nega1 != ATTR::count) {
            EXPECT_LT(b.nega1_value, 0);
        }
        EXPECT_GE(b.quality, 1);
    }
}

TEST_F(RoguelikeShop, TalentOnlyAttributesNeedTheirTalent) {
    table("ATTR,max,cost,negative,quality,attack\n"
          "Dmg_Base,5,5,1,1,1\nHP_Base,5,5,1,1,1\nDef_Base,5,5,1,1,1\nPVE_Tower_Count,1,300,0,3,0\n"
          "PVE_BuffPoint_Count,1,200,0,3,0\n");
    Hero& hero = makeHero(UnitName::SwordMaster);
    // Looks at the raised parts alone, since both talent rows have negative 0. A false means 200
    // draws without a hit, so the answer rests on odds.
    auto offered = [&](ATTR a) {
        for (int i = 0; i < 200; ++i) {
            const sRoguelike_Buff b = RoguelikeBuffSingleton::Instance()->GetRandomBuff(hero);
            if (b.posi1 == a || b.posi2 == a) return true;
        }
        return false;
    };
    EXPECT_FALSE(offered(ATTR::PVE_Tower_Count));
    EXPECT_FALSE(offered(ATTR::PVE_BuffPoint_Count));
    hero.attribute.set(ATTR::PvePoint_Tower, 5.0f);
    EXPECT_TRUE(offered(ATTR::PVE_Tower_Count));
    EXPECT_FALSE(offered(ATTR::PVE_BuffPoint_Count));
}

TEST_F(RoguelikeShop, ALockedSlotKeepsItsOfferUntilBought) {
    table("ATTR,max,cost,negative,quality,attack\n"
          "Dmg_Base,50,300,1,1,1\nHP_Base,1000,300,1,1,1\nDef_Base,30,250,1,1,1\nEN_Base,100,200,1,1,0\n"
          "CriticalChance,20,250,0,2,1\n");
    Hero& hero = makeHero(UnitName::SwordMaster);
    auto& shop = *hero.getComponent<RoguelikeBuffManager>();
    shop.GetNewRandomBuff();
    shop.LockBuff(2);
    const sRoguelike_Buff kept = shop.buff2;
    for (int i = 0; i < 5; ++i) shop.GetNewRandomBuff();
    EXPECT_EQ(shop.buff2, kept);
    EXPECT_TRUE(shop.isLock2);
    // Exactly the price: the purchase must go through at equality and leave 0.
    hero.attribute.set(ATTR::Coin, static_cast<float>(kept.cost));
    shop.SelectBuff(2);
    EXPECT_FALSE(shop.isLock2);
    EXPECT_EQ(hero.attribute.get(ATTR::Coin), 0.0f);
    bool changed = false;
    // A free slot may draw an equal offer by chance, hence up to five rolls before the test gives
    // up.
    for (int i = 0; i < 5 && !changed; ++i) {
        shop.GetNewRandomBuff();
        changed = !(shop.buff2 == kept);
    }
    EXPECT_TRUE(changed);
}

TEST_F(RoguelikeShop, PurchasesApplyEveryPartAndKeepTheTally) {
    table("ATTR,max,cost,negative,quality,attack\nDmg_Base,5,5,1,1,1\nHP_Base,5,5,1,1,1\nDef_Base,5,5,1,1,1\n");
    Hero& hero = makeHero(UnitName::SwordMaster);
    auto& shop = *hero.getComponent<RoguelikeBuffManager>();
    shop.buff1 = sRoguelike_Buff{.cost = 100, .quality = 1, .posi1 = ATTR::Dmg_Base, .posi1_value = 7,
                                 .posi2 = ATTR::Reborn, .posi2_value = 1, .nega1 = ATTR::Def_Base, .nega1_value = -2};
    const float dmg = hero.attribute.get(ATTR::Dmg_Base);
    hero.attribute.set(ATTR::Coin, 99.0f);
    shop.SelectBuff(1);  // too dear: nothing
    EXPECT_EQ(hero.attribute.get(ATTR::Dmg_Base), dmg);
    EXPECT_TRUE(shop.attribute.empty());
    // Two purchases leave 250 - 2 x 100 = 50, and the tally holds the sums 2 x 7 = 14 and 2 x -2 =
    // -4. The slot keeps its offer after a purchase, so the second call finds it again.
    hero.attribute.set(ATTR::Coin, 250.0f);
    shop.SelectBuff(1);
    shop.SelectBuff(1);  // bought twice: charged and applied twice
    EXPECT_EQ(hero.attribute.get(ATTR::Coin), 50.0f);
    EXPECT_EQ(hero.attribute.get(ATTR::Dmg_Base), dmg + 14.0f);
    EXPECT_EQ(shop.attribute[ATTR::Dmg_Base], 14.0f);
    EXPECT_EQ(shop.attribute[ATTR::Def_Base], -4.0f);
    EXPECT_TRUE(shop.SpendReborn());
    EXPECT_TRUE(shop.SpendReborn());
    EXPECT_FALSE(shop.SpendReborn());
    // Slots count from 1 to 4, so these numbers fall outside and must change nothing.
    for (int bad : {0, 5, -1}) {
        shop.SelectBuff(bad);
        shop.LockBuff(bad);
    }
    EXPECT_EQ(hero.attribute.get(ATTR::Coin), 50.0f);
}

TEST_F(RoguelikeShop, TheComputerBuysInSlotOrderThenTriesItsLuck) {
    table("ATTR,max,cost,negative,quality,attack\nDmg_Base,5,5,1,1,1\nHP_Base,5,5,1,1,1\nDef_Base,5,5,1,1,1\n");
    Hero& hero = makeHero(UnitName::SwordMaster);
    auto& shop = *hero.getComponent<RoguelikeBuffManager>();
    // In slot order 300, 200 and 100 add up to 600 and leave 50, less than the 80 of slot 4.
    const int costs[] = {300, 200, 100, 80};
    for (int i = 1; i <= 4; ++i) shop.buff(i) = offer(costs[i - 1]);
    hero.attribute.set(ATTR::Coin, 650.0f);
    shop.AISelect();  // no brain switched on: a player's hero buys nothing
    EXPECT_EQ(hero.attribute.get(ATTR::Coin), 650.0f);
    hero.getComponent<AI>()->isAI = true;
    shop.AISelect();
    EXPECT_EQ(hero.attribute.get(ATTR::Coin), 50.0f);  // the first three; 50 is short of luck
    EXPECT_EQ(shop.attribute[ATTR::Dmg_Base], 3.0f);
    hero.attribute.set(ATTR::Coin, 650.0f);
    // The prices are above 650, so the coins go to luck: 650 - 3 x 200 = 50.
    for (int i = 1; i <= 4; ++i) shop.buff(i) = offer(1000);
    shop.AISelect();  // nothing affordable: three lucky bonuses, 50 left
    EXPECT_EQ(hero.attribute.get(ATTR::Coin), 50.0f);
}

TEST_F(RoguelikeShop, TheLuckyBonusCostsTwoHundredAndRaisesOneAttribute) {
    // A single row leaves one attribute to draw, so the gain must show up in Dmg_Base and lie
    // between 1 and the row's max of 5.
    table("ATTR,max,cost,negative,quality,attack\nDmg_Base,5,5,1,1,1\n");
    Hero& hero = makeHero(UnitName::SwordMaster);
    auto& shop = *hero.getComponent<RoguelikeBuffManager>();
    const float dmg = hero.attribute.get(ATTR::Dmg_Base);
    hero.attribute.set(ATTR::Coin, 199.0f);
    shop.LuckyBuff();
    EXPECT_EQ(hero.attribute.get(ATTR::Coin), 199.0f);
    hero.attribute.set(ATTR::Coin, 200.0f);
    shop.LuckyBuff();
    EXPECT_EQ(hero.attribute.get(ATTR::Coin), 0.0f);
    const float gained = hero.attribute.get(ATTR::Dmg_Base) - dmg;
    EXPECT_GE(gained, 1.0f);
    EXPECT_LE(gained, 5.0f);
    EXPECT_EQ(shop.attribute[ATTR::Dmg_Base], gained);
}

TEST_F(RoguelikeShop, TheTableReadsIntoItsPools) {
    // The blank line between the rows is skipped. Dmg_Base has negative and attack set to 1 and
    // enters both pools; Reborn has 0 in both and stays out of them.
    RoguelikeBuffSingleton& t = table("ATTR,max,cost,negative,quality,attack\nDmg_Base,50,300,1,1,1\n\nReborn,1,400,0,3,0\n");
    ASSERT_EQ(t.list_attr.size(), 2u);
    EXPECT_EQ(t.list_attr[1].attr, ATTR::Reborn);
    EXPECT_EQ(t.list_attr[1].cost, 400);
    EXPECT_EQ(t.list_attr_attack.size(), 1u);
    EXPECT_EQ(t.list_attr_negetive.size(), 1u);
    EXPECT_THROW(t.LoadTable("h\nNoSuchAttr,1,1,0,1,0\n"), tables::TableError);
}

} // namespace
