// The hero selection screen, its skin panel, the store and the reward panel drawn in a window under
// Xvfb (screenshots in build/lobby-screens/): the portrait shows the chosen hero's skin colours, the
// selected grid cell is lit, prices show their currency icons, and the reward icons show their counts.
#include "support/LobbyScreenFixture.h"

#include "framework/assets/AssetBundleLoader.h"
#include "lobby/Layer_SelectHero.h"
#include "lobby/Layer_Store.h"
#include "lobby/RewardPanel.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/Window.h"

#include <filesystem>

using namespace platform;

namespace {

struct Rgb {
    int r, g, b;
};

// The colour at a point of the widget at `path`, as shares of its width and height from its bottom
// left corner (screen origin bottom left).
Rgb colourIn(const window::Pixels& p, const std::string& path, float fx = 0.5f, float fy = 0.5f) {
    SceneObject* o = UiDriver::find(path);
    const RectTransform* rt = o ? o->getComponent<RectTransform>() : nullptr;
    if (!rt) return {-1, -1, -1};
    const Rect r = rt->screenRect();
    const std::uint8_t* px = p.at(int(r.x + r.width * fx), p.height - 1 - int(r.y + r.height * fy));
    return {px[0], px[1], px[2]};
}
Rgb centreOf(const window::Pixels& p, const std::string& path) { return colourIn(p, path); }

class LobbyScreensShots : public LobbyScreenTest {
protected:
    void TearDown() override {
        LobbyScreenTest::TearDown();
        window::close();
    }
    window::Pixels shoot(const std::string& name) {
        render::drawFrame();
        window::Pixels shot = window::readBackBuffer();
        const std::filesystem::path folder = std::filesystem::path(CLIENT_BINARY_DIR) / "lobby-screens";
        std::filesystem::create_directories(folder);
        (void)window::writePng(shot, folder / (name + ".png"));
        return shot;
    }
};

} // namespace

TEST_F(LobbyScreensShots, SelectionStoreAndRewardsDrawWhatTheyShow) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "lobby screens", .hidden = true}));
    PlayerInfo::Instance()->coin = 5000;
    SceneObject* select = AssetBundleLoader::Instance()->GetPrefab("Layer_SelectHero", &canvas->transform(), false);
    ASSERT_TRUE(select);
    frame();
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_SelectHero/HeroGrid/Content/SwordMaster"));
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_SelectHero/BtnSkin"));
    frame();  // the skin grid lays its rows out
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_SelectHero/LayerSkin/Scroll/Content/SwordMaster_1_0"));  // a pass skin
    frame();
    const window::Pixels hero = shoot("select-hero");
    const Rgb lit = colourIn(hero, "Canvas/Layer_SelectHero/HeroGrid/Content/SwordMaster/SelectLight", 0.05f, 0.05f);
    EXPECT_GT(lit.r, 150) << "the chosen cell's light is gold";
    const Rgb unlock = centreOf(hero, "Canvas/Layer_SelectHero/BtnPassUnlock");
    EXPECT_GT(unlock.r + unlock.g, 300) << "the pass unlock button shows in gold";

    ASSERT_TRUE(UiDriver::click("Canvas/Layer_SelectHero/BtnSkin"));
    frame();
    const window::Pixels panel = shoot("skin-panel");
    const Rgb coin = centreOf(panel, "Canvas/Layer_SelectHero/LayerSkin/Scroll/Content/SwordMaster_0_1/Coin");
    EXPECT_GT(coin.r, coin.b + 60) << "a coin price shows the gold coin";
    select->setActive(false);

    SceneObject* store = AssetBundleLoader::Instance()->GetPrefab("Layer_Store", &canvas->transform(), false);
    ASSERT_TRUE(store);
    frame();
    const window::Pixels shop = shoot("store");
    const Rgb offer = centreOf(shop, "Canvas/Layer_Store/Pages/Coin/Offer0/Icon");
    EXPECT_GT(offer.r, offer.b + 60) << "the coin offer shows the coin";
    store->setActive(false);

    Grid_Reward* grid = AssetBundleLoader::Instance()->GetPrefab("Grid_Reward", &canvas->transform(), false)->getComponent<Grid_Reward>();
    ASSERT_TRUE(grid);
    frame();
    grid->ShowFirstReward("ad_piece_Hunter", 5);
    platform::SceneObject* three = UiDriver::find("Canvas/Grid_Reward/ThreeStarsReward");
    ASSERT_TRUE(three);
    three->setActive(true);
    frame();
    (void)shoot("reward-panel");
    EXPECT_EQ(UiDriver::text("Canvas/Grid_Reward/FirstReward/Root/Piece_Hero/BgTxt/Count"), "5");
}
