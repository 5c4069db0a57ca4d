// The input API fed by hand: edges per frame, touches and their phases, pads, and the first finger
// routed into the UI event system.
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "support/CanvasFixture.h"
#include "support/WorldFixture.h"

using namespace platform;
using namespace platform::input;

using InputTest = CanvasFixture<WorldTest>;

// Events only queue up until a frame takes them in. Held state persists across frames, while the
// pressed and released edges are true for the one frame that took in the change.
TEST_F(InputTest, KeyEdgesLastOneFrameAndAQuickTapIsNotLost) {
    Input::keyEvent(Key::F, true);
    EXPECT_FALSE(Input::keyDown(Key::F));  // taken in at the next frame start
    frame();
    EXPECT_TRUE(Input::keyDown(Key::F));
    EXPECT_TRUE(Input::keyPressed(Key::F));
    EXPECT_TRUE(Input::anyKeyDown());
    Input::keyEvent(Key::F, true);  // a second down without an up is no new press
    frame();
    EXPECT_TRUE(Input::keyDown(Key::F));
    EXPECT_FALSE(Input::keyPressed(Key::F));
    Input::keyEvent(Key::F, false);
    frame();
    EXPECT_FALSE(Input::keyDown(Key::F));
    EXPECT_TRUE(Input::keyReleased(Key::F));
    frame();
    EXPECT_FALSE(Input::keyReleased(Key::F));

    // Down and up between two frames: both edges in the frame, not held.
    Input::keyEvent(Key::G, true);
    // The held state alone would miss this tap, as the key is up again when the frame looks. The
    // edges are recorded separately, so both show.
    Input::keyEvent(Key::G, false);
    frame();
    EXPECT_TRUE(Input::keyPressed(Key::G));
    EXPECT_TRUE(Input::keyReleased(Key::G));
    EXPECT_FALSE(Input::keyDown(Key::G));

    // Out-of-range and unknown keys are ignored.
    Input::keyEvent(Key::Unknown, true);
    Input::keyEvent(Key(200), true);
    frame();
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_FALSE(Input::keyDown(Key(200)));
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesAndEndedOnesLeaveTheNextFrame) {
    Input::touchEvent(3, TouchPhase::Began, {10, 20});
    frame();
    ASSERT_EQ(Input::touchCount(), 1u);
    EXPECT_EQ(Input::touches()[0].fingerId, 3);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Began);
    frame();
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Stationary);
    Input::touchEvent(3, TouchPhase::Moved, {15, 20});
    // Moves within one frame add up: from (10, 20) to (18, 24) gives a delta of (8, 4), not just
    // the last step of (3, 4).
    Input::touchEvent(3, TouchPhase::Moved, {18, 24});
    Input::touchEvent(4, TouchPhase::Began, {100, 100});
    frame();
    ASSERT_EQ(Input::touchCount(), 2u);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::touches()[0].deltaPosition.x, 8.0f);
    EXPECT_FLOAT_EQ(Input::touches()[0].deltaPosition.y, 4.0f);
    // The pointer position is that of finger 4, which had the latest event, although finger 3
    // still comes first in the list at x = 18.
    EXPECT_FLOAT_EQ(Input::pointerPosition().x, 100.0f);
    Input::touchEvent(3, TouchPhase::Ended, {18, 24});
    Input::touchEvent(9, TouchPhase::Moved, {1, 1});  // never began: ignored
    Input::touchEvent(9, TouchPhase::Ended, {1, 1});
    // An ended touch stays listed for one frame so that its Ended phase can be seen. Finger 4 had
    // no event and turns Stationary.
    frame();
    ASSERT_EQ(Input::touchCount(), 2u);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(Input::touches()[1].phase, TouchPhase::Stationary);
    // Now finger 3 is gone and finger 4 moves up to index 0, so a finger must be known by its
    // fingerId and not by its index.
    frame();
    ASSERT_EQ(Input::touchCount(), 1u);
    EXPECT_EQ(Input::touches()[0].fingerId, 4);
}

TEST_F(InputTest, PadsReadNothingUntilConnectedAndReleaseOnDisconnect) {
    Input::buttonEvent(7, GamepadButton::A, true);  // not connected yet
    // The button event came first and events apply in order, so it is dropped even though the pad
    // connects before the same frame.
    Input::padConnected(7);
    frame();
    EXPECT_EQ(Input::gamepads(), std::vector<int>{7});
    EXPECT_FALSE(Input::buttonDown(7, GamepadButton::A));
    Input::buttonEvent(7, GamepadButton::A, true);
    Input::axisEvent(7, GamepadAxis::LeftX, 2.0f);
    Input::axisEvent(7, GamepadAxis::LeftTrigger, -0.5f);
    Input::axisEvent(7, GamepadAxis::LeftY, -0.25f);
    frame();
    EXPECT_TRUE(Input::buttonDown(7, GamepadButton::A));
    EXPECT_TRUE(Input::buttonPressed(7, GamepadButton::A));
    EXPECT_FLOAT_EQ(Input::axis(7, GamepadAxis::LeftX), 1.0f);        // clamped
    EXPECT_FLOAT_EQ(Input::axis(7, GamepadAxis::LeftTrigger), 0.0f);  // a trigger is 0 to 1
    EXPECT_FLOAT_EQ(Input::axis(7, GamepadAxis::LeftY), -0.25f);
    // A pad that was never connected and a button or axis out of range read as released or 0
    // instead of failing.
    EXPECT_FALSE(Input::buttonDown(8, GamepadButton::A));
    EXPECT_FALSE(Input::buttonDown(7, GamepadButton(99)));
    EXPECT_EQ(Input::axis(7, GamepadAxis(99)), 0.0f);
    frame();
    EXPECT_FALSE(Input::buttonPressed(7, GamepadButton::A));
    // The button and the stick are still held here. Disconnecting must clear them, or they would
    // read as held for good.
    Input::padDisconnected(7);
    frame();
    EXPECT_FALSE(Input::gamepadConnected(7));
    EXPECT_FALSE(Input::buttonDown(7, GamepadButton::A));
    EXPECT_EQ(Input::axis(7, GamepadAxis::LeftX), 0.0f);
}

TEST_F(InputTest, TheFirstFingerIsThePointerOfTheUi) {
    int clicks = 0;
    // The button is centred on the canvas and 200 by 100 in size, so (960, 540) hits it and (10,
    // 10) does not.
    button(canvas, "Ok", {}, {200.0f, 100.0f})->onClick.addListener([&clicks] { ++clicks; });
    const Vec2 centre{960.0f, 540.0f};
    Input::touchEvent(1, TouchPhase::Began, centre);
    Input::touchEvent(2, TouchPhase::Began, {10, 10});  // a second finger: not the pointer
    Input::touchEvent(2, TouchPhase::Ended, {10, 10});
    frame();
    // The first finger is only down so far; the click comes with its release over the button.
    EXPECT_EQ(clicks, 0);
    Input::touchEvent(1, TouchPhase::Ended, centre);
    frame();
    EXPECT_EQ(clicks, 1);

    // A second finger down on the button while the first is elsewhere does not click it.
    Input::touchEvent(1, TouchPhase::Began, {10, 10});
    Input::touchEvent(2, TouchPhase::Began, centre);
    Input::touchEvent(2, TouchPhase::Ended, centre);
    Input::touchEvent(1, TouchPhase::Ended, {10, 10});
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, ResetForgetsEverything) {
    Input::keyEvent(Key::A, true);
    Input::touchEvent(0, TouchPhase::Began, {1, 1});
    Input::padConnected(1);
    frame();
    Input::keyEvent(Key::B, true);  // pending
    Input::reset();
    // Running a frame after the reset shows that the queued B was dropped too and not merely
    // delayed.
    frame();
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_EQ(Input::touchCount(), 0u);
    EXPECT_TRUE(Input::gamepads().empty());
}

TEST_F(InputTest, EachWorldHasItsOwnInput) {
    Input::keyEvent(Key::A, true);
    frame();
    {
        World other;
        // Declared after the world it makes current, so it ends first and the fixture's world is
        // current again before the other is destroyed.
        World::Scope in(other);
        EXPECT_FALSE(Input::keyDown(Key::A));
        Input::keyEvent(Key::B, true);
        // Steps the current world, which is the inner one; the B event waits in that world's queue
        // and never reaches the outer world.
        Engine::step(0.016f);
        EXPECT_TRUE(Input::keyDown(Key::B));
    }
    EXPECT_TRUE(Input::keyDown(Key::A));
    EXPECT_FALSE(Input::keyDown(Key::B));
}
