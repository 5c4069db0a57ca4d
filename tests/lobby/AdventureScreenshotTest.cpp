// The adventure hub and a stage list with stars and the chosen stage's rewards, and the talent page,
// drawn from their built templates under Xvfb; the pictures are left in the build folder to be
// looked at (Layer_Adventure_*.png, Layer_PVE_Point.png).
#include "framework/core/UiFixture.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/data/AdventureManager.h"
#include "lobby/Layer_Adventure.h"
#include "lobby/RewardPanel.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/ui/Controls.h"
#include "platform/window/Window.h"

using namespace platform;

namespace {

struct Rgb {
    int r, g, b;
};

// The pixel at the share (`fx`, `fy`) of the object's rectangle from its lower left corner.
Rgb PixelOf(const window::Pixels& p, SceneObject* o, float fx = 0.5f, float fy = 0.5f) {
    const Rect r = o->getComponent<RectTransform>()->screenRect();
    const std::uint8_t* px = p.at(int(r.x + r.width * fx), p.height - 1 - int(r.y + r.height * fy));
    return {px[0], px[1], px[2]};
}

window::Pixels Shot(const std::string& name) {
    for (int i = 0; i < 3; ++i) platform::Engine::step(0.016f);
    render::drawFrame();
    window::Pixels shot = window::readBackBuffer();
    EXPECT_TRUE(window::writePng(shot, std::string(CLIENT_BINARY_DIR) + "/" + name + ".png"));
    return shot;
}

} // namespace

class AdventureLobbyScreenshotTest : public UiTestWithPrefabs {
protected:
    void TearDown() override {
        UiTestWithPrefabs::TearDown();
        window::close();
    }
};

TEST_F(AdventureLobbyScreenshotTest, HubStagesWithStarsAndTheTalentPage) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(loadBundle("res/texts"));
    ASSERT_TRUE(loadBundle("res/textures"));
    ASSERT_TRUE(loadBundle("font"));
    ASSERT_TRUE(window::open({.title = "adventure", .width = 1280, .height = 720, .hidden = true}));
    Application::setScreenSize(1280, 720);
    AdventureManager& am = *AdventureManager::Instance();
    am.SetChapterLevelStar(1, 1, 3);
    am.SetChapterLevelStar(1, 2, 1);
    SceneObject* s = AssetBundleLoader::Instance()->GetPrefab("Layer_Adventure", &canvas->transform(), false);
    ASSERT_NE(s, nullptr);
    Layer_Adventure* layer = s->getComponent<Layer_Adventure>();
    const window::Pixels hubShot = Shot("Layer_Adventure_hub");
    // The chapter buttons stand out from the backdrop.
    SceneObject* firstChapter = &layer->content_chapter_normal->transform().child(0)->sceneObject();
    const Rgb chapter = PixelOf(hubShot, firstChapter, 0.1f, 0.5f);
    const Rgb backdrop = PixelOf(hubShot, s, 0.02f, 0.5f);
    EXPECT_GT(chapter.r + chapter.g + chapter.b, backdrop.r + backdrop.g + backdrop.b + 60);

    firstChapter->getComponent<Button>()->onClick.invoke();
    frame();
    Transform& stages = layer->content_detail_normal->transform();
    ASSERT_EQ(stages.childCount(), 10u);
    stages.child(1)->sceneObject().getComponent<Button>()->onClick.invoke();
    const window::Pixels stageShot = Shot("Layer_Adventure_stages");
    // Stage 1's three stars and stage 2's one are drawn (the star sprite is yellow); stage 2's mark too.
    Transform& firstStars = *stages.child(0)->find("root_starts");
    for (std::size_t k = 0; k < 3; ++k) {
        const Rgb star = PixelOf(stageShot, &firstStars.child(k)->sceneObject());
        EXPECT_GT(star.r, 150) << k;
        EXPECT_GT(star.g, 120) << k;
        EXPECT_LT(star.b, star.r - 60) << k;
    }
    const Rgb mark = PixelOf(stageShot, &stages.child(1)->find("img_selected")->sceneObject());
    EXPECT_GT(mark.r, 200);
    EXPECT_TRUE(layer->grid_reward->bar_chance_reward->isActive());  // stage 2 was cleared once
    SceneObject::destroyAtOnce(s);

    BattlePlayersInfo::Instance()->pve_points = 12;
    SceneObject* modes = AssetBundleLoader::Instance()->GetPrefab("Layer_GameMode", &canvas->transform(), false);
    ASSERT_NE(modes, nullptr);
    frame();
    modes->transform().find("layer_mode/btn_pve_point")->sceneObject().getComponent<Button>()->onClick.invoke();
    const window::Pixels pageShot = Shot("Layer_PVE_Point");
    SceneObject* rows = &modes->transform().find("layer_pve_point/scrollview_pve_point/content_pve_point")->sceneObject();
    ASSERT_EQ(rows->transform().childCount(), 15u);
    const Rgb row = PixelOf(pageShot, &rows->transform().child(0)->sceneObject(), 0.02f, 0.5f);
    EXPECT_NEAR(row.r, 64, 20);  // level 0's grey
}
