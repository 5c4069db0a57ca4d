// The reward panel of an adventure stage by its stars, and the icon each reward id makes.
#include "support/LobbyScreenFixture.h"

#include "framework/assets/AssetBundleLoader.h"
#include "framework/data/AdventureManager.h"
#include "lobby/RewardPanel.h"

using platform::UiDriver;

namespace {

// Builds the Grid_Reward prefab under the test canvas and checks which bars a stage's stars leave
// visible and which icon a reward id creates. Stars go into AdventureManager first, and Set then
// chooses the bars from them. CreateIcon is static and fills whatever transform it is given, so
// the second test needs no panel.
class RewardPanel : public LobbyScreenTest {
protected:
    Grid_Reward* make() {
        platform::SceneObject* o = AssetBundleLoader::Instance()->GetPrefab("Grid_Reward", &canvas->transform(), false);
        frame();
        return o ? o->getComponent<Grid_Reward>() : nullptr;
    }
    // Names are collected in this fixed order, so the expected lists in the cases have to follow
    // it too.
    static std::vector<std::string> barsShown() {
        std::vector<std::string> shown;
        for (const char* b : {"FirstReward", "ChanceReward", "ThreeStarsReward"})
            if (UiDriver::isActive(std::string("Canvas/Grid_Reward/") + b)) shown.emplace_back(b);
        return shown;
    }
};

} // namespace

TEST_F(RewardPanel, AStagesStarsChooseItsBars) {
    AdventureManager::Instance()->LoadCSV_Adventure();
    Grid_Reward* grid = make();
    ASSERT_TRUE(grid);
    EXPECT_TRUE(barsShown().empty());  // hidden outside an adventure battle
    struct Case {
        int stars;
        std::vector<std::string> bars;
        std::string caption;
    };
    // The first star replaces the first-time reward with the chance reward; the three-star reward
    // stays on offer until the third star is earned.
    const Case cases[] = {
        {0, {"FirstReward", "ThreeStarsReward"}, ""},
        {1, {"ChanceReward", "ThreeStarsReward"}, "10%概率掉落"},
        {2, {"ChanceReward", "ThreeStarsReward"}, "10%概率掉落"},
        {3, {"ChanceReward"}, "10%概率掉落"},
    };
    for (const Case& c : cases) {
        // One panel serves all the cases, so Set must also hide what the case before left:
        // FirstReward, shown for 0 stars, has to be gone for 1.
        AdventureManager::Instance()->SetChapterLevelStar(1, 1, c.stars);
        grid->Set(1, 1);
        EXPECT_EQ(barsShown(), c.bars) << c.stars;
        // With 0 stars the chance bar is hidden, so there is no caption to compare.
        if (!c.caption.empty()) {
            EXPECT_EQ(UiDriver::text("Canvas/Grid_Reward/ChanceReward/Caption"), c.caption) << c.stars;
        }
    }
    // A direct call replaces the percentage caption left by the last case and puts an icon with
    // the given count under Root.
    grid->GetChanceReward("roll_piece", 2);
    EXPECT_EQ(UiDriver::text("Canvas/Grid_Reward/ChanceReward/Caption"), "掉落获得");
    EXPECT_EQ(UiDriver::text("Canvas/Grid_Reward/ChanceReward/Root/Roll_Piece/BgTxt/Count"), "2");
}

TEST_F(RewardPanel, EachRewardKindMakesItsIconAndOthersLeaveThePlaceEmpty) {
    platform::SceneObject* place = widget(canvas, "Place", {0, 0}, {140, 140});
    struct Case {
        const char* id;
        const char* icon;   // the one child made, or "" for none
        const char* count;  // its count text
    };
    const Case cases[] = {
        {"ad_piece_Spear", "Piece_Hero", "Canvas/Place/Piece_Hero/BgTxt/Count"},
        {"eq_piece_sword3", "Piece_Equipment", "Canvas/Place/Piece_Equipment/BgTxt/Count"},
        {"eq_piece_blade3_blood", "Piece_Equipment", "Canvas/Place/Piece_Equipment/BgTxt/Count"},
        {"roll", "Roll_Piece", "Canvas/Place/Roll_Piece/BgTxt/Count"},
        {"gold_x_Spear", "", ""},
        {"ad_piece_Nobody", "", ""},
        {"ad_Spear", "", ""},  // the name is the third part
        {"eq_piece_nothing", "", ""},
    };
    for (const Case& c : cases) {
        // The place is reused, so each call has to remove the former icon at once: "roll" leaves
        // one child, and "gold_x_Spear" right after it must leave none, with no frame in between.
        Grid_Reward::CreateIcon(c.id, 7, place->transform());
        if (!*c.icon) {
            EXPECT_EQ(place->transform().childCount(), 0u) << c.id;
            continue;
        }
        ASSERT_EQ(place->transform().childCount(), 1u) << c.id;
        EXPECT_EQ(place->transform().child(0)->sceneObject().name(), c.icon) << c.id;
        EXPECT_EQ(UiDriver::text(c.count), "7") << c.id;
    }
    // The picture is checked differently by kind: a hero piece switches on a child named after the
    // hero, while an equipment piece changes the sprite of one image.
    Grid_Reward::CreateIcon("ad_piece_Spear", 3, place->transform());
    EXPECT_TRUE(UiDriver::isActive("Canvas/Place/Piece_Hero/Root/Img_Spear_0"));
    Grid_Reward::CreateIcon("eq_piece_sword3", 3, place->transform());
    EXPECT_EQ(UiDriver::spriteName("Canvas/Place/Piece_Equipment/Img"), "moba_sword3");
}
