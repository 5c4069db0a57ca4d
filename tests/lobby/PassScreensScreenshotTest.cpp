// The pass screen and the activity screen drawn from their built templates under Xvfb; the pictures
// are left in the build folder (<screen>.png) to be looked at.
#include "framework/core/UiFixture.h"

#include "framework/data/PassManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/SkinManager.h"
#include "lobby/Layer_Activity.h"
#include "lobby/Layer_PassTask.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/window/Window.h"

using namespace platform;

class PassScreensScreenshotTest : public UiTestWithPrefabs {
protected:
    window::Pixels shoot(const std::string& file) {
    for (int i = 0; i < 3; ++i) frame();
    render::drawFrame();
    window::Pixels shot = window::readBackBuffer();
    EXPECT_TRUE(window::writePng(shot, std::string(CLIENT_BINARY_DIR) + "/" + file));
    return shot;
    }
};

namespace {

int brightness(const window::Pixels& shot, int x, int y) {
    const std::uint8_t* p = shot.at(x, y);
    return p[0] + p[1] + p[2];
}

} // namespace

TEST_F(PassScreensScreenshotTest, PassTrackAndActivityPagesAreDrawn) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(loadBundle("res/texts"));
    ASSERT_TRUE(loadBundle("res/textures"));
    SkinManager::Instance()->LoadCSV();
    PassManager::Instance()->LoadTable(AssetBundleLoader::Instance()->GetText("pass")->text());
    ASSERT_TRUE(window::open({.title = "pass screens", .hidden = true}));
    PlayerInfo& me = *PlayerInfo::Instance();
    me.passlv = 3;
    me.passExp = 400;
    me.gpass = 1;

    SceneObject* pass = AssetBundleLoader::Instance()->GetPrefabPosZero("Layer_PassTask", &canvas->transform());
    ASSERT_NE(pass, nullptr);
    pass->getComponent<Layer_PassTask>()->Button_Pass();
    const window::Pixels p = shoot("Layer_PassTask.png");
    // The dark backdrop in the bottom corner; the track's first cell (level 3, reached) is lighter.
    EXPECT_LT(brightness(p, p.width - 20, 20), 120);
    EXPECT_GT(brightness(p, p.width * 140 / 1280, p.height * 390 / 720), 150);
    // The task tab shows the daily task list in the screen's page area.
    pass->getComponent<Layer_PassTask>()->Button_Task();
    const window::Pixels t = shoot("Layer_PassTask_task.png");
    EXPECT_LT(brightness(t, t.width - 20, 20), 120);
    SceneObject::destroyAtOnce(pass);

    SceneObject* act = AssetBundleLoader::Instance()->GetPrefabPosZero("Layer_Activity", &canvas->transform());
    ASSERT_NE(act, nullptr);
    frame();
    auto* screen = act->getComponent<Layer_Activity>();
    screen->ShowPage(screen->layer_7day);
    screen->SevenDay()->Refresh(3, {1, 0, 0, 0, 0, 0, 0});
    const window::Pixels a = shoot("Layer_Activity.png");
    EXPECT_LT(brightness(a, a.width - 20, 20), 120);
    // Day 7 is locked: its cell is darkened below day 1's.
    EXPECT_LT(brightness(a, a.width * 1040 / 1280, a.height * 330 / 720) + 60, brightness(a, a.width * 240 / 1280, a.height * 330 / 720));

    me.lv = 12;
    me.rank = 1600;
    screen->ShowPage(screen->layer_growUp);
    screen->GrowUp()->Refresh({1, 0, 0, 0, 0, 0, 0, 0});
    const window::Pixels g = shoot("Layer_Activity_growUp.png");
    EXPECT_LT(brightness(g, g.width - 20, 20), 120);
}
