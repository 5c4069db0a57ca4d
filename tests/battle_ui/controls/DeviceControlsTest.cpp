/*
 * Feeds key, axis and button events to the input API and checks what the keyboard and gamepad
 * steps write into the camera's slots. Directions are read from FrontCode and commands from
 * BackCode after each step. Some state is carried from one step to the next, which lets the
 * controls write a release once when the input ends and then fall silent. The last test leaves the
 * same work to a hosted layer during rendered frames.
 */
#include "ControlsFixture.h"

#include "battle_ui/controls/DeviceControls.h"

#include <initializer_list>

using platform::input::GamepadAxis;
using platform::input::GamepadButton;
using platform::input::Input;
using platform::input::Key;

// The keyboard and gamepad steps on their own slots, fed through the input API as the SDL backend
// feeds it; each `step` is one frame start and one run of the controls.
class DeviceControlsTest : public ControlsTest {
protected:
    // Events sent since the last step count for the frame that begins here. The slots are emptied
    // before the controls run, so a code read afterwards was written in this step and is not left
    // over.
    void step() {
        Input::beginFrame();
        slots().clear();
        devicecontrols::GamepadStep(slots(), stickPushed);
        dodged = devicecontrols::KeyboardStep(slots(), keys);
    }
    static void keys_(std::initializer_list<Key> ks, bool down) {
        for (Key k : ks) Input::keyEvent(k, down);
    }
    // The number itself is arbitrary, but each axis and button event has to name the pad that was
    // connected.
    static constexpr int pad = 7;
    // Remembers between steps that the stick was pushed. GamepadStep needs it to write 361 once
    // when the stick is centred; a fresh flag in each step would lose that release.
    bool stickPushed = false;
    bool dodged = false;
    // The movement keys' state between steps, needed for the single release after the last key
    // goes up.
    devicecontrols::MoveKeys keys;
};

TEST_F(DeviceControlsTest, MovementKeysWriteTheDirectionWhileHeldAndOneReleaseAfter) {
    keys_({Key::W, Key::D}, true);
    step();
    EXPECT_EQ(slots().FrontCode, 45);
    step();
    EXPECT_EQ(slots().FrontCode, 45) << "written again in every frame they are held";
    keys_({Key::W, Key::D}, false);
    step();
    EXPECT_EQ(slots().FrontCode, 361);
    step();
    EXPECT_EQ(slots().FrontCode, 0) << "one release, then nothing";

    struct Case {
        std::initializer_list<Key> held;
        int direction;
    };
    // A and D cancel each other out, and the result is a release, not silence. The last two rows
    // show that the arrow keys give the same directions as the letters and can be mixed with them:
    // Down with A is 225.
    for (const Case& c : {Case{{Key::A, Key::D}, 361}, Case{{Key::S}, 180}, Case{{Key::A}, 270},
                          Case{{Key::Up, Key::Right}, 45}, Case{{Key::Down, Key::A}, 225}}) {
        keys_(c.held, true);
        step();
        EXPECT_EQ(slots().FrontCode, c.direction);
        keys_(c.held, false);
        // Uses up this round's own release, which would otherwise be written in the next round's
        // step.
        step();
    }
}

TEST_F(DeviceControlsTest, KeysWriteTheirCommandsAndTheLaterOneInTheOrderWins) {
    struct Case {
        std::initializer_list<Key> pressed, released;
        int command;
    };
    // The last two rows press two keys in one frame. There is only one command slot, so the later
    // write stays: K over J gives 3, and N over J gives 8.
    const Case cases[] = {
        {{Key::J}, {}, 2},        {{Key::K}, {}, 3},         {{}, {Key::K}, 4},  {{Key::U}, {}, 9},
        {{}, {Key::U}, 10},       {{Key::I}, {}, 11},        {{Key::H}, {}, 6},  {{}, {Key::H}, 7},
        {{Key::M}, {}, 12},       {{Key::N}, {}, 8},         {{Key::K, Key::J}, {}, 3},
        {{Key::J, Key::N}, {}, 8},
    };
    for (const Case& c : cases) {
        keys_(c.pressed, true);
        keys_(c.released, true);  // a released key was down first
        // The key needs a step of its own while down; otherwise press and release would fall into
        // the same frame.
        if (c.released.size()) step();
        keys_(c.released, false);
        step();
        EXPECT_EQ(slots().BackCode, c.command);
        EXPECT_EQ(slots().FrontCode, 0) << "a command key leaves the direction alone";
        keys_(c.pressed, false);
        step();
    }
}

TEST_F(DeviceControlsTest, DodgeKeyIsCountedAndTheHeroSwitchKeysCarryTheirSlot) {
    Input::keyEvent(Key::M, true);
    step();
    EXPECT_TRUE(dodged);
    Input::keyEvent(Key::M, false);
    // The slot number travels as the command's argument in FrontCode, so F3 gives 2 with command
    // 22. For F1 the argument is 0, and only the command shows that the key was pressed.
    for (const auto& [key, slot] : {std::pair{Key::F1, 0}, std::pair{Key::F2, 1}, std::pair{Key::F3, 2}}) {
        Input::keyEvent(key, true);
        step();
        EXPECT_EQ(slots().FrontCode, slot);
        EXPECT_EQ(slots().BackCode, 22);
        Input::keyEvent(key, false);
        step();
    }
}

TEST_F(DeviceControlsTest, PadStickWritesItsDirectionAndOneReleaseWhenCentred) {
    Input::padConnected(pad);
    Input::axisEvent(pad, GamepadAxis::LeftX, 1.0f);
    step();
    EXPECT_EQ(slots().FrontCode, 90);
    // Centred before the other axis moves, or the stick would point up and to the right instead of
    // straight up.
    Input::axisEvent(pad, GamepadAxis::LeftX, 0.0f);
    Input::axisEvent(pad, GamepadAxis::LeftY, 0.5f);  // up
    step();
    EXPECT_EQ(slots().FrontCode, 360);
    Input::axisEvent(pad, GamepadAxis::LeftY, 0.0f);
    step();
    EXPECT_EQ(slots().FrontCode, 361);
    step();
    EXPECT_EQ(slots().FrontCode, 0);
}

TEST_F(DeviceControlsTest, PadButtonsWriteTheirCommandsAndTheTriggerRepeatsWhileHeld) {
    Input::padConnected(pad);
    struct Case {
        GamepadButton button;
        bool down;
        int command;
    };
    const Case cases[] = {
        {GamepadButton::A, true, 8},  {GamepadButton::B, true, 12}, {GamepadButton::X, true, 2},
        {GamepadButton::Y, true, 3},  {GamepadButton::LeftShoulder, true, 6},
        {GamepadButton::LeftShoulder, false, 7}, {GamepadButton::RightShoulder, true, 9},
    };
    for (const Case& c : cases) {
        Input::buttonEvent(pad, c.button, c.down);
        step();
        EXPECT_EQ(slots().BackCode, c.command) << int(c.button);
        // The left shoulder stays down because the next row releases it and expects 7.
        if (c.down && c.button != GamepadButton::LeftShoulder) Input::buttonEvent(pad, c.button, false);
        step();
    }
    Input::buttonEvent(pad, GamepadButton::Y, false);
    step();
    EXPECT_EQ(slots().BackCode, 0) << "the pad's heavy attack has no release";

    Input::axisEvent(pad, GamepadAxis::RightTrigger, 0.8f);
    // Each step clears the slots, so 11 in three steps running means that it was written anew
    // every time.
    for (int i = 0; i < 3; ++i) {
        step();
        EXPECT_EQ(slots().BackCode, 11) << "frame " << i;
    }
    Input::axisEvent(pad, GamepadAxis::RightTrigger, 0.0f);
    step();
    EXPECT_EQ(slots().BackCode, 0);
}

// The layer runs both steps each rendered frame into the slots of the main camera.
TEST_F(DeviceControlsTest, TheLayerMapsKeysIntoTheMainCamerasSlotsEachFrame) {
    ControllerLayer* layer = hostLayer();
    ASSERT_NE(layer, nullptr);
    Input::keyEvent(Key::D, true);
    Input::keyEvent(Key::J, true);
    // There is no battle manager on this camera, and the codes can still be read from the slots
    // after the frame.
    frame();
    EXPECT_EQ(slots().FrontCode, 90);
    EXPECT_EQ(slots().BackCode, 2);
    Input::keyEvent(Key::M, true);
    frame();
    // The dodge key adds to the same counter as the button on the screen.
    EXPECT_EQ(layer->down_d_count, 1);
    EXPECT_TRUE(layer->keys.d);
}
