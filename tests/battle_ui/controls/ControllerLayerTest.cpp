/*
 * Presses, drags and releases the on-screen battle controls through the UI driver and the event
 * system, then reads what they leave in the main camera's input slots and on the widgets. A
 * direction goes into FrontCode and a command into BackCode, so a stick and a button can act in
 * the same frame. With a ready battle manager on the camera, the next rendered frame joins the two
 * into one code and clears the slots. Where a test checks a code in the slots, it does so before a
 * frame runs.
 */
#include "ControlsFixture.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "fighters/Hero.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"

using platform::EventSystem;
using platform::UiDriver;
using platform::Vec2;

// Each test gets a freshly hosted layer, so press counters start at zero. If hosting fails, the
// fatal assertion in SetUp keeps the test body from running on a null layer.
class ControllerLayerTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        layer = hostLayer();
        ASSERT_NE(layer, nullptr);
    }
    static std::string path(std::string_view child) { return at(layerPath, child); }
    // The stick base's centre on screen, where the touch area lies under it.
    static Vec2 baseCentre() { return screenOf(path("JoyStick")); }
    // The knob's offset from its rest place in the middle of the base: zero when untouched, and
    // equal to the finger's offset while that stays within the travel.
    static Vec2 knob() { return anchored(path("JoyStick/Joy")); }
    // The knob's travel is the base's half width less the knob's half width, the distance at which
    // their rims meet. A base 300 wide with a knob 120 wide would give (300 - 120) / 2 = 90.
    static float radius() { return (rectAt(path("JoyStick"))->sizeDelta.x - rectAt(path("JoyStick/Joy"))->sizeDelta.x) * 0.5f; }

    ControllerLayer* layer = nullptr;
};

TEST_F(ControllerLayerTest, TheTemplateHoldsTheStickTheSevenButtonsAndTheirOverlays) {
    for (const char* child : {"JoyStickRect", "JoyStick", "JoyStick/Joy", "A", "B", "G", "D", "J", "S", "U",
                              "S/CD", "U/CD", "D/CD", "JoystickMode"})
        EXPECT_TRUE(UiDriver::isActive(path(child))) << child;
    EXPECT_EQ(UiDriver::spriteName(path("JoystickMode")), "JoystickNotActive");
    // A second host keeps the layer it has.
    EXPECT_EQ(ControllerLayer::Host(*UiDriver::find("Canvas/Controller")), layer);
}

// The stick and the buttons of the battle and of the layout editor are drawn in the art their
// templates name, with the texture bundle's pixels behind each sprite.
class ControlArtTest : public ControlsTest {
protected:
    // The bundles are loaded before any layer is made, and hosting is left to the test, so the
    // templates find their textures when they are instantiated.
    void SetUp() override {
        ControlsTest::SetUp();
        ASSERT_TRUE(loadBundle("res/textures"));
        ASSERT_TRUE(loadBundle("res/texts"));
    }
    // Follows each child from its sprite name to the Image, the active sprite and the texture
    // behind it, since a right name alone does not prove that there are pixels. For the editor the
    // battle-only rows are skipped, which leaves the stick, its knob and the seven buttons. A
    // fatal assertion in here ends this helper only, not the calling test.
    static void ExpectArt(const std::string& base, bool battle) {
        struct Art { const char* child; const char* sprite; bool battleOnly; };
        const Art arts[] = {
            {"JoyStick", "Joystick_Bg", false}, {"JoyStick/Joy", "Joystick_Knob", false},
            {"A", "Button_Round_Normal", false}, {"B", "Button_Round_Normal", false},
            {"G", "Button_Round_Normal", false}, {"D", "Button_Round_Normal", false},
            {"J", "Button_Round_Normal", false}, {"S", "Button_Round_Normal", false},
            {"U", "Button_Round_Normal", false}, {"A/Ring", "Button_Ring", true},
            {"U/Ring", "Button_Ring", true},    {"D/CD", "Button_CD", true},
            {"S/CD", "Button_CD", true},        {"U/CD", "Button_CD", true},
            {"JoystickMode", "JoystickNotActive", true},
        };
        for (const Art& a : arts) {
            if (a.battleOnly && !battle) continue;
            const std::string p = base + a.child;
            EXPECT_EQ(UiDriver::spriteName(p), a.sprite) << p;
            const platform::SceneObject* o = UiDriver::find(p);
            // A missing child ends up as a null image, so the assertion below names the path
            // instead of the test crashing.
            const auto* image = o ? o->getComponent<platform::Image>() : nullptr;
            ASSERT_NE(image, nullptr) << p;
            const platform::Sprite* sprite = image->activeSprite();
            ASSERT_NE(sprite, nullptr) << p;
            ASSERT_NE(sprite->texture, nullptr) << p << ": a sprite without pixels";
            EXPECT_GT(sprite->texture->width, 0) << p;
        }
    }
};

TEST_F(ControlArtTest, TheBattleControlsAndTheEditorsShowTheirSprites) {
    ASSERT_NE(hostLayer(), nullptr);
    ExpectArt(std::string(layerPath), true);
    ASSERT_NE(Layer_SettingControl::Show(), nullptr);
    ExpectArt(std::string(editorPath), false);
}

// One row per button. The pointer to member lets a single loop read a different counter for each
// row; it is null for S and U, where no counter is checked.
struct ButtonCase {
    const char* button;
    int down;  // the command written on press
    int up;    // on release over the button; 0: nothing
    int ControllerLayer::*counter;
};

TEST_F(ControllerLayerTest, EachButtonWritesItsCommandOnPressAndRelease) {
    const ButtonCase cases[] = {
        {"A", 2, 0, &ControllerLayer::down_a_count}, {"B", 3, 4, &ControllerLayer::down_b_count},
        {"G", 6, 7, &ControllerLayer::down_g_count}, {"D", 12, 0, &ControllerLayer::down_d_count},
        {"J", 8, 0, &ControllerLayer::down_j_count}, {"S", 9, 10, nullptr},
        {"U", 11, 0, nullptr},
    };
    for (const ButtonCase& c : cases) {
        slots().clear();
        ASSERT_TRUE(UiDriver::press(path(c.button))) << c.button;
        EXPECT_EQ(slots().BackCode, c.down) << c.button;
        // Without this second clear, a button that writes nothing on release would still show its
        // press: A would read 2 instead of 0.
        slots().clear();
        ASSERT_TRUE(UiDriver::release(path(c.button)));
        EXPECT_EQ(slots().BackCode, c.up) << c.button;
        if (c.counter) {
            // Checked after the release, so the value 1 also shows that letting go does not count
            // as another press.
            EXPECT_EQ(layer->*c.counter, 1) << c.button;
        }
        EXPECT_EQ(slots().FrontCode, 0) << "a button leaves the direction alone: " << c.button;
    }
    EXPECT_EQ(layer->up_b_count, 1);
    layer->InitCount();
    EXPECT_EQ(layer->down_a_count + layer->down_b_count + layer->up_b_count, 0);
}

TEST_F(ControllerLayerTest, HeavyAttackReleasedOffTheButtonIsACancel) {
    const std::string b = path("B");
    // Half the width on screen, not in canvas units, because the pointer positions below are
    // screen points.
    const float r = rectAt(b)->screenRect().width * 0.5f;
    struct Case {
        float distance;  // in radii from the centre
        int code;
    };
    // At 1.5 radii the finger is outside the button, and the heavy attack is cancelled with 5. At
    // 0.9 and 0 it is still over the button, and the normal release 4 is written. The slots need
    // no clearing here, as each press first writes 3 over the previous round's code.
    for (const Case& c : {Case{1.5f, 5}, Case{0.9f, 4}, Case{0.0f, 4}}) {
        ASSERT_TRUE(UiDriver::press(b));
        EventSystem::pointerUp(screenOf(b) + Vec2{r * c.distance, 0.0f});
        EXPECT_EQ(slots().BackCode, c.code) << c.distance;
    }
}

TEST_F(ControllerLayerTest, FixedStickWritesOnTouchDownAndTheKnobStopsPastTheEdge) {
    PlayerInfo::Instance()->MyJoystickType = JoystickType::Fixed;
    // Directions run clockwise from up, which is 360: right is 90, down 180 and left 270. Ten
    // units to the right therefore give 90, and the length plays no part.
    EventSystem::pointerDown(baseCentre() + Vec2{10.0f, 0.0f});
    EXPECT_EQ(slots().FrontCode, 90) << "a touch-down alone writes a direction";
    EXPECT_EQ(knob(), (Vec2{10.0f, 0.0f}));
    EventSystem::pointerMove(baseCentre() + Vec2{0.0f, 300.0f});
    EXPECT_EQ(slots().FrontCode, 360);
    EXPECT_EQ(knob().x, 0.0f);
    EXPECT_FLOAT_EQ(knob().y, radius() * 1.2f) << "held at 1.2 times the travel, pointing at the finger";
    EventSystem::pointerMove(baseCentre() + Vec2{-300.0f, -300.0f});
    // Equally far left and down is halfway between 180 and 270. The direction still follows the
    // finger, although the knob stopped long before.
    EXPECT_EQ(slots().FrontCode, 225);
    EventSystem::pointerUp(baseCentre() + Vec2{-300.0f, -300.0f});
    // 361 is one past the last direction and marks the release; 0 would mean that nothing was
    // written.
    EXPECT_EQ(slots().FrontCode, 361);
    EXPECT_EQ(knob(), (Vec2{}));
}

TEST_F(ControllerLayerTest, FollowStickMovesTheBaseOnTouchDownAndWritesOnlyWhenTheFingerMoves) {
    PlayerInfo::Instance()->MyJoystickType = JoystickType::Follow;
    const Vec2 home = anchored(path("JoyStick"));
    // Kept in a variable because baseCentre() gives another point once the touch has moved the
    // base.
    const Vec2 touch = baseCentre() + Vec2{100.0f, 120.0f};
    EventSystem::pointerDown(touch);
    EXPECT_EQ(slots().FrontCode, 0);
    EXPECT_EQ(slots().BackCode, 0);
    EXPECT_EQ(screenOf(path("JoyStick")), touch);
    // The direction is measured from the moved base, so 20 units to the left give 270. Measured
    // from the old centre, the same finger would be at (80, 120), up and to the right at about 34
    // degrees.
    EventSystem::pointerMove(touch + Vec2{-20.0f, 0.0f});
    EXPECT_EQ(slots().FrontCode, 270);
    EventSystem::pointerUp(touch + Vec2{-20.0f, 0.0f});
    EXPECT_EQ(slots().FrontCode, 361);
    EXPECT_EQ(anchored(path("JoyStick")), home) << "the base goes home on release";
}

TEST_F(ControllerLayerTest, TheStickNeverReplacesTheArgumentOfAPendingScreenCommand) {
    PlayerInfo::Instance()->MyJoystickType = JoystickType::Fixed;
    // The emoji number 3 takes the slot that the stick would use. The touch-down would write 90
    // there and the release 361, and either would send a different emoji number.
    slots().InputControl(eInput::battle_emoji, 3);
    EventSystem::pointerDown(baseCentre() + Vec2{10.0f, 0.0f});
    EventSystem::pointerUp(baseCentre() + Vec2{10.0f, 0.0f});
    EXPECT_EQ(slots().FrontCode, 3);
    EXPECT_EQ(slots().BackCode, 21);
}

TEST_F(ControllerLayerTest, APressAndAStickInOneFrameReachTheOfflineBattleAsOneCode) {
    // The frame hands its code to the manager on the main camera. No battle starts here, so
    // readiness and an offline mode are set by hand.
    BattleManager* bm = camera->addComponent<BattleManager>();
    bm->isReady = true;
    BattlePlayersInfo::Instance()->gameMode = GameMode::Solo;
    PlayerInfo::Instance()->MyJoystickType = JoystickType::Fixed;
    EventSystem::pointerDown(baseCentre() + Vec2{10.0f, 0.0f});
    ASSERT_TRUE(UiDriver::press(path("A")));
    frame();
    // The code is direction * 100 + command: 90 * 100 + 2 = 9002. Both events have to come before
    // the one frame, or they would arrive as two codes.
    EXPECT_EQ(bm->offLineInput, 9002);
    EXPECT_EQ(slots().FrontCode + slots().BackCode, 0) << "the encoder cleared the slots";
}

TEST_F(ControllerLayerTest, TheJoystickModeToggleHidesTheStickAndMovesSkillAndUltimate) {
    // Read before the toggle, because the second press has to bring S back to exactly this place.
    const Vec2 skillHome = anchored(path("S"));
    ASSERT_TRUE(UiDriver::press(path("JoystickMode")));
    EXPECT_EQ(UiDriver::spriteName(path("JoystickMode")), "JoystickActive");
    for (const char* hidden : {"JoyStickRect", "JoyStick", "A", "G"}) EXPECT_FALSE(UiDriver::isActive(path(hidden))) << hidden;
    EXPECT_TRUE(UiDriver::isActive(path("B")));
    // In this mode S and U go to fixed places that do not depend on where they stood before.
    EXPECT_EQ(anchored(path("S")), (Vec2{650.0f, -400.0f}));
    EXPECT_EQ(anchored(path("U")), (Vec2{800.0f, -400.0f}));

    ASSERT_TRUE(UiDriver::press(path("JoystickMode")));
    EXPECT_EQ(UiDriver::spriteName(path("JoystickMode")), "JoystickNotActive");
    for (const char* shown : {"JoyStickRect", "JoyStick", "A", "B", "G"}) EXPECT_TRUE(UiDriver::isActive(path(shown))) << shown;
    EXPECT_EQ(anchored(path("S")), skillHome) << "without a stored layout the template's place comes back";
}

TEST_F(ControllerLayerTest, TheTutorialsHideAndShowSingleControls) {
    layer->HideAllButton();
    for (const char* c : {"JoyStickRect", "A", "B", "G", "D", "J", "S", "U"}) EXPECT_FALSE(UiDriver::isActive(path(c))) << c;
    layer->ShowButton(ButtonName::J);
    EXPECT_TRUE(UiDriver::isActive(path("J")));
    // J was shown again on its own, so A is still hidden and the driver reports that nothing took
    // the press.
    EXPECT_FALSE(UiDriver::press(path("A"))) << "a hidden button takes no press";
    layer->ShowAllButton();
    EXPECT_TRUE(UiDriver::isActive(path("JoyStickRect")));
}

// The readiness overlays follow the local hero's special-energy count and dodge cool-down.
TEST_F(ControllerLayerTest, ReadinessFollowsTheLocalHerosEnergyAndDodgeCoolDown) {
    BattleManager* bm = camera->addComponent<BattleManager>();
    const platform::LogCapture quiet;  // a bare hero has no model
    platform::SceneObject* heroObject = platform::SceneObject::create("SwordMaster");
    Hero* hero = heroObject->addComponent<Hero>();
    // The overlays reach the hero through the battle manager, so this has to be set before the
    // first frame.
    bm->MyHero = heroObject;
    const platform::Color grey{0.5f, 0.5f, 0.5f, 1.0f}, orange{1.0f, 0.35f, 0.0f, 1.0f};
    // A fill of 1 covers the button and 0 leaves it clear. The skill becomes ready at a count of 1
    // and the ultimate at 2, so a count of 1 clears S and lights only the first of the ultimate's
    // two marks.
    struct Case {
        float sen;
        float skillFill, ultimateFill;
        platform::Color s, u1, u2;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, grey, grey, grey},
        {1.0f, 0.0f, 1.0f, orange, orange, grey},
        {2.0f, 0.0f, 0.0f, orange, orange, orange},
    };
    for (const Case& c : cases) {
        hero->attribute.set(ATTR::SENCount, c.sen);
        // Setting the attribute changes nothing on screen by itself; the overlays are brought up
        // to date when a frame runs.
        frame();
        EXPECT_EQ(UiDriver::fillAmount(path("S/CD")), c.skillFill) << c.sen;
        EXPECT_EQ(UiDriver::fillAmount(path("U/CD")), c.ultimateFill) << c.sen;
        EXPECT_EQ(UiDriver::color(path("S/En")), c.s) << c.sen;
        EXPECT_EQ(UiDriver::color(path("U/En1")), c.u1) << c.sen;
        EXPECT_EQ(UiDriver::color(path("U/En2")), c.u2) << c.sen;
    }
    hero->attribute.set(ATTR::DodgeCD_Max, 4.0f);
    hero->attribute.set(ATTR::DodgeCD_Minus, 0.0f);
    hero->attribute.set(ATTR::DodgeCD, 1.0f);
    // With DodgeCD_Minus at zero the fill is DodgeCD over DodgeCD_Max, 1 / 4 = 0.25.
    frame();
    EXPECT_FLOAT_EQ(*UiDriver::fillAmount(path("D/CD")), 0.25f);
}

TEST_F(ControllerLayerTest, APressShrinksTheButtonUntilReleasedAndTheRingFadesInAFifthOfASecond) {
    const std::string a = path("A");
    ASSERT_TRUE(UiDriver::press(a));
    EXPECT_FLOAT_EQ(scaleOf(a), 0.9f);
    EXPECT_EQ(UiDriver::color(path("A/Ring"))->a, 1.0f);
    frame(0.1f);
    // The fade takes 0.2 seconds, so after 0.1 the ring's alpha has gone from 1 to 0.5, even
    // though the button is still held.
    EXPECT_NEAR(UiDriver::color(path("A/Ring"))->a, 0.5f, 1e-4f);
    ASSERT_TRUE(UiDriver::release(a));
    // The size comes back with the release itself, before another frame runs.
    EXPECT_FLOAT_EQ(scaleOf(a), 1.0f);
    // These frames bring the total to 0.4 seconds, twice the fade's length, so the alpha must also
    // stop at zero and not go below it.
    for (int i = 0; i < 3; ++i) frame(0.1f);
    EXPECT_NEAR(UiDriver::color(path("A/Ring"))->a, 0.0f, 1e-4f) << "faded out";
    // A layout sets an opacity on each control and its parts. The ring has to be left out, or it
    // would light up without a press.
    layer->LoadNewCustomSet();
    EXPECT_NEAR(UiDriver::color(path("A/Ring"))->a, 0.0f, 1e-4f) << "applying a layout leaves the ring clear";
}
