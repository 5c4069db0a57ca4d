// The adventure team, growth, equipment, element and combo reward screens drawn from their built
// templates under Xvfb; the pictures are left in the build folder (<screen>.png) to be looked at.
#include "framework/core/UiFixture.h"

#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/ComboRewardSingleton.h"
#include "framework/data/HeroStrength.h"
#include "framework/data/PlayerInfo.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/Window.h"

using namespace platform;

using AdventureScreensScreenshotTest = UiTestWithPrefabs;

// Fills the hero, equipment and preference data first, then makes one screen at a time on the
// shared canvas, steps it, draws it, saves the picture and samples its brightness. The data has to
// be in place before a screen is made, because the lists are built from it. A failed ASSERT ends
// the test, so the screens after it are not drawn.
TEST_F(AdventureScreensScreenshotTest, ScreensDrawTheirListsAndPanels) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(loadBundle("res/texts"));
    ASSERT_TRUE(loadBundle("res/textures"));
    ASSERT_TRUE(loadBundle("font"));
    ASSERT_TRUE(window::open({.title = "adventure screens", .hidden = true}));
    PlayerInfo::Instance()->UID = 77;
    ComboRewardSingleton::Instance()->LoadCSV();
    HeroStrength& hs = *HeroStrength::Instance();
    hs.LoadLvReq();
    for (auto [hero, stars] : {std::pair{UnitName::SwordMaster, 3}, {UnitName::Boxer, 5}, {UnitName::Spear, 1}})
        hs.arr_hero_stars[static_cast<std::size_t>(hero)] = stars;
    hs.arr_hero_pieces[0] = 40;
    hs.arr_hero_lv[0] = 12;
    hs.arr_equipment_lv.fill(1);
    for (auto [eq, stars] : {std::pair{Equipment::dagger1, 2}, {Equipment::sword2, 4}, {Equipment::amulet1, 1}})
        hs.arr_equipment_stars[static_cast<std::size_t>(eq)] = stars;
    hs.arr_equipment_pieces[1] = 50;
    PlayerPrefsManager::SetString(PlayerPrefsType::adventure_heroes, "0,3");
    PlayerPrefsManager::SetString(PlayerPrefsType::ad_combo_reward, "0,4");
    // Fifty comma-separated owners, one for each equipment index: items 0 and 1 belong to hero 0,
    // item 22 to hero 3, and -1 stands for nobody. The loop starts at 2 because the first two are
    // already in the text.
    std::string owners = "0,0";
    for (int i = 2; i < 50; ++i) owners += i == 22 ? ",3" : ",-1";
    PlayerPrefsManager::SetString(PlayerPrefsType::ad_equip_owner, owners);
    for (const char* name : {"Layer_EditTeam", "Layer_HeroLevelUp", "Layer_UpEquipment", "Layer_SelectADEquip", "Layer_Element",
                             "Layer_ComboReward"}) {
        SCOPED_TRACE(name);
        SceneObject* s = AssetBundleLoader::Instance()->GetPrefabPosZero(name, &canvas->transform());
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < 3; ++i) frame();
        render::drawFrame();
        const window::Pixels shot = window::readBackBuffer();
        ASSERT_TRUE(window::writePng(shot, std::string(CLIENT_BINARY_DIR) + "/" + name + ".png"));
        // The dark backdrop fills the lower right corner; the first row of the list is lighter
        // than the backdrop (a coloured row or a portrait).
        const std::uint8_t* corner = shot.at(shot.width - 20, shot.height - 20);
        // The three channels add up to at most 765, so below 120 means an average under 40.
        EXPECT_LT(corner[0] + corner[1] + corner[2], 120);
        int lit = 0;
        // Every fourth pixel in both directions is sampled, so one sample stands for 16 pixels and
        // 200 lit ones for about 3200. Lit means an average channel value above 120.
        for (int y = 0; y < shot.height; y += 4)
            for (int x = 0; x < shot.width; x += 4) {
                const std::uint8_t* p = shot.at(x, y);
                if (p[0] + p[1] + p[2] > 360) ++lit;
            }
        EXPECT_GT(lit, 200) << "texts, stars and portraits are drawn";
        // Removed before the next screen is made, so that one picture does not show two screens.
        SceneObject::destroyAtOnce(s);
        frame();
    }
}
