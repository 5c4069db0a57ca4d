// A Solo battle drawn into a window under Xvfb (Mesa's software renderer): both heroes show in
// their skins' colours where their bodies project, the camera's post-effect changes the brightness, and
// drawing every frame changes none of the battle's checksum lines.
#include "battle/HeadlessBattle.h"
#include "fighters/Hero.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/CameraView.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostEffect.h"
#include "platform/render/SkinnedMesh.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr int inputFrames = 240;

headless::Options solo() {
    headless::Options o;
    o.streamingAssets = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";
    o.moveSets = fs::path(CLIENT_SOURCE_DIR) / "content" / "heroes";
    o.mode = GameMode::Solo;
    o.heroes = {UnitName::SwordMaster, UnitName::Spear};
    o.seed = 77;
    o.frames = inputFrames;
    o.randomInputs = 5;
    return o;
}

// Runs the battle; with `present`, the desktop presentation draws each of its frames and
// `afterDraw` sees each drawn frame (in the battle's world) before it is shown.
std::vector<std::string> run(headless::Options o, bool present, std::function<void()> afterDraw = {}) {
    std::vector<std::string> lines;
    if (present)
        o.prepare = [afterDraw](BattleManager&) { render::installDesktopPresentation({.beforeSwap = afterDraw}); };
    const LogCapture quiet(true);
    auto result = headless::Run(o, [&](const std::string& l) { lines.push_back(l); });
    EXPECT_TRUE(std::holds_alternative<headless::Result>(result));
    return lines;
}

// Colour direction: the channels over the largest, so that cel bands of one colour compare equal.
bool sameHue(const std::uint8_t* px, Color c) {
    const float m = std::max({float(px[0]), float(px[1]), float(px[2])});
    const float cm = std::max({c.r, c.g, c.b});
    if (m < 40.0f || cm <= 0.0f) return false;
    return std::abs(float(px[0]) / m - c.r / cm) < 0.12f && std::abs(float(px[1]) / m - c.g / cm) < 0.12f &&
           std::abs(float(px[2]) / m - c.b / cm) < 0.12f;
}

// The colour of the hero's clothes: the cell of its skin's base palette (4 x 4, rows stored bottom
// to top) that the torso is painted with, the second of the top row.
std::optional<Color> clothColour(const std::string& heroName) {
    SceneObject* hero = SceneObject::find(heroName);
    const Transform* skin = hero ? hero->transform().find("Root/Skin") : nullptr;
    const auto* r = skin ? skin->sceneObject().getComponent<render::SkinnedMeshRenderer>() : nullptr;
    const auto texture = r && r->material ? r->material->getTexture("_BaseTex") : nullptr;
    if (!texture || texture->width != 4 || texture->height != 4) return std::nullopt;
    const std::uint8_t* px = &texture->rgba[(3 * 4 + 1) * 4];
    return Color{px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1.0f};
}

// Pixels of the hero's clothes' colour within a few pixels of where its body's centre projects.
int heroPixelsAtBody(const window::Pixels& frame, const std::string& heroName) {
    SceneObject* hero = SceneObject::find(heroName);
    Transform* body = hero ? hero->transform().find("Root/Body") : nullptr;
    const MeshRenderer* mesh = body ? body->sceneObject().getComponent<MeshRenderer>() : nullptr;
    const Camera* camera = Camera::main();
    const std::optional<Color> colour = clothColour(heroName);
    if (!mesh || !camera || !colour) return -1;
    const auto at = render::worldToScreen(render::viewOf(*camera, frame.width, frame.height), mesh->worldBounds().center);
    if (!at) return -1;
    int found = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const int x = int(at->x) + dx, y = frame.height - 1 - (int(at->y) + dy);
            if (x >= 0 && y >= 0 && x < frame.width && y < frame.height && sameHue(frame.at(x, y), *colour)) ++found;
        }
    return found;
}

double meanLuminance(const window::Pixels& p) {
    double sum = 0.0;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        sum += 0.2125 * p.rgba[i] + 0.7154 * p.rgba[i + 1] + 0.0721 * p.rgba[i + 2];
    return sum / double(p.rgba.size() / 4);
}

} // namespace

TEST(BattleScreenshotTest, BothHeroesShowInTheirColoursWhereTheyProjectAndTheChecksumsStayTheSame) {
    RUN_UNDER_XVFB();
    const std::vector<std::string> headlessLines = run(solo(), false);
    ASSERT_TRUE(window::open({.title = "battle test", .hidden = true}));
    int drawn = 0, swordMaster = -1, spear = -1;
    std::optional<Color> swordMasterColour, spearColour;
    const std::vector<std::string> windowLines = run(solo(), true, [&] {
        if (++drawn != 200) return;
        const window::Pixels frame = window::readBackBuffer();
        (void)window::writePng(frame, fs::path(CLIENT_BINARY_DIR) / "battle-solo.png");
        swordMaster = heroPixelsAtBody(frame, "SwordMaster");
        spear = heroPixelsAtBody(frame, "Spear");
        swordMasterColour = clothColour("SwordMaster");
        spearColour = clothColour("Spear");
    });
    EXPECT_GE(drawn, 200);
    EXPECT_GT(swordMaster, 20) << "SwordMaster's colour is not where its body projects";
    EXPECT_GT(spear, 20) << "Spear's colour is not where its body projects";
    ASSERT_TRUE(swordMasterColour && spearColour) << "both heroes wear their skins";
    EXPECT_NE(*swordMasterColour, *spearColour);
    ASSERT_FALSE(headlessLines.empty());
    EXPECT_EQ(windowLines, headlessLines);
}

TEST(BattleScreenshotTest, ThePostEffectChangesTheBrightness) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "battle test", .hidden = true}));
    int drawn = 0;
    double plain = 0.0, darker = 0.0, grey = 0.0;
    headless::Options o = solo();
    o.frames = 40;
    (void)run(o, true, [&] {
        if (++drawn != 30) return;
        plain = meanLuminance(window::readBackBuffer());
        auto* effect = Camera::main()->sceneObject().addComponent<render::PostEffect>();
        effect->brightness = 0.5f;
        render::drawFrame();
        darker = meanLuminance(window::readBackBuffer());
        effect->brightness = 1.0f;
        effect->saturation = 0.0f;
        render::drawFrame();
        const window::Pixels g = window::readBackBuffer();
        grey = 0.0;
        for (std::size_t i = 0; i < g.rgba.size(); i += 4)
            grey += std::abs(int(g.rgba[i]) - int(g.rgba[i + 1])) + std::abs(int(g.rgba[i + 1]) - int(g.rgba[i + 2]));
        SceneObject::destroy(effect);
    });
    ASSERT_GT(plain, 20.0);
    EXPECT_NEAR(darker / plain, 0.5, 0.05);
    EXPECT_LT(grey / double(1280 * 720), 2.0) << "saturation 0 left colour in the picture";
}

// What grass does to a hero of the local camp: the skin's alpha scale at 0.6 draws it translucent
// (the ground shows through where its clothes were), and back at 1 it is drawn as before.
TEST(BattleScreenshotTest, AHeroInGrassIsDrawnTranslucent) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "battle test", .hidden = true}));
    int drawn = 0, clothes = 0, seeThrough = 0, restored = 0;
    headless::Options o = solo();
    o.frames = 60;
    (void)run(o, true, [&] {
        if (++drawn != 50) return;
        const window::Pixels opaque = window::readBackBuffer();
        const std::optional<Color> colour = clothColour("SwordMaster");
        SceneObject* object = SceneObject::find("SwordMaster");
        Hero* hero = object ? object->getComponent<Hero>() : nullptr;
        if (!colour || !hero) return;
        hero->SetMeshesAlpha(0.6f);
        render::drawFrame();
        const window::Pixels translucent = window::readBackBuffer();
        hero->SetMeshesAlpha(1.0f);
        render::drawFrame();
        const window::Pixels again = window::readBackBuffer();
        (void)window::writePng(translucent, fs::path(CLIENT_BINARY_DIR) / "battle-grass.png");
        const auto differ = [](const std::uint8_t* a, const std::uint8_t* b) {
            return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
        };
        // Around where the hero's body projects, so that nothing else of its colour counts.
        const Transform* body = object->transform().find("Root/Body");
        const MeshRenderer* mesh = body ? body->sceneObject().getComponent<MeshRenderer>() : nullptr;
        const auto at = mesh ? render::worldToScreen(render::viewOf(*Camera::main(), opaque.width, opaque.height),
                                                     mesh->worldBounds().center)
                             : std::nullopt;
        if (!at) return;
        const int cx = int(at->x), cy = opaque.height - 1 - int(at->y);
        for (int y = std::max(0, cy - 40); y < std::min(opaque.height, cy + 40); ++y)
            for (int x = std::max(0, cx - 30); x < std::min(opaque.width, cx + 30); ++x) {
                if (!sameHue(opaque.at(x, y), *colour)) continue;
                ++clothes;
                if (differ(opaque.at(x, y), translucent.at(x, y)) > 15) ++seeThrough;
                if (differ(opaque.at(x, y), again.at(x, y)) <= 3) ++restored;
            }
    });
    ASSERT_GT(clothes, 30) << "SwordMaster's clothes are not in the frame";
    EXPECT_GT(seeThrough, clothes / 2) << "the hero is drawn opaque at alpha 0.6";
    EXPECT_GT(restored, clothes * 9 / 10) << "alpha 1 does not draw the hero as before";
}
