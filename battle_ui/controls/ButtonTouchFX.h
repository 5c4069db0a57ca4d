#pragma once
// Small companions of the battle buttons: the press effect (the button shrinks while held, a ring
// grows and fades out in 0.2 s) and the ring that shows one hero attribute on a button.
#include "framework/rules/HeroEnums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphics.h"

class Hero;

class ButtonTouchFX : public platform::Component {
public:
    platform::Ref<platform::Image> circle;  // the ring drawn over the button
    float dt = 0.2f;                        // seconds since the last press; the ring is done at 0.2
    float localScale = 1.0f;                // the button's scale before the press
    bool isTouch = false;                   // held

    void OnClick();  // press
    void Up();       // release

protected:
    void onCreate() override;
    void onFrame() override;
};

// Shows the local hero's attribute `attr` (0 to 3) as the fill of a ring on the button.
class Button_ControllerLayer : public platform::Component {
public:
    ATTR attr = ATTR::moba_lv_a;
    platform::Ref<platform::Image> circle_lv;

protected:
    void onFrame() override;
};
