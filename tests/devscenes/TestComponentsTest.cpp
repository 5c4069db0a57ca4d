// The developer's inspection components: the last key or button shown by the overlay, the first
// two heroes' positions, the model totals, a particle system stepped like a battle object.
#include "devscenes/TestComponents.h"
#include "fighters/HeroFixture.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/window/Window.h"

#include <cstdlib>
#include <memory>

namespace {

using platform::SceneObject;
using platform::input::GamepadButton;
using platform::input::Input;
using platform::input::Key;

class TestComponentsTest : public HeroTest {
protected:
    // Makes each text on an object of its own, so a test can read the two positions separately.
    static platform::Text* text(const char* name) {
        return SceneObject::create(name)->addComponent<platform::Text>();
    }
};

} // namespace

TEST_F(TestComponentsTest, TheOverlayShowsTheLastKeyOrButtonThatWentDown) {
    auto* joystick = SceneObject::create("Joystick")->addComponent<PlayerJoystickClass>();
    struct Case {
        std::vector<Key> keys;
        int pad;  // a pad button pressed with them, -1 for none
        const char* shown;
    };
    // In the second case B is sent before A and is still the one shown, so the order of the events
    // does not decide. Return with pad button A shows the pad's name for the same kind of reason:
    // the place in the enumeration counts.
    const Case cases[] = {
        {{Key::F}, -1, "F"},
        {{Key::B, Key::A}, -1, "B"},  // two in one frame: the later one in the enumeration
        {{Key::Space, Key::Z}, -1, "Space"},
        {{Key::Return}, 0, "JoystickButtonA"},  // the pad's buttons come after the keys
    };
    // The case with a pad button sends it to pad 0, which is connected first.
    Input::padConnected(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        for (Key k : c.keys) Input::keyEvent(k, true);
        if (c.pad >= 0) Input::buttonEvent(c.pad, GamepadButton::A, true);
        // The downs come before this frame and the ups after it, so the component sees the keys as
        // newly pressed here. With the ups already sent, the second frame below has no new press
        // to find.
        frame();
        for (Key k : c.keys) Input::keyEvent(k, false);
        if (c.pad >= 0) Input::buttonEvent(c.pad, GamepadButton::A, false);
        EXPECT_EQ(joystick->currentButton, c.shown);
        // Collecting the immediate GUI gives the texts to be drawn as data, so the wording and the
        // rectangle can be checked without a window.
        const auto& drawn = platform::render::collectImmediateGui();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].text, std::string("Current Button : ") + c.shown);
        EXPECT_EQ(drawn[0].x, 0.0f);
        EXPECT_EQ(drawn[0].y, 0.0f);
        EXPECT_EQ(drawn[0].width, 250.0f);
        EXPECT_EQ(drawn[0].height, 40.0f);
        frame();  // nothing went down: the last name stays
        EXPECT_EQ(joystick->currentButton, c.shown);
    }
    // The count is one past the last valid index and -1 is one before the first; both give an
    // empty name instead of reading outside the names.
    EXPECT_EQ(devscenes::keyCodeName(devscenes::keyCodeCount()), "");
    EXPECT_EQ(devscenes::keyCodeName(-1), "");
}

TEST_F(TestComponentsTest, HeroPositionsShowXAndZOfTheFirstTwoHeroes) {
    BattleManager& bm = makeBattle();
    SceneObject* overlay = SceneObject::create("Overlay");
    // The two texts are handed over while the component is added, ahead of the frames that write
    // to them.
    auto* show = overlay->addComponent<ShowHeroPosition>([&](ShowHeroPosition& s) {
        s.pos1 = text("Pos1");
        s.pos2 = text("Pos2");
    });
    auto* all = overlay->addComponent<UI_ShowAllPlayersPos>();
    makeHero(UnitName::SwordMaster, eCamp::leftCamp, {1.5f, 0.0f, -2.0f});
    frame();
    frame();
    EXPECT_EQ(show->battle.get(), &bm);
    EXPECT_EQ(all->bm.get(), &bm);
    // The height is left out and whole numbers get no decimals: position (1.5, 0, -2) becomes
    // "1.5;-2".
    EXPECT_EQ(show->pos1->text(), "1.5;-2");
    EXPECT_EQ(show->pos2->text(), "") << "a single hero leaves the second text as it was";
    makeHero(UnitName::Spear, eCamp::rightCamp, {4.0f, 0.0f, 3.25f});
    frame();
    EXPECT_EQ(show->pos2->text(), "4;3.25");
}

// Two separate checks share this test: the model totals summed over an object's children, and a
// particle system with a child that is advanced by hand.
TEST_F(TestComponentsTest, ModelTotalsAreLoggedAndAParticleTestStepsOneBattleStep) {
    auto model = std::make_shared<platform::render::Model>();
    platform::render::ModelMesh mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh.indices = {0, 1, 2};
    // Both parts share this one model and it counts once for each renderer: 2 parts with 2 meshes
    // of 3 vertices give 12, and the normals come to the same number.
    model->meshes = {mesh, mesh};
    SceneObject* body = SceneObject::create("Body");
    for (const char* part : {"Arm", "Leg"})
        SceneObject::create(part, body->transform())->addComponent<platform::MeshRenderer>()->model = model;
    SceneObject::create("Box", body->transform())->addComponent<platform::MeshRenderer>();  // no model
    // The capture has to exist before the component is added and the frame runs, or the logged
    // totals would be missed.
    const platform::LogCapture log;
    body->addComponent<ModelNormal>();
    frame();
    EXPECT_TRUE(log.contains(" numvertor = 12"));
    EXPECT_TRUE(log.contains(" numnormal  12"));

    SceneObject* effect = SceneObject::create("Effect");
    auto* ps = effect->addComponent<platform::render::ParticleSystem>();
    auto* child = SceneObject::create("Child", effect->transform())->addComponent<platform::render::ParticleSystem>();
    auto* test = effect->addComponent<ParticleTest>();
    // Called directly, with no frame between the calls, so that the time measured below comes from
    // these two updates alone.
    test->OnUpdate();
    test->OnUpdate();
    EXPECT_FLOAT_EQ(ps->time(), 2.0f * MyTimer::deltaTime());
    // The child advances by the same two steps as its parent; if it were stepped both by the
    // parent and on its own, its time would be twice as long.
    EXPECT_FLOAT_EQ(child->time(), 2.0f * MyTimer::deltaTime());
}

TEST_F(TestComponentsTest, TheOverlayIsDrawnInItsCornerOverTheFrame) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(platform::window::open({.title = "overlay test", .hidden = true}));
    makeBattle();
    // The battle is drawn once without the overlay as the reference. No frame is stepped between
    // the two drawings, so the scene itself stands still and the differences come from the
    // overlay.
    platform::render::drawFrame();
    const platform::window::Pixels plain = platform::window::readBackBuffer();
    auto* joystick = SceneObject::create("Joystick")->addComponent<PlayerJoystickClass>();
    // Set by hand because no frame runs here in which a button press could be noticed.
    joystick->currentButton = "JoystickButtonStart";
    platform::render::drawFrame();
    const platform::window::Pixels over = platform::window::readBackBuffer();
    (void)platform::window::writePng(over, std::string(CLIENT_BINARY_DIR) + "/overlay.png");
    int inside = 0, outside = 0;
    for (int y = 0; y < over.height; ++y)
        for (int x = 0; x < over.width; ++x) {
            const std::uint8_t* a = plain.at(x, y);
            const std::uint8_t* b = over.at(x, y);
            // Same measure as a visible change elsewhere: the three colour differences must add up
            // to more than 30, alpha ignored.
            const bool differs = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
            const bool inArea = x < 250 && y < 40;  // rows from the top
            if (differs) ++(inArea ? inside : outside);
        }
    // The area holds 250 * 40 = 10000 pixels and more than 5000 must differ, so a few letters
    // alone would not be enough; not a single pixel may change outside it.
    EXPECT_GT(inside, 250 * 40 / 2) << "the text area is drawn at the top left";
    EXPECT_EQ(outside, 0);
}
