// Skinned heroes drawn under Xvfb with the models the build authors (build/models): two skins of one
// hero differ where the skin differs and nowhere else, and a dash leaves golden afterimages that fade,
// the older fainter, and are gone once their time has run out.
#include "platform/core/Camera.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Afterimages.h"
#include "platform/render/CameraView.h"
#include "platform/render/Presentation.h"
#include "platform/render/SkinnedMesh.h"
#include "platform/render/UnderXvfb.h"
#include "platform/window/Window.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Below this come the hero's folder and the skin's number, as in spear/0/Spear_Skin_0.glb.
const fs::path models = fs::path(CLIENT_BINARY_DIR) / "models" / "hero" / "skin";

// Sums the red, green and blue differences, from 0 to 765, and ignores alpha. The bytes are
// widened to int before subtracting, so the order of the two pixels does not matter: (10, 20, 30)
// and (20, 10, 30) differ by 20 either way.
int difference(const std::uint8_t* a, const std::uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

class SkinDrawTest : public WorldTest {
protected:
    void SetUp() override {
        SceneObject* cam = SceneObject::create("Main Camera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<Camera>();
        camera->backgroundColor = {0.1f, 0.12f, 0.2f, 1.0f};
        cam->transform().setPosition({0, 1.2f, -5});
    }

    // The hero template's bones: "Root" (turned to face +x) with Bip001/Bip001 Pelvis, the striking
    // parts and "Skin".
    SceneObject* makeHero(Vec3 at) {
        // The names matter more than the objects: mergeSkins pairs the model's joints with scene
        // objects by name, and dress looks up "Root/Skin" by its path. A renamed part would drop
        // out of the bones.
        SceneObject* hero = SceneObject::create("Spear");
        hero->transform().setPosition(at);
        SceneObject* root = SceneObject::create("Root", hero->transform());
        root->transform().setLocalEulerAngles({0, 90, 0});
        SceneObject* bip = SceneObject::create("Bip001", root->transform());
        SceneObject::create("Bip001 Pelvis", bip->transform());
        for (const char* part : {"HandL", "HandR", "FootL", "FootR", "WeaponL", "WeaponR"})
            SceneObject::create(part, root->transform());
        SceneObject::create("Skin", root->transform());
        return hero;
    }

    // Dresses the hero as the game does: the skin's model merged on "Root/Skin", its textures.
    render::SkinnedMeshRenderer* dress(SceneObject* hero, int skin, int colour) {
        const std::string name = "Spear_Skin_" + std::to_string(skin);
        const fs::path folder = models / "spear" / std::to_string(skin);
        auto model = render::Model::loadGlb(folder / (name + ".glb"));
        // Reports a missing model and returns null, so each test has to check the result before
        // using it.
        EXPECT_TRUE(model) << "the build authors " << (folder / name).string();
        if (!model) return nullptr;
        const render::BoundSkin bound = render::mergeSkins(*model, hero->transform());
        SceneObject& skinObject = hero->transform().find("Root/Skin")->sceneObject();
        auto* r = skinObject.getComponent<render::SkinnedMeshRenderer>();
        // A second dressing reuses the renderer already there, so a pointer from the first call
        // stays good and shows the new skin.
        if (!r) r = skinObject.addComponent<render::SkinnedMeshRenderer>();
        r->sharedMesh = bound.mesh;
        // The bones must line up with the merged mesh's joints. Without the clear, a second
        // dressing would append its bones after the old ones.
        r->bones.clear();
        for (Transform* b : bound.bones) r->bones.emplace_back(&b->sceneObject());
        // A new material for each dressing, so that no texture or toggle of the former skin is
        // carried over.
        r->material = std::make_shared<render::Material>(std::string(render::celToonShader));
        r->material->setTexture("_BaseTex", Texture2D::loadPng(folder / (name + "_Base_" + std::to_string(colour) + ".png")));
        r->material->setTexture("_ILMTex", Texture2D::loadPng(folder / (name + "_ILM.png")));
        const fs::path sssFile = folder / (name + "_SSS_" + std::to_string(colour) + ".png");
        // This texture is optional. The toggle is set only when the file exists and loads, so the
        // shader is not told to use a texture that is not there.
        if (auto sss = fs::exists(sssFile) ? Texture2D::loadPng(sssFile) : nullptr) {
            r->material->setTexture("_SSSTex", sss);
            r->material->setFloat("_SSSToggle", 1.0f);
        }
        return r;
    }

    window::Pixels draw() {
        render::drawFrame();
        return window::readBackBuffer();
    }

    // Top-down pixel coordinates of a world point.
    std::pair<int, int> pixelOf(const window::Pixels& frame, Vec3 point) const {
        const auto at = render::worldToScreen(render::viewOf(*camera, frame.width, frame.height), point);
        EXPECT_TRUE(at);
        // A point that cannot be projected fails the test but still gives pixel (0, 0), so that
        // the caller can go on and index the frame.
        return at ? std::pair{int(at->x), frame.height - 1 - int(at->y)} : std::pair{0, 0};
    }

    Camera* camera = nullptr;
};

} // namespace

TEST_F(SkinDrawTest, TwoSkinsOfOneHeroDifferWhereTheSkinDiffersAndNowhereElse) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "skin test", .hidden = true}));
    SceneObject* hero = makeHero({0, 0, 0});
    render::SkinnedMeshRenderer* r = dress(hero, 0, 0);
    ASSERT_TRUE(r);
    const window::Pixels first = draw();
    (void)window::writePng(first, fs::path(CLIENT_BINARY_DIR) / "skin-spear-0.png");
    // Same hero, pose and colour number, so the skin is the only thing that changes between the
    // two frames.
    ASSERT_TRUE(dress(hero, 1, 0));
    const window::Pixels second = draw();
    (void)window::writePng(second, fs::path(CLIENT_BINARY_DIR) / "skin-spear-1.png");
    // The hero's screen rectangle from its baked vertices, with a margin for the outline.
    int x0 = first.width, y0 = first.height, x1 = 0, y1 = 0;
    // By now r wears the second skin, so the rectangle comes from that skin's vertices. The bounds
    // start inside out, with the low ones at the frame's size and the high ones at 0, so the first
    // vertex sets all four.
    for (const Vec3& p : r->bake().positions) {
        const auto [x, y] = pixelOf(first, p);
        x0 = std::min(x0, x - 6), x1 = std::max(x1, x + 6), y0 = std::min(y0, y - 6), y1 = std::max(y1, y + 6);
    }
    int inside = 0, outside = 0, drawn = 0;
    // A pixel close to the corner stands for the background, which works while the hero keeps away
    // from there.
    const std::uint8_t* background = first.at(2, 2);
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x) {
            const bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            if (in && difference(first.at(x, y), background) > 30) ++drawn;
            // A change of more than 30 out of 765 counts, so slight differences in shading are
            // ignored. The same limit decides above whether a pixel belongs to the hero.
            if (difference(first.at(x, y), second.at(x, y)) > 30) ++(in ? inside : outside);
        }
    // Checked before the ratio below, which would mean little if hardly anything had been drawn.
    EXPECT_GT(drawn, 2000) << "the hero covers a good part of its rectangle";
    EXPECT_GT(inside, drawn / 10) << "the second skin looks different";
    EXPECT_EQ(outside, 0) << "nothing changed away from the hero";
}

TEST_F(SkinDrawTest, ADashLeavesGoldenAfterimagesThatFadeAndAreGoneAfterTheirTime) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "afterimage test", .hidden = true}));
    SceneObject* hero = makeHero({-2.5f, 0, 0});
    render::SkinnedMeshRenderer* r = dress(hero, 0, 0);
    ASSERT_TRUE(r);
    auto* trail = hero->addComponent<render::AfterimageTrail>();
    // The scene without the hero, taken before any copy exists; later frames are compared with it
    // to see what the copies add.
    const window::Pixels empty = [&] {
        r->visible = false;
        window::Pixels p = draw();
        r->visible = true;
        return p;
    }();
    // A dash of 9 m/s for 0.3 s at 60 frames a second, a copy every 0.09 s.
    std::vector<Vec3> copiesAt;
    const float dt = 1.0f / 60.0f;
    // 18 frames at 0.15 m each carry the hero 2.7 m, from x -2.5 to about 0.2, which spreads the
    // copies across the picture.
    for (int f = 0; f < 18; ++f) {
        hero->transform().translate({9.0f * dt, 0, 0});
        // The older copies age before a new one is added, so a copy does not lose a frame of its
        // life on the frame that makes it.
        trail->stepCopies(dt);
        if (trail->copyDue(dt)) {
            trail->addCopy(*r, render::AfterimageColour::golden);
            // A copy stays where it was made while the hero moves on, so its place is noted now
            // for the pixel checks.
            copiesAt.push_back(hero->transform().position());
        }
    }
    ASSERT_GE(copiesAt.size(), 3u);
    // Equal sizes show that no copy ran out during the dash, so front() and back() below are the
    // oldest and the newest copy still in the list.
    ASSERT_EQ(trail->shadowList.size(), copiesAt.size());
    r->visible = false;  // only the copies
    const window::Pixels trailFrame = draw();
    r->visible = true;
    (void)window::writePng(trailFrame, fs::path(CLIENT_BINARY_DIR) / "afterimages.png");
    // Probes a point 1.15 above the hero's origin, at the torso. It returns the difference from
    // the empty scene and a pointer into the given frame, so that frame must outlive the result.
    auto torsoDifference = [&](const window::Pixels& frame, Vec3 at) {
        const auto [x, y] = pixelOf(frame, at + Vec3{0, 1.15f, 0});
        return std::pair{difference(frame.at(x, y), empty.at(x, y)), frame.at(x, y)};
    };
    const auto [oldest, oldestPx] = torsoDifference(trailFrame, copiesAt.front());
    const auto [newest, newestPx] = torsoDifference(trailFrame, copiesAt.back());
    EXPECT_GT(oldest, 20) << "the oldest copy still shows";
    EXPECT_GT(newest, oldest) << "older copies are fainter";
    // Golden is taken as red well above blue, by more than 40, which a grey or bluish copy would
    // fail.
    EXPECT_GT(int(newestPx[0]), int(newestPx[2]) + 40) << "afterimages of a dodge are golden";
    for (int f = 0; f < 21; ++f) trail->stepCopies(dt);  // 0.35 s later
    EXPECT_TRUE(trail->shadowList.empty());
    // The hero would hide any copy left near the end of its path, so it is taken out of the
    // picture again.
    r->visible = false;
    const window::Pixels after = draw();
    for (const Vec3& at : copiesAt) EXPECT_LT(torsoDifference(after, at).first, 6) << "a copy outlived its time";
}
