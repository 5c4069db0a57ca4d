// Lane, ball and wagon battles drawn under Xvfb: the towers, the ball and the wagons show as their
// models (the models' own colours where the objects project), not as placeholder boxes.
#include "battle/HeadlessBattle.h"
#include "framework/core/EnumNameTable.h"
#include "platform/assets/AssetBundle.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/AssetDecode.h"
#include "platform/render/CameraView.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace platform;

// The base colours of a bundled model's parts, tinted as its renderer tints them.
std::vector<Color> modelColours(const MeshRenderer& m) {
    std::vector<Color> colours;
    const Color tint = m.color.a > 0.0f ? m.color : Color::white();
    for (const auto& bundle : assets::AssetBundle::allLoaded()) {
        if (!bundle->find(m.modelName)) continue;
        if (const auto model = render::modelOf(bundle->load<assets::ModelAsset>(m.modelName)))
            for (const auto& mesh : model->meshes)
                colours.push_back({mesh.baseColour.r * tint.r, mesh.baseColour.g * tint.g, mesh.baseColour.b * tint.b, 1.0f});
        break;
    }
    return colours;
}

// Colour direction (channels over the largest), so that lit and shaded faces of one colour match.
bool sameHue(const std::uint8_t* px, Color c) {
    const float m = std::max({float(px[0]), float(px[1]), float(px[2])});
    const float cm = std::max({c.r, c.g, c.b});
    if (m < 40.0f || cm <= 0.0f) return false;
    return std::abs(float(px[0]) / m - c.r / cm) < 0.1f && std::abs(float(px[1]) / m - c.g / cm) < 0.1f &&
           std::abs(float(px[2]) / m - c.b / cm) < 0.1f;
}

struct Seen {
    int onScreen = 0;  // renderers of the model whose centre projects inside the frame
    int shown = 0;     // of those, the ones with the model's colours around that point
};

// Every visible renderer of `model` in the frame: where its box's centre projects, does a patch of
// pixels around that point hold the colours of the model's parts?
Seen look(const window::Pixels& frame, const std::string& model) {
    Seen seen;
    const Camera* camera = Camera::main();
    if (!camera) return seen;
    const render::CameraView view = render::viewOf(*camera, frame.width, frame.height);
    for (const MeshRenderer* m : SceneObject::findObjectsOfType<MeshRenderer>()) {
        if (m->modelName != model || !m->visible || !m->isEnabledInTree()) continue;
        const auto at = render::worldToScreen(view, m->worldBounds().center);
        if (!at || at->x < 8 || at->y < 8 || at->x > frame.width - 8 || at->y > frame.height - 8) continue;
        ++seen.onScreen;
        const std::vector<Color> colours = modelColours(*m);
        int matching = 0;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx) {
                const int x = int(at->x) + dx, y = frame.height - 1 - (int(at->y) + dy);
                if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
                if (std::any_of(colours.begin(), colours.end(), [&](Color c) { return sameHue(frame.at(x, y), c); }))
                    ++matching;
            }
        if (matching >= 12) ++seen.shown;
    }
    return seen;
}

struct Case {
    GameMode mode;
    std::vector<UnitName> heroes;
    std::vector<std::string> models;  // each must show at least once in the frame
    const char* png;
};

} // namespace

TEST(ModeModelsScreenshotTest, TowersBallAndWagonsShowAsTheirModels) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "models test", .hidden = true}));
    const Case cases[] = {
        {GameMode::Moba,
         {UnitName::SwordMaster, UnitName::Spear, UnitName::Hunter, UnitName::Boxer, UnitName::Monk, UnitName::Hulk,
          UnitName::Tachi, UnitName::Viking, UnitName::Fencer, UnitName::Captain},
         {"Model_Tower"},
         "battle-lane.png"},
        {GameMode::Ball,
         {UnitName::Monk, UnitName::Hulk, UnitName::Spear, UnitName::Fencer, UnitName::Boxer, UnitName::Tachi},
         {"Model_Ball"},
         "battle-ball.png"},
        {GameMode::Wagon,
         {UnitName::Monk, UnitName::Hulk, UnitName::Spear, UnitName::Fencer, UnitName::Boxer, UnitName::Tachi},
         {"Model_Wagon"},
         "battle-wagon.png"},
    };
    for (const Case& c : cases) {
        headless::Options o;
        o.streamingAssets = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";
        o.moveSets = fs::path(CLIENT_SOURCE_DIR) / "content" / "heroes";
        o.mode = c.mode;
        o.heroes = c.heroes;
        o.seed = 5;
        o.frames = 40;
        o.randomInputs = 9;
        int drawn = 0;
        std::vector<Seen> seen(c.models.size());
        o.prepare = [&](BattleManager&) {
            render::installDesktopPresentation({.beforeSwap = [&] {
                if (++drawn != 30) return;
                const window::Pixels frame = window::readBackBuffer();
                (void)window::writePng(frame, fs::path(CLIENT_BINARY_DIR) / c.png);
                for (std::size_t i = 0; i < c.models.size(); ++i) seen[i] = look(frame, c.models[i]);
            }});
        };
        const LogCapture quiet(true);
        const auto result = headless::Run(o, [](const std::string&) {});
        ASSERT_TRUE(std::holds_alternative<headless::Result>(result)) << enumName(c.mode);
        EXPECT_GE(drawn, 30) << enumName(c.mode);
        for (std::size_t i = 0; i < c.models.size(); ++i) {
            EXPECT_GT(seen[i].onScreen, 0) << c.models[i] << " is not in view in " << enumName(c.mode);
            EXPECT_GT(seen[i].shown, 0) << c.models[i] << " is not drawn where it projects in " << enumName(c.mode);
        }
    }
}
