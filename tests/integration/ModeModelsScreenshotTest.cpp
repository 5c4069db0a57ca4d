// Lane, ball and wagon battles drawn under Xvfb: the towers, barracks, the ball and the wagons show
// as their models (the models' own colours where the objects project), not as placeholder boxes. The
// lane battle's picture is taken from its player's camera (high behind the local hero); its towers
// are looked for from the scene's own camera over the map, and its boss areas, logic volumes only,
// must not be drawn.
#include "battle/BattleManager.h"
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
#include <optional>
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
    bool playerCamera = false;  // the picture from the player's camera, then the checks below
    std::vector<std::string> mapModels = {};  // each must show from the scene's camera over the map
};

// The battle camera's placement: 12 up and 20 behind the followed hero, pitched down 30 degrees,
// a 15 degree field of view.
void followFromBehind(Camera& camera, const SceneObject& hero) {
    const Vec3 at = hero.transform().position();
    camera.transform().setPosition({at.x, 12.0f, at.z - 20.0f});
    camera.transform().setRotation(Quat::euler({30.0f, 0.0f, 0.0f}));
    camera.fieldOfView = 15.0f;
}

// Straight down onto `where` from 30 up, so that a box drawn there would fill the middle of the frame.
void lookDownOn(Camera& camera, Vec3 where) {
    camera.transform().setPosition({where.x, 30.0f, where.z});
    camera.transform().setRotation(Quat::euler({90.0f, 0.0f, 0.0f}));
    camera.fieldOfView = 30.0f;
}

// How many pixels of a 21 x 21 patch left of the frame's middle (inside the area seen from above,
// beside the boss standing at its centre) have the hue of `c`.
int middlePixelsOfHue(const window::Pixels& frame, Color c) {
    int n = 0;
    for (int dy = -10; dy <= 10; ++dy)
        for (int dx = -10; dx <= 10; ++dx) n += sameHue(frame.at(frame.width / 2 - 150 + dx, frame.height / 2 + dy), c);
    return n;
}

// Where the local hero's body projects, as a fraction of the frame (0 to 1 from the left and the
// bottom), and how many pixels of a 21 x 21 patch there differ from the ground below the hero.
struct HeroInView {
    float x = -1.0f, y = -1.0f;
    int drawn = 0;
};
HeroInView heroInView(const window::Pixels& frame, const SceneObject& hero) {
    HeroInView seen;
    const Camera* camera = Camera::main();
    if (!camera) return seen;
    const render::CameraView view = render::viewOf(*camera, frame.width, frame.height);
    const auto at = render::worldToScreen(view, hero.transform().position() + Vec3{0.0f, 0.9f, 0.0f});
    if (!at || at->x < 10 || at->y < 40 || at->x > frame.width - 10 || at->y > frame.height - 10) return seen;
    seen.x = at->x / float(frame.width);
    seen.y = at->y / float(frame.height);
    const std::uint8_t* ground = frame.at(frame.width / 2, frame.height - 20);  // in front of the camera
    for (int dy = -10; dy <= 10; ++dy)
        for (int dx = -10; dx <= 10; ++dx) {
            const std::uint8_t* px = frame.at(int(at->x) + dx, frame.height - 1 - (int(at->y) + dy));
            seen.drawn += std::abs(px[0] - ground[0]) + std::abs(px[1] - ground[1]) + std::abs(px[2] - ground[2]) > 60;
        }
    return seen;
}

// Frames of a player-camera case: the picture, the look at a boss area, the look over the map.
constexpr int pictureFrame = 30, bossFrame = 34, mapFrame = 36;

// Where the camera goes before frame `frame` of a player-camera case; the scene's own placement is
// kept from the first frame and given back for the map frame.
class CameraPlan {
public:
    void place(int frame, Camera& camera, const SceneObject* hero) {
        if (!kept) kept = Kept{camera.transform().position(), camera.transform().rotation(), camera.fieldOfView};
        const SceneObject* boss = SceneObject::find("BossPoint1");
        if (frame == bossFrame && boss) {
            lookDownOn(camera, boss->transform().position());
        } else if (frame == mapFrame) {
            camera.transform().setPosition(kept->position);
            camera.transform().setRotation(kept->rotation);
            camera.fieldOfView = kept->fieldOfView;
        } else if (hero) {
            followFromBehind(camera, *hero);
        }
    }

private:
    struct Kept {
        Vec3 position;
        Quat rotation;
        float fieldOfView;
    };
    std::optional<Kept> kept;
};

} // namespace

TEST(ModeModelsScreenshotTest, TowersBallAndWagonsShowAsTheirModels) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "models test", .hidden = true}));
    const Case cases[] = {
        {GameMode::Moba,
         {UnitName::SwordMaster, UnitName::Spear, UnitName::Hunter, UnitName::Boxer, UnitName::Monk, UnitName::Hulk,
          UnitName::Tachi, UnitName::Viking, UnitName::Fencer, UnitName::Captain},
         {},
         "battle-lane.png",
         true,
         {"Model_Tower"}},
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
        int bossAreaPixels = -1;
        HeroInView hero;
        std::vector<Seen> seen(c.models.size()), seenOnMap(c.mapModels.size());
        CameraPlan plan;
        o.prepare = [&](BattleManager& bm) {
            render::installDesktopPresentation(
                {.beforeDraw = [&] {
                     if (Camera* camera = Camera::main(); camera && c.playerCamera)
                         plan.place(drawn + 1, *camera, bm.MyHero.get());
                 },
                 .beforeSwap = [&] {
                     ++drawn;
                     if (drawn == pictureFrame) {
                         const window::Pixels frame = window::readBackBuffer();
                         (void)window::writePng(frame, fs::path(CLIENT_BINARY_DIR) / c.png);
                         for (std::size_t i = 0; i < c.models.size(); ++i) seen[i] = look(frame, c.models[i]);
                         if (c.playerCamera && bm.MyHero) hero = heroInView(frame, *bm.MyHero.get());
                     } else if (drawn == bossFrame && c.playerCamera) {
                         bossAreaPixels = middlePixelsOfHue(window::readBackBuffer(), placeholderColour("BossPoint1"));
                     } else if (drawn == mapFrame && c.playerCamera) {
                         const window::Pixels frame = window::readBackBuffer();
                         for (std::size_t i = 0; i < c.mapModels.size(); ++i) seenOnMap[i] = look(frame, c.mapModels[i]);
                     }
                 }});
        };
        const LogCapture quiet(true);
        const auto result = headless::Run(o, [](const std::string&) {});
        ASSERT_TRUE(std::holds_alternative<headless::Result>(result)) << enumName(c.mode);
        EXPECT_GE(drawn, c.playerCamera ? mapFrame : pictureFrame) << enumName(c.mode);
        if (c.playerCamera) {
            EXPECT_EQ(bossAreaPixels, 0) << "the boss area is drawn";
            // The player's camera keeps the hero in the middle third of the picture, drawn large.
            EXPECT_GT(hero.x, 0.33f);
            EXPECT_LT(hero.x, 0.67f);
            EXPECT_GT(hero.y, 0.33f);
            EXPECT_LT(hero.y, 0.67f);
            EXPECT_GT(hero.drawn, 100) << "the hero is not drawn where it projects";
        }
        for (std::size_t i = 0; i < c.mapModels.size(); ++i)
            EXPECT_GT(seenOnMap[i].shown, 0) << c.mapModels[i] << " is not drawn over the map in " << enumName(c.mode);
        for (std::size_t i = 0; i < c.models.size(); ++i) {
            EXPECT_GT(seen[i].onScreen, 0) << c.models[i] << " is not in view in " << enumName(c.mode);
            EXPECT_GT(seen[i].shown, 0) << c.models[i] << " is not drawn where it projects in " << enumName(c.mode);
        }
    }
}
