// The profile, task and option screens drawn under Xvfb from their templates: the statistics
// polygon fills in its colour around the centre, the rows stand on their panels, and the chosen
// options carry their tick. Pictures: build/profile-screen.png, replay-screen.png, task-screen.png,
// option-screen.png.
#include "framework/core/UiFixture.h"

#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/ShowPlayerInfo.h"
#include "battle/ReplayManager.h"
#include "lobby/Layer_PlayerInfo.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/TaskManager.h"
#include "platform/core/Camera.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/window/Window.h"
#include "support/PreferencesFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace platform;

namespace {

struct Rgb {
    int r, g, b;
};

class ProfileScreensDraw : public UiTestWithPrefabs {
protected:
    // The frame with `name` made on the canvas, saved as `png` in the build folder.
    window::Pixels draw(const char* name, const char* png) {
        shown = AssetBundleLoader::Instance()->GetPrefabPosZero(name, &canvas->transform());
        EXPECT_NE(shown, nullptr) << name;
        frame();
        frame();
        render::drawFrame();
        window::Pixels pixels = window::readBackBuffer();
        (void)window::writePng(pixels, std::string(CLIENT_BINARY_DIR) + "/" + png);
        return pixels;
    }
    SceneObject* shown = nullptr;
    // The pixel at the centre of the widget at `path`, offset by (dx, dy) screen pixels.
    static Rgb at(const window::Pixels& p, const std::string& path, float dx = 0.0f, float dy = 0.0f) {
        SceneObject* o = UiDriver::find(path);
        EXPECT_NE(o, nullptr) << path;
        const Rect r = o ? o->getComponent<RectTransform>()->screenRect() : Rect{};
        const std::uint8_t* px = p.at(int(r.x + r.width / 2 + dx), p.height - 1 - int(r.y + r.height / 2 + dy));
        return {px[0], px[1], px[2]};
    }
    PreferencesFolder prefs;
};

TEST_F(ProfileScreensDraw, ProfileTasksAndOptionsDrawFromTheirTemplates) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(loadBundle("font"));
    ASSERT_TRUE(loadBundle("res/texts"));
    ASSERT_TRUE(window::open({.title = "profile screens", .hidden = true}));
    SceneObject* camera = SceneObject::create("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<Camera>();
    // The driver makes the lobby's screens on its first frame: away from the canvas this test
    // makes its screens on.
    camera->addComponent<LobbySceneCamera>()->screensRoot = SceneObject::create("DriverScreens");
    PlayerInfo& me = *PlayerInfo::Instance();
    me.name = "小明";
    me.lv = 12;
    me.exp = 300;
    // Kept from a reply: the polygon shows these when the reply handler runs.
    ShowPlayerInfo& s = *ShowPlayerInfo::Instance();
    s.win = 6;
    s.lose = 3;
    s.draw = 1;
    s.kill = 30;
    s.assi = 12;
    s.combo = 80;
    s.dps = 22000;
    s.post = 700;
    s.guard = 450;

    SceneObject* profile = AssetBundleLoader::Instance()->GetPrefabPosZero("Layer_PlayerInfo", &canvas->transform());
    ASSERT_NE(profile, nullptr);
    frame();
    UiDriver::find("Canvas/Layer_PlayerInfo/bg/polygon")->getComponent<UI_PlayerInfoPolygon>()->ShowAverageInfo(true);
    frame();
    render::drawFrame();
    const window::Pixels p = window::readBackBuffer();
    (void)window::writePng(p, std::string(CLIENT_BINARY_DIR) + "/profile-screen.png");
    const Rgb centre = at(p, "Canvas/Layer_PlayerInfo/bg/polygon", 0.0f, 20.0f);
    EXPECT_GT(centre.b, centre.r + 60) << "the polygon's blue fill around its centre";
    const Rgb panel = at(p, "Canvas/Layer_PlayerInfo/bg/layer_battleInfo", 0.0f, -330.0f);
    EXPECT_LT(panel.r + panel.g + panel.b, 200) << "the statistics page is a dark panel";

    // The replay page with two recordings, newest first (the list reads only the names).
    const auto folder = ReplayManager::ReplayFolder(me.UID);
    std::filesystem::create_directories(folder);
    for (const char* name : {"replay_2026_12_25_20_15_03.rpy", "replay_2026_12_26_09_07_02.rpy"})
        std::ofstream(folder / name) << "x";
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_PlayerInfo/bg/replay"));
    frame();
    render::drawFrame();
    const window::Pixels r = window::readBackBuffer();
    (void)window::writePng(r, std::string(CLIENT_BINARY_DIR) + "/replay-screen.png");
    SceneObject* rows = UiDriver::find("Canvas/Layer_PlayerInfo/bg/layer_replay/content");
    ASSERT_EQ(rows->transform().childCount(), 2u);
    const std::string row = "Canvas/Layer_PlayerInfo/bg/layer_replay/content/" + rows->transform().child(0)->sceneObject().name();
    const Rgb play = at(r, row + "/btn_play", -30.0f, 0.0f), remove = at(r, row + "/btn_delete", -30.0f, 0.0f);
    EXPECT_GT(play.b, play.r + 100) << "the blue play button";
    EXPECT_GT(remove.r, remove.b + 60) << "the red delete button";
    SceneObject::destroyAtOnce(profile);

    TaskManager::Instance()->SetDateInitTask(20260315, -1, 0, 0, 12);
    const window::Pixels t = draw("Layer_Task", "task-screen.png");
    SceneObject* content = UiDriver::find("Canvas/Layer_Task/bg/content");
    ASSERT_EQ(content->transform().childCount(), 4u);
    const std::string first = "Canvas/Layer_Task/bg/content/" + content->transform().child(0)->sceneObject().name();
    const std::string second = "Canvas/Layer_Task/bg/content/" + content->transform().child(1)->sceneObject().name();
    const Rgb done = at(t, first + "/_check"), open = at(t, second + "/_lock");
    EXPECT_GT(done.g, done.r + 80) << "the completed task's green check";
    EXPECT_LT(std::abs(open.r - open.b), 40) << "an open task's grey lock";
    SceneObject::destroyAtOnce(shown);

    PlayerPrefsManager::SetInt(PlayerPrefsType::Graphic, 1);
    PlayerPrefsManager::SetInt(PlayerPrefsType::RedOutLine, 1);
    const window::Pixels o = draw("Layer_Option", "option-screen.png");
    const Rgb medium = at(o, "Canvas/Layer_Option/bg/settingLayer/medium/tick");
    EXPECT_GT(medium.r, 200) << "the chosen quality's yellow tick";
    EXPECT_GT(medium.g, 150);
    const Rgb low = at(o, "Canvas/Layer_Option/bg/settingLayer/low/tick");
    EXPECT_LT(low.r, 60) << "no tick on the other: the button's blue";
    EXPECT_GT(low.b, 150);
}

} // namespace
