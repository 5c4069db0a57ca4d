// The preview scene in a window under Xvfb: F plays the state with its effect (the picture moves
// from frame to frame and shows the effect), G holds the picture still.
#include "devscenes/PartcileScene.h"
#include "fighters/HeroMoveSets.h"
#include "fighters/UnitParticles.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/window/Window.h"
#include "support/GameFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace platform;
using platform::input::Input;
using platform::input::Key;

// Counts the pixels whose red, green and blue differences add up to more than 30; alpha is left
// out. A change of 10 in each channel sums to 30 and is not counted, so slight shading noise
// passes as equal. b is read with a's indices, so both pictures must have the same size.
int changed(const window::Pixels& a, const window::Pixels& b) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4)
        if (std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                std::abs(a.rgba[i + 2] - b.rgba[i + 2]) > 30)
            ++n;
    return n;
}

// Draws once, after the last step: stepAndDraw(10) advances 0.2 seconds and reads back only the
// final picture.
window::Pixels stepAndDraw(int frames) {
    for (int i = 0; i < frames; ++i) Engine::step(0.02f);
    render::drawFrame();
    return window::readBackBuffer();
}

// Down and up arrive with no step between them, so the key is already released when the next step
// runs.
void press(Key k) {
    Input::keyEvent(k, true);
    Input::keyEvent(k, false);
}

} // namespace

using PartcileSceneWindowTest = GameTest;

TEST_F(PartcileSceneWindowTest, FPlaysTheStatesEffectAndGHoldsThePicture) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "preview test", .hidden = true}));
    HeroMoveSets::setFolder(std::filesystem::path(CLIENT_SOURCE_DIR) / "content/heroes");
    devscenes::registerParticleScene();
    ASSERT_NE(Scenes::loadSceneNow("ParticleScene"), nullptr);
    Engine::step(0.02f);
    auto* preview = SceneObject::find("Main Camera")->getComponent<PartcileScene>();
    ASSERT_NE(preview, nullptr);
    // The state is chosen before the reference picture is taken, so what differs later comes from
    // F and not from the change of state.
    preview->dropdown->setValue(static_cast<int>(HeroState::skill));
    const window::Pixels still = stepAndDraw(2);

    press(Key::F);
    const window::Pixels playing = stepAndDraw(10);
    (void)window::writePng(playing, std::string(CLIENT_BINARY_DIR) + "/preview-skill.png");
    ASSERT_TRUE(preview->hero->getComponent<UnitParticleManager>()->effects.contains(static_cast<int>(HeroState::skill)));
    EXPECT_GT(changed(still, playing), 2000) << "the effect and the pose show";
    // Only 0.06 seconds separate these two pictures, hence the much lower bound than for still
    // against playing.
    EXPECT_GT(changed(playing, stepAndDraw(3)), 100) << "playing, the picture moves";

    press(Key::G);
    const window::Pixels paused = stepAndDraw(2);
    EXPECT_EQ(changed(paused, stepAndDraw(5)), 0) << "paused, the picture holds";
}
