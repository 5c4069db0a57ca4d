// A lane battle with its interface drawn under Xvfb, looked at from straight above the upper lane's
// first towers: the other camp's tower shows red (the crystal texture on its meshes), the player's
// own keeps its colours.
#include "battle/BattleManager.h"
#include "battle/HeadlessBattle.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/CameraView.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr int pictureFrame = 20;

// Red where red leads both other channels clearly (lit and shaded faces alike).
bool isRed(const std::uint8_t* px) { return px[0] > 50 && px[0] > 2 * px[1] && px[0] > 2 * px[2]; }

struct Patch {
    int red = -1;  // -1: the point does not project into the frame
    int total = 0;
};

// The red pixels of a 15 x 15 patch where `where` projects.
Patch redAround(const window::Pixels& frame, Vec3 where) {
    Patch patch;
    const Camera* camera = Camera::main();
    if (!camera) return patch;
    const auto at = render::worldToScreen(render::viewOf(*camera, frame.width, frame.height), where);
    if (!at || at->x < 8 || at->y < 8 || at->x > frame.width - 8 || at->y > frame.height - 8) return patch;
    patch.red = 0;
    for (int dy = -7; dy <= 7; ++dy)
        for (int dx = -7; dx <= 7; ++dx) {
            ++patch.total;
            patch.red += isRed(frame.at(int(at->x) + dx, frame.height - 1 - (int(at->y) + dy)));
        }
    return patch;
}

// The top of a tower (where its roof and crystal are), or nothing when the scene lacks it.
std::optional<Vec3> towerTop(const char* name) {
    const SceneObject* o = SceneObject::find(name);
    if (!o) return std::nullopt;
    return o->transform().position() + Vec3{0.0f, 4.0f, 0.0f};
}

} // namespace

TEST(TowerPicture, TheOtherCampsTowerShowsRedAndTheOwnKeepsItsColours) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "tower picture", .hidden = true}));
    headless::Options o;
    o.streamingAssets = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";
    o.moveSets = fs::path(CLIENT_SOURCE_DIR) / "content" / "heroes";
    o.withInterface = true;
    o.mode = GameMode::Moba;
    o.heroes = {UnitName::SwordMaster, UnitName::Spear, UnitName::Hunter, UnitName::Boxer, UnitName::Monk,
                UnitName::Hulk, UnitName::Tachi, UnitName::Viking, UnitName::Fencer, UnitName::Captain};
    o.seed = 5;
    o.frames = pictureFrame + 5;
    o.computers = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    int drawn = 0;
    Patch enemy, own;
    eCamp mine = eCamp::neutral;
    o.prepare = [&](BattleManager& bm) {
        render::installDesktopPresentation(
            {.beforeDraw = [&] {
                 // Straight down from 40 up over the middle of the upper lane: both first towers in view.
                 if (Camera* camera = Camera::main()) {
                     camera->transform().setPosition({45.0f, 40.0f, 42.0f});
                     camera->transform().setRotation(Quat::euler({90.0f, 0.0f, 0.0f}));
                     camera->fieldOfView = 30.0f;
                 }
             },
             .beforeSwap = [&] {
                 if (++drawn != pictureFrame) return;
                 mine = bm.MyHeroCamp;
                 const window::Pixels frame = window::readBackBuffer();
                 (void)window::writePng(frame, fs::path(CLIENT_BINARY_DIR) / "battle-lane-towers.png");
                 if (const auto at = towerTop("Tower_R_Up_1")) enemy = redAround(frame, *at);
                 if (const auto at = towerTop("Tower_L_Up_1")) own = redAround(frame, *at);
             }});
    };
    const LogCapture quiet(true);
    const auto result = headless::Run(o, [](const std::string&) {});
    ASSERT_TRUE(std::holds_alternative<headless::Result>(result)) << std::get<std::string>(result);
    ASSERT_GE(drawn, pictureFrame);
    ASSERT_EQ(mine, eCamp::leftCamp) << "the local player is of the left camp, so the right camp's towers are red";
    ASSERT_GE(enemy.red, 0) << "the other camp's tower is not in view";
    ASSERT_GE(own.red, 0) << "the player's own tower is not in view";
    EXPECT_GE(enemy.red, enemy.total * 6 / 10) << "the other camp's tower is not drawn red";
    EXPECT_LE(own.red, own.total / 10) << "the player's own tower is drawn red";
}
