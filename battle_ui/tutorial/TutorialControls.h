#pragma once
// What the tutorials ask of the battle's control layer: which buttons are shown, and how often each
// was touched since the counters were last zeroed. The control layer on the scene's "Controller"
// object implements it; the scripted player of the tests and of the runner does too.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

enum class ButtonName : int { A = 0, B = 1, G = 2, D = 3, J = 4, S = 5, U = 6, JOY = 7 };
inline constexpr int buttonNameCount = 8;

class TutorialControls : public platform::Component {
public:
    // Touches of the buttons since InitCount.
    int down_a_count = 0, down_b_count = 0, down_s_count = 0, up_b_count = 0, down_d_count = 0,
        down_g_count = 0, down_j_count = 0;

    void InitCount() {
        down_a_count = down_b_count = down_s_count = up_b_count = down_d_count = down_g_count = down_j_count = 0;
    }
    virtual void ShowButton(ButtonName b) = 0;
    virtual void HideButton(ButtonName b) = 0;
    [[nodiscard]] virtual bool IsShown(ButtonName b) const = 0;
    // The move stick's knob, in the stick's local coordinates; (0, 0) at rest.
    [[nodiscard]] virtual platform::Vec2 JoyKnob() const = 0;
    virtual void ResetJoyKnob() = 0;

    void HideAllButton() {
        for (int i = 0; i < buttonNameCount; ++i) HideButton(static_cast<ButtonName>(i));
    }
    void ShowAllButton() {
        for (int i = 0; i < buttonNameCount; ++i) ShowButton(static_cast<ButtonName>(i));
    }
};
