// The item table and the per-hero holder against the built "equipment" table: prices with held
// components, the full bag, consumption, refunds, the computer build's purchases and the suggestion.
#include "HeroFixture.h"

#include "battle/BattlePresenter.h"
#include "fighters/EquipmentManager.h"
#include "framework/data/ATTRSingleton.h"
#include "framework/data/TextTable.h"
#include "framework/core/PlayerPrefsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using E = Equipment;

// Records what the battle tells its screens about the local hero's items.
class ShopRecorder : public platform::Component, public BattlePresenter {
public:
    std::vector<Equipment> heldItems;
    bool lastWasSale = false;
    int refreshCount = 0;
    void RefreshEquip(const std::vector<Equipment>& eqs, bool isSell) override {
        heldItems = eqs;
        lastWasSale = isSell;
        ++refreshCount;
    }
};

class EquipmentTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        EquipmentSingleton::ReleaseInstance();
        ATTRSingleton::ReleaseInstance();
    }
    void TearDown() override {
        EquipmentSingleton::ReleaseInstance();
        ATTRSingleton::ReleaseInstance();
        HeroTest::TearDown();
    }

    // A hero past its first frame, holding `items` (equipped) and `coins`.
    EquipmentManager& holder(std::vector<E> items, int coins) {
        Hero& h = makeHero(UnitName::SwordMaster);
        frame();
        EquipmentManager& em = *h.getComponent<EquipmentManager>();
        for (E e : items) {
            em.list_equipments.push_back(e);
            em.Equip(e);
        }
        h.attribute.set(ATTR::Coin, static_cast<float>(coins));
        return em;
    }
    static void setLanguage(int language) { PlayerPrefsManager::SetInt(PlayerPrefsType::language, language); }
    static float coin(const EquipmentManager& em) { return em.unit->attribute.get(ATTR::Coin); }
};

TEST_F(EquipmentTest, TheTableHoldsEveryItemWithItsComponentsAndTooltip) {
    const EquipmentSingleton& t = *EquipmentSingleton::Instance();
    ASSERT_EQ(t.dic_equipments.size(), 50u);
    const HeroEquipment& sword3 = t.dic_equipments.at(E::sword3);
    EXPECT_EQ(sword3.cost, 3000);
    EXPECT_EQ(sword3.lv, 3);
    EXPECT_EQ(sword3.type, EquipmentType::attack);
    EXPECT_EQ(sword3.req_equipments, (std::vector<E>{E::sword2, E::dagger1}));
    EXPECT_TRUE(t.dic_equipments.at(E::dagger1).req_equipments.empty());
    EXPECT_EQ(t.reCommand_equipments1, (std::vector<E>{E::boots3_dodgeDEF, E::boots3_dodgeDMG, E::boots3_jump}));

    setLanguage(0);
    EXPECT_EQ(t.GetString(E::sword3), "攻击力 +40\n唯一：怒气疾增\n");
    setLanguage(4);
    EXPECT_EQ(t.GetString(E::blade2), "Damage +16\nCritical chance +8\n");
    EXPECT_EQ(t.GetString(E::count), "");
}

TEST_F(EquipmentTest, BadTablesAreRefusedNamingTheCell) {
    const std::string header = "name,attrs,req,cost,lv,name,type\n";
    std::string rows;
    for (int i = 0; i < 50; ++i)
        rows += std::string(toString(E(i))) + ",Dmg_Base:1.5,null,100,1,x,attack\n";
    EquipmentSingleton& t = *EquipmentSingleton::Instance();
    t.LoadCSV(header + rows);
    EXPECT_FLOAT_EQ(t.dic_equipments.at(E::boots3_jump).list_attrs.at(0).value, 1.5f);

    const std::pair<std::string, std::string> bad[] = {
        {header + "dagger1,Dmg_Base:8,null,400,1,x,attack\n", "rows 1 to 50 are read"},
        {header + "dagger1,Dmg_Base=8,null,400,1,x,attack\n" + rows, "cell 1"},
        {header + "dagger1,NoKey:8,null,400,1,x,attack\n" + rows, "names no attribute"},
        {header + "dagger1,Dmg_Base:8,knife,400,1,x,attack\n" + rows, "names no item"},
        {header + "dagger1,Dmg_Base:8,null,lots,1,x,attack\n" + rows, "not an integer"},
        {header + "dagger1,Dmg_Base:8,null,400,1,x,weapon\n" + rows, "names no value"},
    };
    for (const auto& [text, what] : bad) {
        try {
            t.LoadCSV(text);
            ADD_FAILURE() << "accepted: " << what;
        } catch (const tables::TableError& e) {
            EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
        }
    }
}

// Prices: the full cost of each held component (each held item once), components of a component
// not held counted in its place.
TEST_F(EquipmentTest, HeldComponentsLowerThePriceEachOnce) {
    struct Case {
        std::vector<E> held;
        E item;
        int cost;
    };
    const Case cases[] = {
        {{}, E::sword3, 3000},
        {{E::sword2}, E::sword3, 1800},
        {{E::dagger1, E::axe1}, E::sword3, 2100},           // sword2's components stand in for it
        {{E::dagger1, E::dagger1, E::axe1}, E::sword3, 1700},  // the second dagger is sword3's own
        {{E::sword2, E::dagger1}, E::sword3, 1400},
        {{E::sword3}, E::sword3, 3000},  // an item is no component of itself
    };
    for (const Case& c : cases) {
        EquipmentManager& em = holder(c.held, 0);
        EXPECT_EQ(em.GetActualCost(c.item), c.cost) << toString(c.item) << " with " << c.held.size();
        EXPECT_EQ(em.list_equipments, c.held);  // pricing changes nothing
        platform::SceneObject::destroyAtOnce(&em.sceneObject());
    }
}

TEST_F(EquipmentTest, BuyingConsumesComponentsAndChangesAttributes) {
    EquipmentManager& em = holder({E::sword2}, 2000);
    const float dmg = em.unit->attribute.get(ATTR::Dmg_Base);
    ASSERT_TRUE(em.Buy(E::sword3));
    EXPECT_EQ(em.list_equipments, std::vector<E>{E::sword3});
    EXPECT_FLOAT_EQ(coin(em), 200.0f);
    EXPECT_FLOAT_EQ(em.unit->attribute.get(ATTR::Dmg_Base), dmg - 22.0f + 40.0f);
    EXPECT_FLOAT_EQ(em.unit->attribute.get(ATTR::equip_sword3_rapidSEN), 1.0f);
    EXPECT_FALSE(em.Buy(E::dagger1));  // 400 > 200: nothing changes
    EXPECT_FLOAT_EQ(coin(em), 200.0f);

    // Two copies of a component: one is consumed.
    EquipmentManager& two = holder({E::dagger1, E::dagger1}, 1000);
    ASSERT_TRUE(two.Buy(E::gloves2));
    EXPECT_EQ(two.list_equipments, (std::vector<E>{E::dagger1, E::gloves2}));
    EXPECT_FLOAT_EQ(coin(two), 400.0f);
}

TEST_F(EquipmentTest, WithSixItemsOnlyAMergingPurchaseGoesThrough) {
    const std::vector<E> six = {E::amulet1, E::hat1, E::ring1_g, E::ring1_r, E::ring1_y, E::shield1};
    EquipmentManager& full = holder(six, 10000);
    EXPECT_FALSE(full.Buy(E::axe2));
    EXPECT_FALSE(full.Buy(E::dagger1));
    EXPECT_FLOAT_EQ(coin(full), 10000.0f);
    EXPECT_TRUE(full.Buy(E::shield2));  // merges the shield
    EXPECT_EQ(full.list_equipments.size(), 6u);

    // A held component of a component that is not held also merges.
    EquipmentManager& deep = holder({E::amulet1, E::hat1, E::ring1_g, E::ring1_r, E::ring1_y, E::dagger1}, 10000);
    EXPECT_TRUE(deep.Buy(E::sword3));
    EXPECT_EQ(deep.list_equipments.size(), 6u);
    EXPECT_FLOAT_EQ(coin(deep), 10000.0f - 2600.0f);
}

TEST_F(EquipmentTest, SellingRefundsEightyPercentOfThePriceAfterTheItemLeaves) {
    EquipmentManager& em = holder({E::sword2}, 1800);
    ASSERT_TRUE(em.Buy(E::sword3));  // bought for 1800 by merging
    const float dmg = em.unit->attribute.get(ATTR::Dmg_Base);
    em.Sell(E::sword3);
    EXPECT_TRUE(em.list_equipments.empty());
    EXPECT_FLOAT_EQ(coin(em), 2400.0f);
    EXPECT_FLOAT_EQ(em.unit->attribute.get(ATTR::Dmg_Base), dmg - 40.0f);
    EXPECT_FLOAT_EQ(em.unit->attribute.get(ATTR::equip_sword3_rapidSEN), 0.0f);

    EquipmentManager& withPart = holder({E::sword3, E::dagger1}, 0);
    withPart.Sell(E::sword3);
    EXPECT_FLOAT_EQ(coin(withPart), 2080.0f);  // (3000 - 400) x 0.8: the dagger still held
    withPart.Sell(E::axe1);                     // not held: nothing
    EXPECT_EQ(withPart.list_equipments, std::vector<E>{E::dagger1});
    EXPECT_FLOAT_EQ(coin(withPart), 2080.0f);
}

TEST_F(EquipmentTest, OnlyThePlayersOwnHeroRefreshesTheShop) {
    makeBattle();
    ShopRecorder* shop = battle->sceneObject().addComponent<ShopRecorder>();
    EquipmentManager& mine = holder({}, 5000);
    EquipmentManager& other = holder({}, 5000);
    battle->MyHero = ObjectRef(&mine.sceneObject());

    ASSERT_TRUE(other.Buy(E::dagger1));
    other.Sell(E::dagger1);
    EXPECT_EQ(shop->refreshCount, 0);
    ASSERT_TRUE(mine.Buy(E::dagger1));
    EXPECT_EQ(shop->heldItems, std::vector<E>{E::dagger1});
    EXPECT_FALSE(shop->lastWasSale);
    mine.Sell(E::axe1);  // not held: the screen is refreshed all the same
    EXPECT_TRUE(shop->lastWasSale);
    EXPECT_EQ(shop->refreshCount, 2);
}

TEST_F(EquipmentTest, ComputerHeroesBuyAlongTheirBuildThroughItsComponents) {
    EquipmentManager& em = holder({}, 500);
    em.ai_set = {E::sword3, E::boots3_jump, E::axe3, E::amulet3, E::hammer3, E::ring3};
    em.AutoBuy();
    // sword3 and sword2 are too dear; sword2's dagger is bought, its axe (500) is not.
    EXPECT_EQ(em.list_equipments, std::vector<E>{E::dagger1});
    EXPECT_EQ(em.nextEquipNeedMoney, 500);
    EXPECT_EQ(em.autoEquipIndex, 0);

    em.unit->attribute.set(ATTR::Coin, 2700.0f);
    em.AutoBuy();  // sword3 now costs 2600 with the dagger; then the boots chain starts
    EXPECT_EQ(em.list_equipments.front(), E::sword3);
    EXPECT_EQ(em.autoEquipIndex, 1);
    EXPECT_EQ(em.list_equipments, (std::vector<E>{E::sword3}));
    // boots3_jump: boots2 and its boots1 too dear (300), then ring1_y, a tier-1 item, too: stop there.
    EXPECT_EQ(em.nextEquipNeedMoney, 350);

    // A complete build never buys again.
    EquipmentManager& done = holder({}, 100000);
    done.ai_set = em.ai_set;
    done.autoEquipIndex = 6;
    done.AutoBuy();
    EXPECT_TRUE(done.list_equipments.empty());
}

TEST_F(EquipmentTest, TheSuggestionIsTheNextAffordableStepOfTheChosenBuild) {
    EquipmentManager& em = holder({E::sword3}, 450);
    em.SetRecommendSet({"9", "49", "x", "50", "-1", "12"});
    EXPECT_EQ(em.recommend_set, (std::vector<E>{E::sword3, E::boots3_jump, E::blade3_critical}));
    // sword3 is held; boots3_jump (2100) is too dear, boots2 (900) too, boots1 (300) is offered.
    EXPECT_EQ(em.GetNextEquip(), E::boots1);
    em.unit->attribute.set(ATTR::Coin, 1000.0f);
    EXPECT_EQ(em.GetNextEquip(), E::boots2);
    em.unit->attribute.set(ATTR::Coin, 100.0f);
    EXPECT_EQ(em.GetNextEquip(), E::count);  // everything reachable is too dear

    // With six items a component is not offered, the build item itself is.
    EquipmentManager& full = holder({E::amulet1, E::hat1, E::ring1_g, E::ring1_r, E::ring1_y, E::shield1}, 450);
    full.SetRecommendSet({"46"});
    EXPECT_EQ(full.GetNextEquip(), E::count);
    full.unit->attribute.set(ATTR::Coin, 900.0f);
    EXPECT_EQ(full.GetNextEquip(), E::boots2);
}

TEST_F(EquipmentTest, BuyAndSellCommandsActOnTheHeroAtTheirPosition) {
    makeBattle();
    BattlePlayersInfo::Instance()->gameMode = GameMode::Moba;  // the mode with the shop
    EquipmentManager& em = holder({}, 1000);
    controller->ProcessInputCommand(16 + 100 * int(E::dagger1), 0);
    EXPECT_EQ(em.list_equipments, std::vector<E>{E::dagger1});
    EXPECT_FLOAT_EQ(coin(em), 600.0f);
    controller->ProcessInputCommand(17 + 100 * int(E::dagger1), 0);
    EXPECT_TRUE(em.list_equipments.empty());
    EXPECT_FLOAT_EQ(coin(em), 920.0f);
}

} // namespace
