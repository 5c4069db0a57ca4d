// A hero's state effect drawn into a window under Xvfb (Mesa's software renderer): it shows around
// the hero while the hero is in the state, and once the hero leaves it the picture is the one
// without the effect again.
#include "HeroFixture.h"

#include "fighters/UnitParticles.h"
#include "platform/render/CameraView.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/window/Window.h"

#include <cstdlib>
#include <string>

namespace {

using namespace platform;

// Pixels that differ clearly between two frames, inside a square of `half` pixels round `at`.
int changedNear(const window::Pixels& a, const window::Pixels& b, Vec2 at, int half) {
    int changed = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            const int x = int(at.x) + dx, y = a.height - 1 - (int(at.y) + dy);
            if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
            const std::uint8_t* p = a.at(x, y);
            const std::uint8_t* q = b.at(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++changed;
        }
    return changed;
}

int changedAnywhere(const window::Pixels& a, const window::Pixels& b) {
    int changed = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        if (std::abs(int(a.rgba[i]) - int(b.rgba[i])) > 8) ++changed;
    return changed;
}

class UnitParticlesScreenTest : public HeroTest {
protected:
    static window::Pixels drawn() {
        render::drawFrame();
        return window::readBackBuffer();
    }
};

} // namespace

TEST_F(UnitParticlesScreenTest, AStatesEffectShowsInItsStateAndIsGoneAfter) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "effect test", .hidden = true}));
    makeBattle();
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    camera->transform().setPosition({0.0f, 1.5f, -7.0f});
    Hero& hero = makeHero(UnitName::SwordMaster);
    step(hero);
    frame();
    hero.animator->play("skill");
    const window::Pixels before = drawn();

    ParticleManager::CreateParticle("skill", &hero.transform());
    UnitParticleManager& upm = *hero.getComponent<UnitParticleManager>();
    const Ref<SceneObject> effect = upm.effects[static_cast<int>(HeroState::skill)];
    ASSERT_TRUE(effect);
    for (int i = 0; i < 20; ++i) upm.OnUpdate(1.0f);
    const window::Pixels during = drawn();
    (void)window::writePng(during, std::string(CLIENT_BINARY_DIR) + "/effect-skill.png");
    const Vec3 glow = effect->findChild("Glow")->transform().position();
    const auto at = render::worldToScreen(render::viewOf(*camera, during.width, during.height), glow);
    ASSERT_TRUE(at.has_value());
    EXPECT_GT(changedNear(before, during, *at, 40), 400) << "no effect where its glow projects";

    hero.animator->play("idle");
    upm.OnUpdate(1.0f);
    EXPECT_FALSE(effect);
    const window::Pixels after = drawn();
    hero.animator->play("skill");  // the pose is the same; only the effect may differ
    EXPECT_LT(changedAnywhere(before, after), 50) << "the effect is still drawn after its state";
}
