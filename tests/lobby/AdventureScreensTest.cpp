// The adventure team editor, the equipment assignment, the combo reward and the element screens
// made from their templates: what each keeps in the player's preferences, and the refusals.
#include "framework/core/UiFixture.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/ComboRewardSingleton.h"
#include "framework/data/HeroStrength.h"
#include "framework/data/PlayerInfo.h"
#include "lobby/Layer_ComboReward.h"
#include "lobby/Layer_EditTeam.h"
#include "lobby/Layer_Element.h"
#include "lobby/Layer_SelectADEquip.h"

using namespace platform;

// Opens lobby screens under the fixture's canvas and drives them through their buttons, then
// compares labels, tips, stored preferences and the singletons' data. SetUp recruits Boxer and
// Spear alone, which leaves SwordMaster, the hero with value 0, as the unrecruited case. A test
// writes its preferences before calling open, because the screen reads them as it comes up. Rows
// are found by the enum value they carry, not by position, unless the order itself is being
// checked. The singletons outlive a screen, so the steps inside a test build on each other.
class AdventureScreensTest : public UiTestWithPrefabs {
protected:
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        ASSERT_TRUE(loadBundle("res/texts"));
        ASSERT_TRUE(loadBundle("res/textures"));
        PlayerInfo::Instance()->UID = 4242;
        ComboRewardSingleton::Instance()->LoadCSV();
        HeroStrength& hs = *HeroStrength::Instance();
        // The singleton may hold stars from an earlier test, so they are cleared before two heroes
        // are recruited. A star count of 0 means not recruited.
        hs.arr_hero_stars.fill(0);
        for (UnitName un : {UnitName::Boxer, UnitName::Spear}) hs.arr_hero_stars[static_cast<std::size_t>(un)] = 1;
    }
    SceneObject* open(const char* name) {
        SceneObject* s = AssetBundleLoader::Instance()->GetPrefab(name, &canvas->transform(), false);
        // EXPECT rather than ASSERT, because the fatal form can only be used in functions
        // returning void.
        EXPECT_NE(s, nullptr);
        // One frame runs before the caller looks at the screen.
        frame();
        return s;
    }
    // The text of the newest tip under `parent`.
    static std::string lastTip(const std::string& parent) {
        // Later siblings overwrite earlier ones, so the last tip bar wins while older ones are
        // still on show. Without a tip the text stays empty.
        std::string text;
        Transform& t = UiDriver::find(parent)->transform();
        for (std::size_t i = 0; i < t.childCount(); ++i)
            if (t.child(i)->sceneObject().name() == "Bar_LobbyTips")
                if (Transform* label = t.child(i)->find("Text")) text = label->sceneObject().getComponent<Text>()->text();
        return text;
    }
    // Finds the row whose `field` equals `key`, for any row component type. Rows already marked
    // for destruction are passed over, since a rebuilt list can still hold them beside their
    // replacements. Gives null when nothing matches.
    template <class Row, class Key>
    static Row* row(const std::string& content, Key key, Key Row::*field) {
        Transform& t = UiDriver::find(content)->transform();
        for (std::size_t i = 0; i < t.childCount(); ++i)
            if (auto* r = t.child(i)->sceneObject().getComponent<Row>(); r && r->*field == key && !t.child(i)->sceneObject().isBeingDestroyed())
                return r;
        return nullptr;
    }
    // Fires the row's button handler directly, without a pointer position, so a row scrolled out
    // of view can be pressed too. A missing row fails the test, but the ASSERT leaves only this
    // helper and the calling test goes on.
    template <class Row, class Key>
    static void click(const std::string& content, Key key, Key Row::*field) {
        Row* r = row<Row>(content, key, field);
        ASSERT_NE(r, nullptr);
        r->template getComponent<Button>()->onClick.invoke();
    }
    static std::string pref(PlayerPrefsType t, const char* fallback) { return PlayerPrefsManager::GetString(t, fallback); }
};

TEST_F(AdventureScreensTest, TheTeamEditorFillsSwapsAndEmptiesSlotsAndStoresTheTeam) {
    const std::string screen = "Canvas/Layer_EditTeam", list = screen + "/sv_hero/content";
    PlayerPrefsManager::SetString(PlayerPrefsType::adventure_heroes, "0");
    SceneObject* s = open("Layer_EditTeam");
    auto* editor = s->getComponent<Layer_EditTeam>();
    // Reads the team anew on each call, so every check sees the state after the latest click.
    const auto team = [] { return BattlePlayersInfo::Instance()->ad_heroes; };
    const auto pick = [&](UnitName un) { click<Button_AD_Hero>(list, un, &Button_AD_Hero::hero); };
    EXPECT_EQ(UiDriver::text(screen + "/title"), "请选择0号位的英雄。");
    // The outline marks the slot being edited, which is the first one when the screen opens.
    EXPECT_TRUE(editor->root_head_1->getComponent<Outline>()->enabled());
    EXPECT_FALSE(editor->root_head_2->getComponent<Outline>()->enabled());
    EXPECT_TRUE(UiDriver::find(list)->transform().child(0)->sceneObject().name() == "Button_AD_Remove");

    // The default team: SwordMaster (not recruited) alone. SwordMaster for slot 1 is a swap with an
    // empty slot.
    ASSERT_TRUE(UiDriver::click(screen + "/root_head_2"));
    EXPECT_EQ(UiDriver::text(screen + "/title"), "请选择1号位的英雄。");
    pick(UnitName::SwordMaster);
    // The star check comes before the check for a hero already in the team: SwordMaster is in the
    // team, yet the refusal is about recruiting. With a star given below, the same click gets the
    // other refusal.
    EXPECT_EQ(lastTip(screen), "未招募该英雄。");
    HeroStrength::Instance()->arr_hero_stars[0] = 1;
    pick(UnitName::SwordMaster);
    EXPECT_EQ(lastTip(screen), "已选择该英雄。");
    EXPECT_EQ(team(), std::vector<UnitName>{UnitName::SwordMaster});

    // A new hero for the third slot of a one-member team lands in the second.
    ASSERT_TRUE(UiDriver::click(screen + "/root_head_3"));
    pick(UnitName::Boxer);
    EXPECT_EQ(team(), (std::vector<UnitName>{UnitName::SwordMaster, UnitName::Boxer}));
    // The stored text lists the enum values in slot order: SwordMaster is 0 and Boxer is 3.
    EXPECT_EQ(pref(PlayerPrefsType::adventure_heroes, ""), "0,3");
    // The portrait follows the team's real order, so it hangs under the second head although the
    // third was clicked.
    EXPECT_EQ(UiDriver::find(screen + "/root_head_2/root")->transform().childCount(), 1u);
    EXPECT_EQ(UiDriver::find(screen + "/root_head_3/root")->transform().childCount(), 0u);

    // Removing while the third slot is edited takes the last member.
    UiDriver::find(list)->transform().child(0)->sceneObject().getComponent<Button>()->onClick.invoke();
    // The edited slot has index 2 but the team has two members, so the last one, Boxer, goes. The
    // next press meets the lower limit of one member and changes nothing.
    EXPECT_EQ(team(), std::vector<UnitName>{UnitName::SwordMaster});
    UiDriver::find(list)->transform().child(0)->sceneObject().getComponent<Button>()->onClick.invoke();
    EXPECT_EQ(lastTip(screen), "至少一个英雄。");

    // A full team: picking the third member for the first slot swaps them.
    ASSERT_TRUE(UiDriver::click(screen + "/root_head_2"));
    pick(UnitName::Boxer);
    ASSERT_TRUE(UiDriver::click(screen + "/root_head_3"));
    pick(UnitName::Spear);
    ASSERT_TRUE(UiDriver::click(screen + "/root_head_1"));
    pick(UnitName::Spear);
    // Before the click the team was 0, 3, 10 with Spear last. Slots 0 and 2 trade places and Boxer
    // stays in the middle, giving 10, 3, 0.
    EXPECT_EQ(team(), (std::vector<UnitName>{UnitName::Spear, UnitName::Boxer, UnitName::SwordMaster}));
    EXPECT_EQ(pref(PlayerPrefsType::adventure_heroes, ""), "10,3,0");
    // Spear now stands in the edited slot itself, so there is nothing to swap and the pick is
    // refused.
    pick(UnitName::Spear);
    EXPECT_EQ(lastTip(screen), "已选择该英雄。");

    // Reopened, the editor reads the stored team again.
    PlayerPrefsManager::SetString(PlayerPrefsType::adventure_heroes, "3");
    // Switching the object off and on makes the screen load the preference again; the value
    // written just above replaces the team held in memory.
    s->setActive(false);
    s->setActive(true);
    EXPECT_EQ(team(), std::vector<UnitName>{UnitName::Boxer});
}

TEST_F(AdventureScreensTest, ItemsGoToTheShownHeroOneCarrierEachAndOnlyToRecruitedHeroes) {
    HeroStrength& hs = *HeroStrength::Instance();
    // A star count above 0 makes an item obtained. amulet1 is obtained but carried by nobody, for
    // the defence list at the end.
    for (Equipment eq : {Equipment::dagger1, Equipment::sword2, Equipment::blade2, Equipment::amulet1})
        hs.arr_equipment_stars[static_cast<std::size_t>(eq)] = 1;
    // Boxer (3) carries dagger1 and sword2, Spear (10) blade2; axe1 (13) has no star, so nobody.
    std::vector<std::string> owners(50, "-1");
    owners[0] = owners[1] = "3";
    owners[2] = "10";
    owners[13] = "3";
    std::string text;
    // Joins the fifty owners with commas, leaving out the comma before the first.
    for (const std::string& o : owners) text += (text.empty() ? "" : ",") + o;
    PlayerPrefsManager::SetString(PlayerPrefsType::ad_equip_owner, text);

    const std::string screen = "Canvas/Layer_SelectADEquip", heroes = screen + "/sv_ad_hero/content";
    const std::string items = screen + "/layer_showEq/sv_ad_equipment/content";
    open("Layer_SelectADEquip");
    // The stored text names Boxer for axe1, but an item without a star has no owner.
    // UnitName::count stands for nobody.
    EXPECT_EQ(hs.GetEquipOwner(Equipment::axe1), UnitName::count);
    // SwordMaster, shown first, is not recruited: its slots stay closed.
    EXPECT_EQ(lastTip(screen), "未招募英雄。");
    ASSERT_TRUE(UiDriver::click(screen + "/panel/btn_attack_1"));
    // The click reaches the button, yet the item list stays shut while the shown hero is not
    // recruited.
    EXPECT_FALSE(UiDriver::isActive(screen + "/layer_showEq"));
    click<Button_AD_Hero>(heroes, UnitName::Hunter, &Button_AD_Hero::hero);
    EXPECT_EQ(lastTip(screen), "未招募英雄。");
    // A refused hero does not become the shown one, so the selection is still the hero from the
    // opening.
    EXPECT_EQ(UiDriver::find(screen)->getComponent<Layer_SelectADEquip>()->selectHero, UnitName::SwordMaster);

    click<Button_AD_Hero>(heroes, UnitName::Boxer, &Button_AD_Hero::hero);
    // Looks the slot up by name on each call, so the item read is the current one.
    const auto slot = [&](const char* name) { return UiDriver::find(screen + "/panel/" + name)->getComponent<Button_AD_Select_Equip>(); };
    EXPECT_EQ(slot("btn_attack_1")->equip, Equipment::dagger1);
    EXPECT_EQ(slot("btn_attack_2")->equip, Equipment::sword2);
    // Boxer's attack items fill the slots from the first on, in the order of their enum values;
    // Equipment::count marks the slot left over, which shows its text instead of an icon.
    EXPECT_EQ(slot("btn_attack_3")->equip, Equipment::count);
    EXPECT_TRUE(UiDriver::isActive(screen + "/panel/btn_attack_3/txt"));
    EXPECT_EQ(UiDriver::spriteName(screen + "/panel/btn_attack_1/img_eq"), "moba_dagger1");

    // The third slot lists the remove row, then attack items, obtained ones first.
    ASSERT_TRUE(UiDriver::click(screen + "/panel/btn_attack_3"));
    ASSERT_TRUE(UiDriver::isActive(screen + "/layer_showEq"));
    Transform& list = UiDriver::find(items)->transform();
    // One remove row and 22 attack items. The obtained dagger1, sword2 and blade2 take rows 1 to
    // 3, so row 4 is the first item not obtained. amulet1 is obtained too but belongs to the
    // defence list.
    ASSERT_EQ(list.childCount(), 23u);
    EXPECT_EQ(list.child(0)->sceneObject().name(), "Button_AD_Remove");
    EXPECT_EQ(list.child(3)->sceneObject().getComponent<Button_AD_Equipment>()->equip, Equipment::blade2);
    EXPECT_EQ(list.child(4)->sceneObject().getComponent<Button_AD_Equipment>()->equip, Equipment::sickle1);

    click<Button_AD_Equipment>(items, Equipment::dagger1, &Button_AD_Equipment::equip);
    EXPECT_EQ(lastTip(screen), "已装备此物品。");
    click<Button_AD_Equipment>(items, Equipment::axe1, &Button_AD_Equipment::equip);
    EXPECT_EQ(lastTip(screen), "未获得装备。");
    // Spear carries blade2, so the click only asks; the owner changes once the box is confirmed.
    click<Button_AD_Equipment>(items, Equipment::blade2, &Button_AD_Equipment::equip);
    ASSERT_TRUE(UiDriver::isActive("Canvas/MessageBoxTwoButton"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "该装备目前属于其他英雄，是否转交?");
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/confirm/Text"), "确认");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    EXPECT_EQ(hs.GetEquipOwner(Equipment::blade2), UnitName::Boxer);
    EXPECT_EQ(slot("btn_attack_3")->equip, Equipment::blade2);
    EXPECT_TRUE(UiDriver::isActive(screen + "/panel/btn_attack_3/img_selected"));
    // Items 0, 1 and 2 are now Boxer's, blade2 having moved from 10 to 3, and item 3 still has
    // nobody. The whole text is printed if the check fails.
    EXPECT_TRUE(pref(PlayerPrefsType::ad_equip_owner, "").starts_with("3,3,3,-1")) << pref(PlayerPrefsType::ad_equip_owner, "");

    // Replacing: the slot's item goes back to nobody.
    click<Button_AD_Equipment>(items, Equipment::sickle1, &Button_AD_Equipment::equip);
    EXPECT_EQ(lastTip(screen), "未获得装备。");
    // With stars and no carrier the item is taken at once, without the question asked for blade2.
    hs.arr_equipment_stars[static_cast<std::size_t>(Equipment::sickle1)] = 2;
    click<Button_AD_Equipment>(items, Equipment::sickle1, &Button_AD_Equipment::equip);
    // A slot holds one item, so sickle1 coming in releases blade2. It does not go back to Spear,
    // its earlier carrier.
    EXPECT_EQ(hs.GetEquipOwner(Equipment::blade2), UnitName::count);
    EXPECT_EQ(hs.GetEquipOwner(Equipment::sickle1), UnitName::Boxer);

    // The remove row empties the slot once; an empty defence slot has nothing to remove.
    list.child(0)->sceneObject().getComponent<Button>()->onClick.invoke();
    EXPECT_EQ(hs.GetEquipOwner(Equipment::sickle1), UnitName::count);
    EXPECT_EQ(slot("btn_attack_3")->equip, Equipment::count);
    ASSERT_TRUE(UiDriver::click(screen + "/panel/btn_defend_1"));
    // The mark moves with the clicked slot, and the item list is refilled for defence.
    EXPECT_FALSE(UiDriver::isActive(screen + "/panel/btn_attack_3/img_selected"));
    UiDriver::find(items)->transform().child(0)->sceneObject().getComponent<Button>()->onClick.invoke();
    EXPECT_EQ(lastTip(screen), "已经移除。");
    // amulet1 follows the remove row as the obtained defence item.
    EXPECT_EQ(UiDriver::find(items)->transform().child(1)->sceneObject().getComponent<Button_AD_Equipment>()->equip, Equipment::amulet1);
}

TEST_F(AdventureScreensTest, ComboRewardsEquipUpToThreeAndReplaceOne) {
    const std::string screen = "Canvas/Layer_ComboReward", list = screen + "/sv_ad_combo_reward/content";
    PlayerPrefsManager::SetString(PlayerPrefsType::ad_combo_reward, "0,4,11");  // hp1, dmg2, spd3
    open("Layer_ComboReward");
    // Reads the check mark of the main list's row, which has to exist, as the result of `row` is
    // used without a null test.
    const auto checked = [&](AD_Combo_Reward cr) {
        return row<Button_AD_Combo_Reward>(list, cr, &Button_AD_Combo_Reward::reward)->img_check->sceneObject().isActive();
    };
    const auto equipLabel = [&] { return *UiDriver::text(screen + "/panel/btn_equip/Text"); };
    ASSERT_EQ(UiDriver::find(list)->transform().childCount(), 12u);
    EXPECT_TRUE(checked(AD_Combo_Reward::dmg2));
    EXPECT_FALSE(checked(AD_Combo_Reward::def1));
    EXPECT_EQ(equipLabel(), "移除") << "hp1 is shown first and is equipped";
    // The pointer is used again after the row is clicked, which relies on a selection leaving the
    // list's rows in place.
    Button_AD_Combo_Reward* def1 = row<Button_AD_Combo_Reward>(list, AD_Combo_Reward::def1, &Button_AD_Combo_Reward::reward);
    EXPECT_EQ(def1->txt_combo->text(), std::to_string(ComboRewardSingleton::Instance()->dic_reward.at(AD_Combo_Reward::def1).req));
    EXPECT_EQ(def1->txt_lv->text(), "1");

    click<Button_AD_Combo_Reward>(list, AD_Combo_Reward::def1, &Button_AD_Combo_Reward::reward);
    // The button's label depends on the selected reward: remove for an equipped one, equip for the
    // others.
    EXPECT_EQ(equipLabel(), "装备");
    EXPECT_TRUE(def1->img_light->sceneObject().isActive());
    ASSERT_TRUE(UiDriver::click(screen + "/panel/btn_equip"));
    // Three rewards are already held, so the button opens the choice of what to give up instead of
    // adding a fourth. The grid offers exactly those three.
    ASSERT_TRUE(UiDriver::isActive(screen + "/layer_replace"));
    const std::string grid = screen + "/layer_replace/panel/grid_replace";
    ASSERT_EQ(UiDriver::find(grid)->transform().childCount(), 3u);
    click<Button_AD_Combo_Reward>(grid, AD_Combo_Reward::dmg2, &Button_AD_Combo_Reward::reward);
    EXPECT_EQ(BattlePlayersInfo::Instance()->ad_combo_rewards,
              (std::vector<AD_Combo_Reward>{AD_Combo_Reward::hp1, AD_Combo_Reward::spd3, AD_Combo_Reward::def1}));
    // The replaced reward is taken out and the new one goes to the end, not into the gap: 0, 4, 11
    // loses 4 and gains 6, giving 0, 11, 6.
    EXPECT_EQ(pref(PlayerPrefsType::ad_combo_reward, "?"), "0,11,6");
    EXPECT_FALSE(checked(AD_Combo_Reward::dmg2));
    EXPECT_TRUE(checked(AD_Combo_Reward::def1));
    EXPECT_EQ(equipLabel(), "移除");
    EXPECT_FALSE(UiDriver::isActive(screen + "/layer_replace"));

    // Removing every one stores the empty text; equipping into the empty list stores one value.
    for (AD_Combo_Reward cr : {AD_Combo_Reward::def1, AD_Combo_Reward::hp1, AD_Combo_Reward::spd3}) {
        // The button acts on the selected reward, so each one is selected before it is removed.
        click<Button_AD_Combo_Reward>(list, cr, &Button_AD_Combo_Reward::reward);
        ASSERT_TRUE(UiDriver::click(screen + "/panel/btn_equip"));
        EXPECT_FALSE(checked(cr));
        EXPECT_EQ(equipLabel(), "装备");
    }
    // The fallback "?" tells a stored empty text from a preference that was not stored at all.
    EXPECT_EQ(pref(PlayerPrefsType::ad_combo_reward, "?"), "");
    click<Button_AD_Combo_Reward>(list, AD_Combo_Reward::dmg1, &Button_AD_Combo_Reward::reward);
    ASSERT_TRUE(UiDriver::click(screen + "/panel/btn_equip"));
    // A single value is stored without a leading comma, and no replacement is asked for.
    EXPECT_EQ(pref(PlayerPrefsType::ad_combo_reward, "?"), "3");
}

TEST_F(AdventureScreensTest, ElementRowsShowTheirIconLevelAndOwnerAndTheHeroPanelOpensOnTheFirstHero) {
    const std::string screen = "Canvas/Layer_Element", list = screen + "/sv_ad_element/content";
    SceneObject* s = open("Layer_Element");
    Transform& rows = UiDriver::find(list)->transform();
    ASSERT_EQ(rows.childCount(), 5u);
    const char* names[] = {"fire", "water", "metal", "wood", "earth"};
    // The rows follow the order of `names`, and each sprite name is built from it, as in
    // "element_fire" for row 0. Only row 0 is lit, being the selection at opening.
    for (std::size_t i = 0; i < 5; ++i) {
        auto* r = rows.child(i)->sceneObject().getComponent<Button_AD_Element>();
        ASSERT_NE(r->img_el->activeSprite(), nullptr);
        EXPECT_EQ(r->img_el->activeSprite()->name, std::string("element_") + names[i]);
        EXPECT_EQ(r->txt_lv->text(), "等级0");
        EXPECT_EQ(r->root_owner->transform().childCount(), 1u) << "every element names SwordMaster";
        EXPECT_EQ(r->img_light->sceneObject().isActive(), i == 0);
    }
    auto* element = s->getComponent<Layer_Element>();
    rows.child(3)->sceneObject().getComponent<Button>()->onClick.invoke();
    // Row 3 is wood. Selecting an element does not open the hero panel; that takes the equip
    // button.
    EXPECT_EQ(element->selectElement, Element::wood);
    EXPECT_FALSE(UiDriver::isActive(screen + "/layer_hero"));
    ASSERT_TRUE(UiDriver::click(screen + "/panel/btn_equip"));
    EXPECT_TRUE(UiDriver::isActive(screen + "/layer_hero"));
    // SwordMaster has no stars after SetUp, so the panel skips that hero even though the elements
    // name it as owner.
    EXPECT_EQ(element->selectHero, UnitName::Boxer) << "the first recruited hero";
    ASSERT_TRUE(UiDriver::click(screen + "/layer_hero/panel/btn_equip_skill"));
    EXPECT_FALSE(UiDriver::isActive(screen + "/layer_hero"));
}
