// The lobby scene drawn under Xvfb: the hero model stands in the middle over the backdrop colour,
// with the top bar above it and the start button at the bottom right. The picture is kept as
// build/lobby-scene.png.
#include "support/GameFixture.h"
#include "support/PreferencesFolder.h"

#include "framework/data/PlayerInfo.h"
#include "framework/net/SocketManager.h"
#include "lobby/LobbySceneCamera.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/window/Window.h"

#include <cmath>
#include <filesystem>

using namespace platform;

namespace {

// Pixels of the rectangle (fractions of the picture, y from the top) whose colour is within
// `tolerance` (0..255 per channel) of `c`.
double shareNear(const window::Pixels& p, float x0, float y0, float x1, float y1, Color c, int tolerance) {
    const int ax = int(x0 * float(p.width)), bx = int(x1 * float(p.width));
    const int ay = int(y0 * float(p.height)), by = int(y1 * float(p.height));
    int near = 0, all = 0;
    for (int y = ay; y < by; ++y)
        for (int x = ax; x < bx; ++x) {
            const std::uint8_t* px = p.at(x, y);
            const bool close = std::abs(px[0] - int(c.r * 255)) <= tolerance && std::abs(px[1] - int(c.g * 255)) <= tolerance &&
                               std::abs(px[2] - int(c.b * 255)) <= tolerance;
            near += close;
            ++all;
        }
    return all ? double(near) / all : 0.0;
}

struct NoServer : NetSessionHost {
    void LoadLoginScene() override {}
};

} // namespace

class LobbySceneScreenshot : public GameTest {};

TEST_F(LobbySceneScreenshot, TheHeroStandsBetweenTheTopBarAndTheStartButton) {
    RUN_UNDER_XVFB();
    PreferencesFolder prefs;
    const LogCapture quiet(true);
    ASSERT_TRUE(window::open({.title = "lobby test", .hidden = true}));
    assets::addBundleSceneSource();
    for (const char* b : {"res/prefabs", "res/texts", "res/textures", "font", "audio", "scene/lobbyscene"})
        ASSERT_TRUE(loadBundle(b)) << b;
    SocketManager::Instance().SetSessionHost(std::make_shared<NoServer>());
    PlayerInfo::Instance()->name = "阿明";
    PlayerInfo::Instance()->coin = 1314;
    int drawn = 0;
    window::Pixels picture;
    render::installDesktopPresentation({.beforeSwap = [&] {
        if (++drawn == 30) picture = window::readBackBuffer();
    }});
    ASSERT_TRUE(Scenes::loadSceneNow("LobbyScene"));
    for (int i = 0; i < 40; ++i) Engine::step(1.0f / 60.0f);
    SocketManager::Instance().SetSessionHost(nullptr);
    ASSERT_GE(drawn, 30);
    ASSERT_GT(picture.width, 0);
    EXPECT_TRUE(window::writePng(picture, std::filesystem::path(CLIENT_BINARY_DIR) / "lobby-scene.png"));

    const Color backdrop{0.16f, 0.12f, 0.22f, 1.0f};
    // The corners between the widgets show the backdrop; the middle, where the model stands, does not.
    EXPECT_GT(shareNear(picture, 0.3f, 0.2f, 0.4f, 0.3f, backdrop, 6), 0.9);
    EXPECT_LT(shareNear(picture, 0.45f, 0.35f, 0.55f, 0.65f, backdrop, 6), 0.7) << "no hero model in the middle";
    // The top bar's dark band over the backdrop, and the start button's green at the bottom right.
    const Color topBar{0.16f * 0.25f + 0.05f * 0.75f, 0.12f * 0.25f + 0.08f * 0.75f, 0.22f * 0.25f + 0.15f * 0.75f, 1.0f};
    EXPECT_GT(shareNear(picture, 0.36f, 0.02f, 0.38f, 0.08f, topBar, 8), 0.9) << "no top bar";
    EXPECT_LT(shareNear(picture, 0.8f, 0.9f, 0.9f, 0.95f, backdrop, 6), 0.1) << "no start button";
}
