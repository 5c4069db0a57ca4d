#pragma once
// The battle's control layer: an on-screen move stick and seven buttons, worked with mouse or touch,
// and the gamepad and keyboard mapped onto the same commands. It never acts on a hero: every touch,
// button and key only writes a command or a stick direction into the two input slots of the
// ControllerInput on the main camera, which turns them into the frame's input code.
//
// It also shows the local hero's skill and ultimate readiness and dodge cool-down, applies the stored
// control layout (ControlLayout.h), and lets the tutorials hide and show controls and count presses.
#include "battle_ui/InputCode.h"
#include "battle_ui/controls/ControlLayout.h"
#include "battle_ui/controls/DeviceControls.h"
#include "battle_ui/tutorial/TutorialControls.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <array>

class ControllerInput;
class Hero;

class ControllerLayer : public TutorialControls {
public:
    using ObjectRef = platform::Ref<platform::SceneObject>;
    using ImageRef = platform::Ref<platform::Image>;

    // [SECTION] Widgets (set in the template)
    ImageRef joyStickRect;  // the stick's touch area
    ImageRef joyStick;      // the stick base; its width bounds the knob's travel
    ImageRef joy;           // the knob, a child of the base
    ObjectRef JoystickMode; // the joystick-mode toggle
    ObjectRef btn_A, buttonB, buttonG, buttonD, buttonJ, btn_ultimate, btn_skill;
    ImageRef img_dodgeCD;
    ImageRef u_en1, u_en2, s_en;

    // [SECTION] State
    ImageRef skill_CD, ultimate_CD;  // the "CD" children of the skill and ultimate buttons
    bool isJoystickModeActive = false;
    platform::Vec3 joyPosition;  // the base's home (local), taken each time the layout is applied
    platform::Color gray{0.5f, 0.5f, 0.5f, 1.0f};
    platform::Color orange{1.0f, 0.35f, 0.0f, 1.0f};
    bool isJoystickPush = false;  // the gamepad stick was off-centre in the previous frame
    devicecontrols::MoveKeys keys;  // the movement keys held

    // [SECTION] The tutorials' interface
    void HideButton(ButtonName b) override { setShown(b, false); }
    void ShowButton(ButtonName b) override { setShown(b, true); }
    [[nodiscard]] bool IsShown(ButtonName b) const override;
    [[nodiscard]] platform::Vec2 JoyKnob() const override;
    void ResetJoyKnob() override;

    // Reads the stick mode and applies the stored layout; the base's place becomes its home.
    void LoadNewCustomSet();
    // The joystick-mode toggle (pointer down on JoystickMode).
    void ToggleJoystickMode();
    // The gamepad and keyboard step alone, as each rendered frame runs it.
    void DeviceStep();

    // Makes the layer from its template under the battle scene's "Controller" object, filling it;
    // an existing layer is kept. nullptr (logged) when the template is missing.
    static ControllerLayer* Host(platform::SceneObject& controller);

    // The slots the controls write: those of the ControllerInput on the main camera, or nullptr.
    [[nodiscard]] inputcode::InputSlots* Slots();
    // The locally controlled hero, or nullptr.
    [[nodiscard]] static Hero* LocalHero();

protected:
    void onCreate() override;
    void onFrame() override;

private:
    [[nodiscard]] platform::SceneObject* control(ButtonName b) const;
    void setShown(ButtonName b, bool shown);
    void wireStick();
    void wireButtons();
    void stickDown(const platform::PointerEventData& e);
    void stickDrag(const platform::PointerEventData& e);
    void stickUp();
    void writeCommand(eInput cmd);
    void releaseB(platform::SceneObject& button, platform::Vec2 at);
    void showReadiness();

    std::array<ObjectRef, 8> buttons;  // by ButtonName
    controllayout::ControlSet layout;
    platform::Ref<ControllerInput> controlsys;
};
