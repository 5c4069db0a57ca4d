// The lane overview, the wheel heads, the minimap icons and the flickering portrait show what the
// battle says.
#include "PanelsFixture.h"

#include "battle/modes/LaneRules.h"
#include "battle_ui/BattleView.h"
#include "battle_ui/panels/MobaPanels.h"
#include "battle_ui/panels/PanelsView.h"
#include "fighters/EquipmentManager.h"

using platform::SceneObject;
using platform::UiDriver;

namespace {

// The tests put players, items, camps, map heads or a game mode into the battle first, then make a
// panel by its prefab name or through the mode's own set-up, and compare what it shows with that
// state. The order matters, because the lane overview copies the battle when it opens and does not
// follow it afterwards. The three helpers read that overview's rows and item slots. The battle,
// the canvas and the player information are shared by the helpers and every step of a test, so a
// later step sees what an earlier one left.
const platform::Color slotLook{0.3f, 0.3f, 0.3f, 1.0f};  // the template's empty slot

// Row `i` of a camp's list in the overview.
Bar_HeroMobaInfo* row(const char* team, std::size_t i) {
    SceneObject* t = UiDriver::find(std::string("Canvas/Layer_MobaInfo/") + team);
    platform::Transform* r = t && i < t->transform().childCount() ? t->transform().child(i) : nullptr;
    return r ? r->sceneObject().getComponent<Bar_HeroMobaInfo>() : nullptr;
}

// The name of the picture in slot `k`, or an empty string for a slot without one. The slot must
// exist and carry an Image; neither is checked here.
std::string slotSprite(const Bar_HeroMobaInfo& bar, std::size_t k) {
    const auto* image = bar.root_equip->transform().child(k)->sceneObject().getComponent<platform::Image>();
    return image->activeSprite() ? image->activeSprite()->name : std::string{};
}

platform::Color slotColour(const Bar_HeroMobaInfo& bar, std::size_t k) {
    return bar.root_equip->transform().child(k)->sceneObject().getComponent<platform::Image>()->color;
}

} // namespace

TEST_F(PanelsTest, TheLaneOverviewShowsEveryHeroWithItsPlayerHeadAndItemsInBuyingOrder) {
    BattlePlayersInfo::Instance()->gameMode = GameMode::Moba;
    Hero& spear = player(UnitName::Spear, eCamp::leftCamp, 11, "Ann");
    player(UnitName::Boxer, eCamp::leftCamp, 12, "Bob");
    Hero& sickle = player(UnitName::Sickle, eCamp::rightCamp, 13, "Cid");
    // The local hero is on the right on purpose: the header colours must follow the player's camp
    // and not the side of the screen.
    battle->MyHero = &sickle.sceneObject();
    battle->MyHeroCamp = eCamp::rightCamp;
    // A reference to the hero's own list, so the purchase added further down changes what the hero
    // owns and not a copy.
    auto& items = spear.getComponent<EquipmentManager>()->list_equipments;
    items = {Equipment::sword2, Equipment::dagger1, Equipment::ring1_g};

    // Opening fills the rows, so the players, camps and items above have to be in place by now.
    SceneObject* layer = screen("Layer_MobaInfo");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(UiDriver::find("Canvas/Layer_MobaInfo/team_L")->transform().childCount(), 2u);
    EXPECT_EQ(UiDriver::find("Canvas/Layer_MobaInfo/team_R")->transform().childCount(), 1u);
    const Bar_HeroMobaInfo* ann = row("team_L", 0);
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->playerName->text(), "Ann");
    EXPECT_EQ(row("team_L", 1)->playerName->text(), "Bob");
    EXPECT_EQ(row("team_R", 0)->playerName->text(), "Cid");
    ASSERT_EQ(ann->root_head->transform().childCount(), 1u);
    // The name carries the hero, which shows that the row got the head of its own player.
    EXPECT_EQ(ann->root_head->transform().child(0)->sceneObject().name(), "Head_Spear_0");
    // Three items in the first three slots, in buying order; the other slots keep the template's look.
    const char* bought[] = {"moba_sword2", "moba_dagger1", "moba_ring1_g"};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(slotSprite(*ann, k), bought[k]) << k;
        EXPECT_EQ(slotColour(*ann, k), platform::Color::white()) << k;
    }
    // The fourth slot is the first one without an item: no picture, and the template's grey.
    EXPECT_EQ(slotSprite(*ann, 3), "");
    EXPECT_EQ(slotColour(*ann, 3), slotLook);
    // A local hero of the right camp: the left header red, the right one blue.
    const auto& info = *layer->getComponent<Layer_MobaBattleInfo>();
    EXPECT_EQ(UiDriver::color("Canvas/Layer_MobaInfo/color_L"), info.red);
    EXPECT_EQ(UiDriver::color("Canvas/Layer_MobaInfo/color_R"), info.blue);

    // A snapshot: what is bought while open shows at the next opening.
    items.push_back(Equipment::boots1);
    // The row is looked up afresh and its fourth slot is still empty, although the hero now owns
    // four items.
    EXPECT_EQ(slotSprite(*row("team_L", 0), 3), "");
    EXPECT_TRUE(UiDriver::click("Canvas/Layer_MobaInfo/btn_back"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_MobaInfo"));
    // The camp changes while the layer is closed, so the next opening must also swap the header
    // colours.
    battle->MyHeroCamp = eCamp::leftCamp;
    layer->setActive(true);
    // Two rows again and not four: reopening replaces the rows.
    EXPECT_EQ(UiDriver::find("Canvas/Layer_MobaInfo/team_L")->transform().childCount(), 2u);
    // The row is fetched again instead of using `ann`, whose row may have gone when the list was
    // rebuilt.
    EXPECT_EQ(slotSprite(*row("team_L", 0), 3), "moba_boots1");
    EXPECT_EQ(UiDriver::color("Canvas/Layer_MobaInfo/color_L"), info.blue);
    EXPECT_EQ(UiDriver::color("Canvas/Layer_MobaInfo/color_R"), info.red);
}

TEST_F(PanelsTest, AWheelHeadChangesHeroLightsUnlightsAndDarkens) {
    SceneObject* o = screen("Head_Wheel_Hero");
    ASSERT_NE(o, nullptr);
    auto& head = *o->getComponent<Head_Wheel_Hero>();
    EXPECT_FALSE(head.IsLit());
    EXPECT_FALSE(UiDriver::isActive("Canvas/Head_Wheel_Hero/dark"));
    // Two changes with no frame between them, so an icon removed only at the end of the frame
    // would leave two children.
    head.ChangeHero(UnitName::Spear);
    head.ChangeHero(UnitName::Boxer);  // the old icon goes at once
    ASSERT_EQ(head.root->transform().childCount(), 1u);
    EXPECT_EQ(head.root->transform().child(0)->sceneObject().name(), "Icon_Boxer");
    head.Light();
    EXPECT_TRUE(head.IsLit());
    head.Unlight();
    EXPECT_FALSE(head.IsLit());
    head.Dark();
    EXPECT_TRUE(UiDriver::isActive("Canvas/Head_Wheel_Hero/dark"));
}

TEST_F(PanelsTest, TheMinimapPlacesOneTaggedIconPerHeadAsTheLaneRulesSay) {
    Hero& mine = makeHero(UnitName::Spear, eCamp::leftCamp, {10.0f, 0.0f, 20.0f});
    // The heroes stand 30 apart in x and 20 in z, about 36 units, which keeps the enemy out of the
    // left camp's sight.
    Hero& enemy = makeHero(UnitName::Hulk, eCamp::rightCamp, {40.0f, 0.0f, 40.0f});  // far from the left camp
    battle->MyHero = &mine.sceneObject();
    // The test keeps its own share of the rules, so it can read the map's heads after handing them
    // to the battle.
    auto lane = std::make_shared<LaneRules>();
    battle->SetRules(lane);
    // The heroes exist before the start that gathers the heads, and positions are worked out after
    // it. The view is refreshed last, since it only shows what the map has computed.
    lane->Map().Start(*battle);
    lane->Map().UpdateAllPos(*battle);

    SceneObject* map = screen("MobaMap");
    ASSERT_NE(map, nullptr);
    auto& view = *map->getComponent<UI_MobaMap>();
    view.Refresh();
    view.Refresh();  // icons are made once
    const auto& heads = lane->Map().Heads();
    platform::Transform& area = view.area->transform();
    ASSERT_EQ(area.childCount(), heads.size());
    // Icon `i` belongs to head `i`. This loop proves only that the view repeats the map
    // faithfully; the fixed expectations after it check what the map itself decided.
    for (std::size_t i = 0; i < heads.size(); ++i) {
        SceneObject& icon = area.child(i)->sceneObject();
        EXPECT_EQ(icon.name(), heads[i].templateName);
        EXPECT_EQ(icon.getComponent<HeadInMap>()->hero.get(), heads[i].hero.get());
        EXPECT_EQ(icon.isActive(), heads[i].shown) << i;
        EXPECT_EQ(icon.getComponent<platform::RectTransform>()->anchoredPosition, heads[i].position);
    }
    EXPECT_EQ(area.child(0)->sceneObject().getComponent<HeadInMap>()->hero.get(), &mine.sceneObject());
    EXPECT_TRUE(area.child(0)->sceneObject().isActive());    // a teammate alive
    EXPECT_FALSE(area.child(1)->sceneObject().isActive());   // an enemy out of sight
    EXPECT_EQ(area.child(1)->sceneObject().getComponent<HeadInMap>()->hero.get(), &enemy.sceneObject());
}

TEST_F(PanelsTest, ThePortraitFlickersOncePerTenthOfASecondKeepingTheExcess) {
    SceneObject* o = screen("Head_Wheel");
    auto* flicker = o->addComponent<UI_HideBoss>();
    // The portrait starts at 0, from which all the numbers below count up.
    ASSERT_EQ(flicker->hero, 0);
    flicker->Advance(0.06f);
    EXPECT_EQ(flicker->hero, 0);
    // 0.06 + 0.06 = 0.12 s passes the tenth, so the portrait moves on by one and 0.12 - 0.1 = 0.02
    // s stays for the next step.
    flicker->Advance(0.06f);  // 0.12 s: one step, 0.02 kept
    EXPECT_EQ(flicker->hero, 1);
    EXPECT_NEAR(flicker->dt, 0.02f, 1e-5f);
    // 0.02 + 0.35 = 0.37 s holds three whole tenths, yet the portrait moves from 1 to 2 and not to
    // 4.
    flicker->Advance(0.35f);  // a long frame changes the portrait only once
    EXPECT_EQ(flicker->hero, 2);
    // Slightly over a tenth each, so that rounding cannot make a call fall short: 13 calls take
    // the portrait from 2 to 15.
    for (int i = 0; i < 13; ++i) flicker->Advance(0.1001f);
    EXPECT_EQ(flicker->hero, 15);  // `count`: no hero, the own sprite
    // After 15 it goes back to 0, so a full round has 16 steps.
    flicker->Advance(0.2f);
    EXPECT_EQ(flicker->hero, 0);
}

TEST_F(PanelsTest, ABattleMakesThePanelsOfItsModeHiddenAndTheInfoButtonOpensTheOverview) {
    struct Case {
        GameMode mode;
        bool replay;
        std::vector<std::string> made;  // under the canvas, besides the info button
    };
    // The names are in the order the panels are made, as the lists are compared whole. The replay
    // case expects no emoji box.
    const Case cases[] = {
        {GameMode::Moba, false, {"MobaMap", "Layer_MobaInfo", "Box_Emoji"}},
        {GameMode::PVE_1, false, {"Layer_RoguelikeSelect", "Layer_Rechallenge", "Box_Emoji"}},
        {GameMode::PVE_Solo_Limit, true, {"Layer_RoguelikeSelect", "Layer_Rechallenge"}},
        {GameMode::Adventure, false, {"Bar_Adventure_ChangeHero", "Box_Emoji"}},
        {GameMode::Solo, false, {"Box_Emoji"}},
    };
    // One view serves every case, so its canvas and button are set anew on each pass.
    auto* view = battle->sceneObject().addComponent<BattleView>();
    for (const Case& c : cases) {
        // Backwards, because removing a child shifts those behind it. The test comes before the
        // decrement, so the unsigned index stops after child 0 and an empty canvas is left alone.
        for (std::size_t i = canvas->transform().childCount(); i-- > 0;)
            SceneObject::destroyAtOnce(&canvas->transform().child(i)->sceneObject());
        view->canvas = canvas;
        // Made before the panels, so it is child 0 of the emptied canvas; the list of made panels
        // therefore starts at child 1.
        view->btn_mobaInfo = button(canvas, "btn_mobaInfo", {800.0f, 400.0f}, {100.0f, 100.0f});
        // Mode and replay flag are set before the panels are made, since they decide which ones
        // appear.
        BattlePlayersInfo::Instance()->gameMode = c.mode;
        BattlePlayersInfo::Instance()->isReplay = c.replay;
        panels::CreateScreens(*view, *battle);
        std::vector<std::string> made;
        for (std::size_t i = 1; i < canvas->transform().childCount(); ++i)
            made.push_back(canvas->transform().child(i)->sceneObject().name());
        EXPECT_EQ(made, c.made) << enumName(c.mode);
        // All three names are checked in every mode. Where a mode does not make a panel, its path
        // leads nowhere and must count as not active.
        for (const char* hidden : {"Layer_MobaInfo", "Layer_RoguelikeSelect", "Layer_Rechallenge"})
            EXPECT_FALSE(UiDriver::isActive(std::string("Canvas/") + hidden)) << hidden;
        view->btn_mobaInfo->sceneObject().setActive(false);  // the first frame hides it ...
        panels::FirstFrame(*view, *battle);                   // ... and the lane mode shows it again
        EXPECT_EQ(UiDriver::isActive("Canvas/btn_mobaInfo"), c.mode == GameMode::Moba);
        // Only the lane mode has an overview for the button to open.
        if (c.mode != GameMode::Moba) continue;
        EXPECT_TRUE(UiDriver::click("Canvas/btn_mobaInfo"));
        EXPECT_TRUE(UiDriver::isActive("Canvas/Layer_MobaInfo"));
    }
    // The player information outlives the loop, so the replay flag is left off whatever the last
    // case used.
    BattlePlayersInfo::Instance()->isReplay = false;
}
