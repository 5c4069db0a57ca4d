// The lane battle's equipment shop driven by widget path: the build page, the item lists, buying,
// selling and building items up through input codes, the refusals, the level page and the auto-buy
// button that follows the confirmed build.
#include "support/LaneBattleFixture.h"

#include "battle/ControllerSystem.h"
#include "battle_ui/ControllerInput.h"
#include "battle_ui/shop/Layer_MobaEquipment.h"
#include "fighters/EquipmentManager.h"
#include "platform/core/Camera.h"
#include "platform/core/Preferences.h"
#include "platform/ui/UiDriver.h"

#include <algorithm>
#include <string>

using platform::UiDriver;
using E = Equipment;

namespace {

// Plays the shop as a user would, from the build page to the item lists and the level page, inside
// a running lane battle. A tap on buy, sell or level up does not change the hero at once: it
// becomes an input code, and the hero's EquipmentManager or attributes change when a later input
// frame runs that code. The tests therefore step the battle until the result shows, and then
// compare coins, held items and widgets. Where a test just needs a starting state, it sets coins
// or calls Buy on the manager directly, which takes effect immediately.
const std::string shop = "Canvas/Layer_MobaEquipment";
const std::string builds = shop + "/root_recommend";
const std::string page = shop + "/root_Lv_Equip";
const std::string panel = page + "/root_select";

std::string name(E e) { return std::string(toString(e)); }

class ShopTest : public LaneBattleTest {
protected:
    // The lookup also finds the shop while it is hidden, so this can be called before Open. It
    // searches again on each call and keeps no pointer between steps.
    Layer_MobaEquipment& layer() {
        platform::SceneObject* o = UiDriver::find(shop);
        EXPECT_NE(o, nullptr);
        return *o->getComponent<Layer_MobaEquipment>();
    }
    EquipmentManager& items() { return *hero()->getComponent<EquipmentManager>(); }
    void setCoins(float c) { hero()->attribute.set(ATTR::Coin, c); }
    float coins() { return hero()->attribute.get(ATTR::Coin); }
    // Opens the shop past the build page, on the list of `tab`, laid out.
    void openItems(const char* tab = "btn_all_equip") {
        layer().Open();
        ASSERT_TRUE(UiDriver::click(builds + "/btn_free_submit"));
        layer().Open();
        ASSERT_TRUE(UiDriver::click(page + "/" + tab));
        step(1);
    }
    // The path depends on the item's tier: an item with lv 1 is found under root_l1equip, one with
    // lv 3 under root_l3equip. The item must be in the table, as the row is used without a check.
    static std::string icon(E e) {
        const HeroEquipment* row = EquipmentSingleton::Instance()->Find(e);
        return page + "/root_equip/lists/root_l" + std::to_string(row->lv) + "equip/" + name(e);
    }
    // Input frames until the hero's items hold `e` (or no longer do).
    bool untilHeld(E e, bool held = true) {
        return stepUntil([&] { return items().isHeld(e) == held; }, 40);
    }
};

TEST_F(ShopTest, TheShopIsMadeHiddenAndOpensOnTheThreeBuiltInBuilds) {
    EXPECT_NE(UiDriver::find(shop), nullptr);
    EXPECT_FALSE(UiDriver::isActive(shop));
    ASSERT_TRUE(shopui::OpenShop());
    EXPECT_TRUE(UiDriver::isActive(builds));
    EXPECT_FALSE(UiDriver::isActive(page));
    EXPECT_FALSE(UiDriver::isActive(builds + "/txt_noSet"));
    const char* titles[] = {"推荐1", "推荐2", "推荐3"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(UiDriver::text(builds + "/content/Bar_RecommendEquip_" + std::to_string(i) + "/title"), titles[i]);
    EXPECT_EQ(UiDriver::spriteName(builds + "/content/Bar_RecommendEquip_1/items/slot0/icon"), "moba_blade3_blood");
    // Rows count from zero, so a missing row 3 together with the three titles above proves that
    // there are exactly three.
    EXPECT_EQ(UiDriver::find(builds + "/content/Bar_RecommendEquip_3"), nullptr);

    // Confirm with no row taken: a tip, and the page stays.
    ASSERT_TRUE(UiDriver::click(builds + "/btn_confirm_submit"));
    EXPECT_EQ(UiDriver::text(shop + "/Bar_LobbyTips/Text"), "请先选择");
    EXPECT_TRUE(UiDriver::isActive(builds));
    EXPECT_TRUE(items().recommend_set.empty());
}

TEST_F(ShopTest, TheConfirmedBuildSteersTheAutoBuyButtonEveryTwoSeconds) {
    platform::SceneObject* canvas = UiDriver::find("Canvas");
    // The battle canvas gets its own auto-buy button here, built from its parts, so the test holds
    // the component and can read its dt and equip fields directly.
    platform::SceneObject* button = platform::SceneObject::create("AutoBuy", canvas->transform());
    button->addComponent<platform::RectTransform>()->anchoredPosition = {700.0f, -450.0f};
    button->addComponent<platform::Image>();
    button->addComponent<platform::Button>();
    auto* autoBuy = button->addComponent<Button_MobaAutoBuyEquipment>();
    button->transform().setAsFirstSibling();  // under the shop, which is hidden at the time of the tap

    layer().Open();
    ASSERT_TRUE(UiDriver::click(builds + "/content/Bar_RecommendEquip_1"));
    EXPECT_EQ(UiDriver::color(builds + "/content/Bar_RecommendEquip_1"), (platform::Color{0.0f, 0.58f, 1.0f, 0.6f}));
    ASSERT_TRUE(UiDriver::click(builds + "/btn_confirm_submit"));
    EXPECT_FALSE(UiDriver::isActive(shop)) << "a confirmed build closes the shop";
    // The second built-in build, in its stored order. The order matters below, because the
    // auto-buy button offers the first item first.
    EXPECT_EQ(items().recommend_set, (std::vector<E>{E::blade3_blood, E::boots3_dodgeDEF, E::gloves3_ice,
                                                     E::shield3_dmg, E::hammer3, E::shield3_en}));
    // The next opening shows the item list.
    layer().Open();
    EXPECT_TRUE(UiDriver::isActive(page + "/root_equip"));
    EXPECT_FALSE(UiDriver::isActive(builds));
    ASSERT_TRUE(UiDriver::click(shop + "/btn_back"));

    setCoins(0.0f);
    step(1);
    EXPECT_FALSE(button->getComponent<platform::Image>()->enabled()) << "the image is off at first";
    // A dt of zero marks a check that has just been made. Waiting for it ensures that the button
    // has looked at the coins and found nothing, rather than not having looked yet.
    ASSERT_TRUE(stepUntil([&] { return autoBuy->dt == 0.0f; }, 200));  // a check with nothing affordable
    EXPECT_EQ(autoBuy->equip, E::count);
    EXPECT_FALSE(button->getComponent<platform::Image>()->enabled());

    setCoins(100000.0f);
    // With this many coins every item of the build is affordable, so the order of the build alone
    // decides the offer: blade3_blood. E::count stands for no offer.
    ASSERT_TRUE(stepUntil([&] { return autoBuy->equip != E::count; }, 200));
    EXPECT_EQ(autoBuy->equip, E::blade3_blood);
    EXPECT_TRUE(button->getComponent<platform::Image>()->enabled());
    EXPECT_EQ(UiDriver::spriteName("Canvas/AutoBuy"), "moba_blade3_blood");

    // The tap writes code 16, a purchase, and the item number into the input slots and withdraws
    // the offer. The item itself arrives later, once the input frame has read the slots.
    ASSERT_TRUE(UiDriver::click("Canvas/AutoBuy"));
    const inputcode::InputSlots& slots = platform::Camera::main()->getComponent<ControllerInput>()->slots;
    EXPECT_EQ(slots.BackCode, 16);
    EXPECT_EQ(slots.FrontCode, static_cast<int>(E::blade3_blood));
    EXPECT_TRUE(quiet.contains("buy"));
    EXPECT_EQ(autoBuy->equip, E::count);
    EXPECT_FALSE(items().isHeld(E::blade3_blood)) << "the hero changes only when the input frame runs";
    EXPECT_TRUE(untilHeld(E::blade3_blood));
}

TEST_F(ShopTest, TheAutoBuyButtonHidesItselfOutsideTheLaneMode) {
    // The mode lives in a shared singleton and is put back at the end. No ASSERT stands between
    // the change and the restore, because it would leave the test early with the wrong mode set.
    BattlePlayersInfo::Instance()->gameMode = GameMode::Solo;
    platform::SceneObject* button = platform::SceneObject::create("AutoBuy", UiDriver::find("Canvas")->transform());
    button->addComponent<platform::RectTransform>();
    button->addComponent<platform::Image>();
    button->addComponent<platform::Button>();
    button->addComponent<Button_MobaAutoBuyEquipment>();
    step(1);
    EXPECT_FALSE(button->isActive());
    BattlePlayersInfo::Instance()->gameMode = GameMode::Moba;
}

TEST_F(ShopTest, TheListsShowEachKindByTierAndAPurchaseArrivesThroughTheInputFrame) {
    openItems("btn_move_equip");
    const EquipmentSingleton& table = *EquipmentSingleton::Instance();
    int moves = 0;
    // Finding each movement item covers one direction. The child count over the three tiers covers
    // the other: if it equals the number of movement items, no item of another kind is listed.
    for (const auto& [e, row] : table.dic_equipments) {
        if (row.type != EquipmentType::move) continue;
        ++moves;
        EXPECT_NE(UiDriver::find(icon(e)), nullptr) << name(e);
        EXPECT_EQ(UiDriver::spriteName(icon(e)), "moba_" + name(e));
        EXPECT_EQ(UiDriver::text(icon(e) + "/name"), row.lang_name);
    }
    std::size_t shown = 0;
    for (int t = 1; t <= 3; ++t)
        shown += UiDriver::find(page + "/root_equip/lists/root_l" + std::to_string(t) + "equip")->transform().childCount();
    EXPECT_EQ(shown, static_cast<std::size_t>(moves));
    EXPECT_EQ(UiDriver::color(page + "/btn_move_equip"), (platform::Color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_NE(UiDriver::color(page + "/btn_all_equip"), (platform::Color{1.0f, 1.0f, 1.0f, 1.0f}));

    const E boots = E::boots1;
    const int price = table.Find(boots)->cost;
    // Five coins above the price, so the balance after the purchase must be exactly 5. A double
    // charge or a wrong price would show.
    setCoins(static_cast<float>(price) + 5.0f);
    ASSERT_TRUE(UiDriver::click(icon(boots)));
    EXPECT_TRUE(UiDriver::isActive(panel));
    EXPECT_EQ(UiDriver::spriteName(panel + "/img_selectEquip"), "moba_boots1");
    EXPECT_EQ(UiDriver::text(panel + "/txt_need"), "所需 " + std::to_string(price));
    EXPECT_NE(UiDriver::text(panel + "/txt_equipInfo")->find("售价  " + std::to_string(price)), std::string::npos);
    EXPECT_TRUE(UiDriver::isActive(panel + "/btn_buy"));
    EXPECT_FALSE(UiDriver::isActive(panel + "/btn_sell"));

    ASSERT_TRUE(UiDriver::click(panel + "/btn_buy"));
    // Still not held right after the tap, as the purchase is just a code at this point. The coins
    // are read after the item has arrived.
    EXPECT_FALSE(items().isHeld(boots));
    ASSERT_TRUE(untilHeld(boots));
    EXPECT_FLOAT_EQ(coins(), 5.0f);
    EXPECT_NE(UiDriver::find(page + "/root_myequip/boots1"), nullptr) << "the owned row is redrawn";
}

TEST_F(ShopTest, HeldComponentsAreTickedAndLowerThePriceAndBuildUpIntoTheItem) {
    // The first item of the table with two different components, neither with components of its own.
    const EquipmentSingleton& table = *EquipmentSingleton::Instance();
    // The item is searched for in the table instead of being named, so the test follows changes to
    // the recipes. The two components must differ because their ticks are looked up by name, and
    // two equal names would lead to the same widget.
    E target = E::count;
    for (const auto& [e, row] : table.dic_equipments) {
        const auto& parts = row.req_equipments;
        if (parts.size() == 2 && parts[0] != parts[1] && table.Find(parts[0])->lv == 1 && table.Find(parts[1])->lv == 1) {
            target = e;
            break;
        }
    }
    ASSERT_NE(target, E::count);
    const HeroEquipment& row = *table.Find(target);
    const E a = row.req_equipments[0], b = row.req_equipments[1];
    setCoins(100000.0f);
    // Bought through the manager, without an input code, so both are held at once. The balance is
    // noted afterwards and already has their prices taken off.
    ASSERT_TRUE(items().Buy(a));
    ASSERT_TRUE(items().Buy(b));
    const float before = coins();

    openItems("btn_all_equip");
    platform::SceneObject* lists = UiDriver::find(page + "/root_equip/lists");
    EXPECT_GE(lists->getComponent<platform::RectTransform>()->sizeDelta.y, 140.0f);
    platform::ScrollRect* scroll = UiDriver::find(page + "/root_equip")->getComponent<platform::ScrollRect>();
    // Scroll until the icon is clickable.
    bool clicked = false;
    // A tap fails while the icon lies outside the visible part of the list, so the position moves
    // from 1 towards 0 in steps of 0.1 until one lands.
    for (float y = 1.0f; y >= 0.0f && !clicked; y -= 0.1f) {
        scroll->setNormalizedPosition({0.0f, y});
        clicked = UiDriver::click(icon(target));
    }
    ASSERT_TRUE(clicked);
    // Held components count towards the price in full. An item of 1000 with components of 300 and
    // 200 would ask for 500, and that is also what the coins must drop by.
    const int expected = row.cost - table.Find(a)->cost - table.Find(b)->cost;
    EXPECT_EQ(UiDriver::text(panel + "/txt_need"), "所需 " + std::to_string(expected));
    EXPECT_TRUE(UiDriver::isActive(panel + "/root_requires/" + name(a) + "/check"));
    EXPECT_TRUE(UiDriver::isActive(panel + "/root_requires/" + name(b) + "/check"));

    // Tapping a component walks down the recipe: it is selected with its own (empty) components.
    ASSERT_TRUE(UiDriver::click(panel + "/root_requires/" + name(a)));
    EXPECT_EQ(layer().selectEquip, a);
    EXPECT_EQ(UiDriver::find(panel + "/root_requires")->transform().childCount(), 0u);
    // The tap above left the component selected, and buy acts on the selection. Without going back
    // to the target, the next tap would buy the component again.
    layer().SelectItem(target);

    ASSERT_TRUE(UiDriver::click(panel + "/btn_buy"));
    ASSERT_TRUE(untilHeld(target));
    EXPECT_EQ(items().list_equipments, std::vector<E>{target}) << "the components were used up";
    EXPECT_FLOAT_EQ(coins(), before - static_cast<float>(expected));
}

TEST_F(ShopTest, SellingAnOwnedItemHidesTheSellButtonAndTheSelection) {
    setCoins(100000.0f);
    ASSERT_TRUE(items().Buy(E::sword3));
    openItems();
    const float before = coins();
    // An item tapped in the owned row is opened for sale, so price, recipe and buy button are
    // hidden. The same panel shows the buy side when the tap comes from the lists.
    ASSERT_TRUE(UiDriver::click(page + "/root_myequip/sword3"));
    EXPECT_EQ(layer().selectEquip, E::sword3);
    EXPECT_TRUE(UiDriver::isActive(panel + "/btn_sell"));
    EXPECT_FALSE(UiDriver::isActive(panel + "/btn_buy"));
    EXPECT_FALSE(UiDriver::isActive(panel + "/txt_need"));
    EXPECT_FALSE(UiDriver::isActive(panel + "/root_requires"));

    ASSERT_TRUE(UiDriver::click(panel + "/btn_sell"));
    // Waits for the item to be gone, the reverse of the usual call. The sale price is not fixed
    // here; it is enough that the coins have grown.
    ASSERT_TRUE(untilHeld(E::sword3, false));
    EXPECT_GT(coins(), before);
    EXPECT_FALSE(UiDriver::isActive(panel));
    EXPECT_FALSE(UiDriver::isActive(panel + "/btn_sell"));
    // The selection and its recipe icons must go with the item, or the panel would still offer an
    // item the hero no longer has.
    EXPECT_EQ(UiDriver::find(panel + "/root_requires")->transform().childCount(), 0u);
    EXPECT_EQ(UiDriver::find(page + "/root_myequip")->transform().childCount(), 0u);
}

TEST_F(ShopTest, WhatCannotBeBoughtIsRefusedAndLeavesTheScreenAsItWas) {
    openItems("btn_move_equip");
    const int price = EquipmentSingleton::Instance()->Find(E::boots1)->cost;

    // Too few coins.
    setCoins(static_cast<float>(price) - 1.0f);
    ASSERT_TRUE(UiDriver::click(icon(E::boots1)));
    ASSERT_TRUE(UiDriver::click(panel + "/btn_buy"));
    EXPECT_FALSE(untilHeld(E::boots1));
    EXPECT_FLOAT_EQ(coins(), static_cast<float>(price) - 1.0f);
    EXPECT_TRUE(UiDriver::isActive(panel + "/btn_buy"));
    EXPECT_EQ(UiDriver::find(page + "/root_myequip")->transform().childCount(), 0u);

    // Six items held, none a component of the new one.
    setCoins(100000.0f);
    // The same item may be held several times, so six daggers fill the slots. Coins are plentiful
    // now, which leaves the lack of room as the reason for the refusal; boots1 is still selected
    // from the first part.
    for (E e : {E::dagger1, E::dagger1, E::dagger1, E::dagger1, E::dagger1, E::dagger1}) ASSERT_TRUE(items().Buy(e));
    ASSERT_TRUE(UiDriver::click(panel + "/btn_buy"));
    EXPECT_FALSE(untilHeld(E::boots1));
    EXPECT_EQ(items().list_equipments.size(), 6u);
}

TEST_F(ShopTest, PurchaseCodesAreBoundedAndRefusedOutsideTheLaneModeAlike) {
    ControllerSystem* cs = ControllerSystem::Find();
    ASSERT_NE(cs, nullptr);
    setCoins(100000.0f);
    struct Case {
        const char* what;
        int code;
    };
    // Item numbers run from 0 to 49, so 50 is the first one outside. The codes are handed to the
    // command function directly, and the result can be checked on the next line without stepping.
    const Case refused[] = {
        {"an item number past the table", inputcode::encode(16, 50)},
        {"a sale past the table", inputcode::encode(17, 200)},
        {"the largest argument", inputcode::encode(16, 361)},
    };
    for (const Case& c : refused) {
        // Emptied for each case, so that a log line counts for the code just run and not for an
        // earlier one.
        quiet.clear();
        ProcessInputCommand(c.code, 0, *cs);
        EXPECT_TRUE(items().list_equipments.empty()) << c.what;
        EXPECT_FALSE(quiet.lines().empty()) << c.what << ": logged";
    }
    // Shows that the route works at all. Without a code that succeeds, the refusals above would
    // also pass if no code had any effect.
    ProcessInputCommand(inputcode::encode(16, static_cast<int>(E::dagger1)), 0, *cs);
    EXPECT_TRUE(items().isHeld(E::dagger1)) << "a sound code buys";

    BattlePlayersInfo::Instance()->gameMode = GameMode::Solo;
    quiet.clear();
    // Both codes would succeed in the lane mode: the coins are there and dagger1 is held. The
    // unchanged list and the two messages therefore come from the mode alone.
    ProcessInputCommand(inputcode::encode(16, static_cast<int>(E::axe1)), 0, *cs);
    ProcessInputCommand(inputcode::encode(17, static_cast<int>(E::dagger1)), 0, *cs);
    EXPECT_EQ(items().list_equipments, std::vector<E>{E::dagger1});
    EXPECT_TRUE(quiet.contains("purchase refused: this mode has no equipment shop"));
    EXPECT_TRUE(quiet.contains("sale refused: this mode has no equipment shop"));
    BattlePlayersInfo::Instance()->gameMode = GameMode::Moba;
}

TEST_F(ShopTest, TheLevelPageShowsEachLevelAndWritesTheLevelUp) {
    openItems();
    ASSERT_TRUE(UiDriver::click(page + "/btn_lv_info"));
    EXPECT_FALSE(UiDriver::isActive(page + "/root_equip"));
    EXPECT_TRUE(UiDriver::isActive(page + "/root_lv"));
    hero()->attribute.set(ATTR::moba_lv_b, 2.0f);
    hero()->attribute.set(ATTR::moba_lv_rest, 1.0f);
    // The page reads the attributes as it updates, so the values set above show after stepping.
    // Level 2 of 3 fills the circle to two thirds and reads 20%, ten per level; a level of zero
    // gives an empty text.
    step(2);
    const std::string lv = page + "/root_lv/";
    EXPECT_NEAR(*UiDriver::fillAmount(lv + "lv_btn_b/circle"), 2.0f / 3.0f, 1e-6f);
    EXPECT_EQ(UiDriver::text(lv + "lv_btn_b/info"), "伤害 +20%");
    EXPECT_EQ(UiDriver::text(lv + "lv_btn_a/info"), "");
    EXPECT_TRUE(UiDriver::isActive(page + "/lvPoint"));
    EXPECT_EQ(UiDriver::text(page + "/txt_lv_rest"), "1");

    ASSERT_TRUE(UiDriver::click(lv + "lv_btn_d/btn"));
    // The level, too, goes up through the input frame. One more step redraws the page, and since
    // the single free point is spent, the point marker goes out.
    ASSERT_TRUE(stepUntil([&] { return hero()->attribute.get(ATTR::moba_lv_d) == 1.0f; }, 40));
    step(1);
    EXPECT_EQ(UiDriver::text(lv + "lv_btn_d/info"), "冷却 -10%");
    EXPECT_FALSE(UiDriver::isActive(page + "/lvPoint"));

    const struct {
        ATTR key;
        float level;
        const char* text;
    } texts[] = {{ATTR::moba_lv_u, 3.0f, "伤害 +30%"}, {ATTR::moba_lv_g, 1.0f, "消耗 -10%"},
                 {ATTR::moba_lv_a, 0.0f, ""}, {ATTR::Coin, 2.0f, ""}};
    // The sign and the word depend on the key, the number on the level: 3 gives +30% for damage, 1
    // gives -10% for cost. Level zero, or a key that is not a level, gives an empty text.
    for (const auto& t : texts) EXPECT_EQ(Item_LvBtn::InfoText(t.key, t.level), t.text);
}

TEST_F(ShopTest, StoredBuildsAreListedAndADamagedOneIsLeftOutWithOneLogLine) {
    layer().Open();
    ASSERT_TRUE(UiDriver::click(builds + "/btn_custom_general"));
    EXPECT_TRUE(UiDriver::isActive(builds + "/txt_noSet"));
    ASSERT_TRUE(UiDriver::click(builds + "/btn_custom_hero"));
    EXPECT_TRUE(UiDriver::isActive(builds + "/txt_noSet"));

    platform::Preferences::setString("CustomSet_General_0", "A,47,5,24,36,42,39");
    platform::Preferences::setString("CustomSet_General_1", "B,47,5,24,99,42,39");  // no item 99
    platform::Preferences::setString("CustomSet_General_2", "C,47,5");
    platform::Preferences::setString("CustomSet_SwordMaster_0", "Mine,10,11,12,13,14,15");
    quiet.clear();
    // Tapping the tab that was shown empty before reads the keys again, so builds stored while the
    // shop is open appear. Of the three texts only the first is valid: the second has an item past
    // the table, the third too few parts.
    ASSERT_TRUE(UiDriver::click(builds + "/btn_custom_general"));
    EXPECT_FALSE(UiDriver::isActive(builds + "/txt_noSet"));
    EXPECT_EQ(UiDriver::text(builds + "/content/Bar_RecommendEquip_0/title"), "A");
    EXPECT_EQ(UiDriver::find(builds + "/content")->transform().childCount(), 1u);
    const auto lines = quiet.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
                  return l.find("CustomSet_General_1") != std::string::npos;
              }), 1);
    EXPECT_TRUE(quiet.contains("CustomSet_General_2"));

    // Selects a general build, then changes to the hero tab and confirms. The refusal shows that
    // the earlier choice is not carried over to whatever stands in row 0 of the new list.
    ASSERT_TRUE(UiDriver::click(builds + "/content/Bar_RecommendEquip_0"));
    ASSERT_TRUE(UiDriver::click(builds + "/btn_custom_hero"));
    EXPECT_EQ(UiDriver::text(builds + "/content/Bar_RecommendEquip_0/title"), "Mine");
    ASSERT_TRUE(UiDriver::click(builds + "/btn_confirm_submit"));
    EXPECT_EQ(UiDriver::text(shop + "/Bar_LobbyTips/Text"), "请先选择") << "a tab change drops the selection";
    ASSERT_TRUE(UiDriver::click(builds + "/content/Bar_RecommendEquip_0"));
    ASSERT_TRUE(UiDriver::click(builds + "/btn_confirm_submit"));
    EXPECT_EQ(items().recommend_set.size(), 6u);
    // The stored list starts with 10, the number of blade3_blood, so the confirmed build is the
    // hero's own and kept its order.
    EXPECT_EQ(items().recommend_set.front(), E::blade3_blood);
}

} // namespace
