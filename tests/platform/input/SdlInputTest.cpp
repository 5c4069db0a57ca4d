// The SDL backend without a window: constructed SDL events, and a virtual game controller that SDL
// reports through its game-controller mapping, go in; the engine's input state and UI events come out.
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "support/CanvasFixture.h"
#include "support/WorldFixture.h"

#include <SDL.h>

#include <cstring>

using namespace platform;
using namespace platform::input;

// Sets up SDL's event and controller subsystems around each test, and offers builders for
// synthetic events that can be passed straight to the backend.
class SdlInputTest : public CanvasFixture<WorldTest> {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        // SDL_Init returns 0 on success. A fatal failure here skips the test body, but TearDown
        // still runs.
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override {
        // Controllers must be closed while SDL is still running, since SDL_Quit shuts down the
        // subsystem that owns them.
        sdl::closeControllers();
        SDL_Quit();
        CanvasFixture::TearDown();
    }
    // Hands every queued SDL event to the backend, then runs a frame.
    static void pumpAndStep() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) sdl::handleEvent(e);
        frame();
    }
    // Starts from a zeroed event, so fields not set here have known values. A nonzero repeat marks
    // a key-down produced by holding the key.
    static SDL_Event key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        e.key.repeat = repeat;
        return e;
    }
    // SDL_Event is a union, so only the member that matches the type may be filled in. A motion
    // event carries the left button as held, which makes it a drag.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
        }
        return e;
    }
};

TEST_F(SdlInputTest, KeysBecomeKeyQueriesAndRepeatsAreNoPresses) {
    struct Case { SDL_Keycode code; Key key; };
    // Both the main Return key and the keypad's Enter are expected to map to the engine's Return.
    const Case cases[] = {{SDLK_f, Key::F}, {SDLK_g, Key::G}, {SDLK_7, Key::Num7}, {SDLK_F12, Key::F12},
                          {SDLK_SPACE, Key::Space}, {SDLK_LEFT, Key::Left}, {SDLK_KP_ENTER, Key::Return},
                          {SDLK_RSHIFT, Key::RightShift}};
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.code));
        EXPECT_TRUE(sdl::handleEvent(key(SDL_KEYDOWN, c.code)));
        frame();
        EXPECT_TRUE(Input::keyPressed(c.key));
        EXPECT_TRUE(Input::keyDown(c.key));
        sdl::handleEvent(key(SDL_KEYUP, c.code));
        // The repeat arrives after the release in the same frame. Taken as a press, it would leave
        // the key held and fail the check below.
        sdl::handleEvent(key(SDL_KEYDOWN, c.code, 1));  // a late repeat: not a press
        frame();
        EXPECT_TRUE(Input::keyReleased(c.key));
        EXPECT_FALSE(Input::keyDown(c.key));
    }
    // The return value tells whether the backend used the event.
    EXPECT_FALSE(sdl::handleEvent(key(SDL_KEYDOWN, SDLK_CAPSLOCK)));  // no engine key
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    quit.type = SDL_DISPLAYEVENT;
    EXPECT_FALSE(sdl::handleEvent(quit));  // not one of ours
}

TEST_F(SdlInputTest, TheLeftMouseButtonIsATouchThatClicksWidgets) {
    int clicks = 0;
    Slider* slider = nullptr;
    // The offset is from the centre of the screen, with y pointing up: 540 + 300 puts the button
    // at y = 840, and the slider below at 540 - 300 = 240.
    button(canvas, "Ok", {0.0f, 300.0f}, {200.0f, 100.0f})->onClick.addListener([&clicks] { ++clicks; });
    {
        auto* o = widget(canvas, "Volume", {0.0f, -300.0f}, {1000.0f, 50.0f});
        o->addComponent<Image>();
        slider = o->addComponent<Slider>();
    }
    // The button's centre is 300 above the screen's: SDL's y counts from the top.
    sdl::handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 960, 1079 - 840));
    frame();
    ASSERT_EQ(Input::touchCount(), 1u);
    // The mouse takes finger number 0, while real fingers are numbered from 1, so the two cannot
    // collide.
    EXPECT_EQ(Input::touches()[0].fingerId, 0);
    EXPECT_FLOAT_EQ(Input::touches()[0].position.y, 840.0f);
    sdl::handleEvent(mouse(SDL_MOUSEBUTTONUP, 960, 1079 - 840));
    frame();
    EXPECT_EQ(clicks, 1);

    // A drag along the slider moves it; the right button and SDL's touch-made mouse are no touch.
    sdl::handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 960, 1079 - 240));
    // The slider is 1000 wide around x = 960 and so ends at 1460. Dragging there gives the full
    // value of 1.
    sdl::handleEvent(mouse(SDL_MOUSEMOTION, 1460, 1079 - 240));
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    sdl::handleEvent(mouse(SDL_MOUSEBUTTONUP, 1460, 1079 - 240));
    EXPECT_FALSE(sdl::handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 960, 239, SDL_BUTTON_RIGHT)));
    SDL_Event fromTouch = mouse(SDL_MOUSEBUTTONDOWN, 960, 239);
    // SDL can also report a finger as a mouse with this id. Accepting it would count the same
    // finger twice.
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(sdl::handleEvent(fromTouch));
    // The first frame still lists the slider's touch as ended and the second drops it. A touch
    // made by either rejected press would remain.
    frame();
    frame();
    EXPECT_EQ(Input::touchCount(), 0u);
}

TEST_F(SdlInputTest, FingersAreTouchesNumberedFromOne) {
    // SDL gives finger positions as fractions of the window from 0 to 1, with y growing downwards,
    // so (0, 0) is the top left corner.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    // SDL's own ids are arbitrary, so the engine numbers fingers by arrival: 5000 becomes 1 and 77
    // becomes 2.
    sdl::handleEvent(finger(SDL_FINGERDOWN, 5000, 0.0f, 0.0f));
    sdl::handleEvent(finger(SDL_FINGERDOWN, 77, 1.0f, 1.0f));
    frame();
    ASSERT_EQ(Input::touchCount(), 2u);
    EXPECT_EQ(Input::touches()[0].fingerId, 1);
    EXPECT_EQ(Input::touches()[1].fingerId, 2);
    EXPECT_FLOAT_EQ(Input::touches()[0].position.y, 1079.0f);  // the top of the screen
    EXPECT_FLOAT_EQ(Input::touches()[1].position.x, 1919.0f);
    sdl::handleEvent(finger(SDL_FINGERUP, 5000, 0.0f, 0.0f));
    sdl::handleEvent(finger(SDL_FINGERMOTION, 12, 0.5f, 0.5f));  // an unknown finger
    sdl::handleEvent(finger(SDL_FINGERDOWN, 6000, 0.5f, 0.5f));  // takes the free number 1 again
    // One frame takes in the release and the new finger, and the next removes the ended touch,
    // leaving two. The list keeps order of arrival, so number 2 now comes before the reused 1.
    frame();
    frame();
    ASSERT_EQ(Input::touchCount(), 2u);
    EXPECT_EQ(Input::touches()[0].fingerId, 2);
    EXPECT_EQ(Input::touches()[1].fingerId, 1);
}

TEST_F(SdlInputTest, TypedTextGoesToTheFocusedFieldAndReturnEndsTheEdit) {
    auto* o = widget(canvas, "Name", {}, {400.0f, 80.0f});
    o->addComponent<Image>();
    auto* field = o->addComponent<InputField>();
    int ends = 0;
    field->onEndEdit.addListener([&ends](const std::string&) { ++ends; });
    // Press and release over the field arrive within one frame and are still enough to focus it.
    sdl::handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 960, 540));
    sdl::handleEvent(mouse(SDL_MOUSEBUTTONUP, 960, 540));
    frame();
    ASSERT_EQ(EventSystem::focusedInput(), field);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL passes typed text as UTF-8 in a small fixed array. These two characters take three bytes
    // each, so they fit with the terminator.
    std::strcpy(text.text.text, "玩家");
    sdl::handleEvent(text);
    // Sent in the same frame as the text, so the order matters: the text must be in the field
    // before Return ends the edit.
    sdl::handleEvent(key(SDL_KEYDOWN, SDLK_RETURN));
    frame();
    EXPECT_EQ(field->text(), "玩家");
    EXPECT_EQ(ends, 1);
}

TEST_F(SdlInputTest, AVirtualControllerIsHotPluggedThroughTheMapping) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    // Returns a device index, or a negative value on failure. The index serves to query and detach
    // the device; the engine's pad number is a different id.
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device));
    // SDL announces the new device through its event queue, so the backend learns of it only when
    // the queue is pumped.
    pumpAndStep();
    pumpAndStep();
    const std::vector<int> pads = Input::gamepads();
    ASSERT_EQ(pads.size(), 1u);
    const int pad = pads[0];
    // The engine's pad number is SDL's instance id. SDL finds a joystick by that id only while it
    // is open, so a result here also shows that the backend opened it.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(pad);
    ASSERT_NE(joystick, nullptr);

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // SDL's stick axis is negative when pushed up and the engine's is positive, so -32768 must
    // come out as +1, without going past 1.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    // Virtual values only become events when SDL updates its joysticks, so this has to come before
    // the queue is pumped.
    SDL_JoystickUpdate();
    pumpAndStep();
    EXPECT_TRUE(Input::buttonPressed(pad, GamepadButton::A));
    EXPECT_TRUE(Input::buttonDown(pad, GamepadButton::DPadLeft));
    EXPECT_FALSE(Input::buttonDown(pad, GamepadButton::B));
    EXPECT_FLOAT_EQ(Input::axis(pad, GamepadAxis::LeftX), 1.0f);
    EXPECT_FLOAT_EQ(Input::axis(pad, GamepadAxis::LeftY), 1.0f);
    EXPECT_FLOAT_EQ(Input::axis(pad, GamepadAxis::RightTrigger), 1.0f);

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    SDL_JoystickUpdate();
    pumpAndStep();
    // Only A was released. The left d-pad button stays held on purpose for the disconnect below.
    EXPECT_TRUE(Input::buttonReleased(pad, GamepadButton::A));
    EXPECT_FALSE(Input::buttonDown(pad, GamepadButton::A));

    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    pumpAndStep();
    pumpAndStep();
    EXPECT_FALSE(Input::gamepadConnected(pad));
    // This button never got a release event, so it reads as up only because the disconnect cleared
    // the pad.
    EXPECT_FALSE(Input::buttonDown(pad, GamepadButton::DPadLeft));
}

TEST_F(SdlInputTest, EventsOfAControllerNeverOpenedAreIgnored) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    // For button events this field is an instance id, but for the device-added event below it is a
    // device index. Neither number belongs to a real device, so no pad may appear.
    e.cbutton.which = 42;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    e.cbutton.state = SDL_PRESSED;
    EXPECT_FALSE(sdl::handleEvent(e));
    e.type = SDL_CONTROLLERDEVICEADDED;
    e.cdevice.which = 99;  // no such device
    sdl::handleEvent(e);
    frame();
    EXPECT_TRUE(Input::gamepads().empty());
}
