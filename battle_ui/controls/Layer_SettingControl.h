#pragma once
// The control layout editor: editable copies of the stick and the seven battle buttons that the
// player drags, sizes and fades, and the choice of the stick mode. Saving stores the layout in the
// preferences (ControlLayout.h) and makes a running battle's control layer take it at once; every
// enable reloads what was saved, so closing without saving drops the changes.
#include "battle_ui/controls/ControlLayout.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <map>
#include <string>

class Layer_SettingControl : public platform::Component {
public:
    using ObjectRef = platform::Ref<platform::SceneObject>;

    // [SECTION] Widgets (set in the template)
    ObjectRef btn_a, btn_b, btn_d, btn_g, btn_s, btn_u, btn_j;
    platform::Ref<platform::Image> joystick;  // the stick base; its child "Joy" is the knob
    platform::Ref<platform::Button> joyFix, joyFollow;  // each has a child "Image" marking the chosen mode
    platform::Ref<platform::Button> btn_save, btn_return, btn_reset;
    platform::Ref<platform::Slider> slider_scale, slider_opacity;
    platform::Ref<platform::Text> selectName, scaleTxt, opacityTxt;

    // [SECTION] State
    JoystickType joystickType = controllayout::defaultMode;
    ObjectRef selectBtn;  // the selected control; kept across reloads and closings
    std::map<std::string, std::string> nameDict;  // display names by control name

    // Shows the editor under the scene's "Canvas", made from its template when absent: the seam
    // through which an options or pause screen opens it.
    static Layer_SettingControl* Show();

    void LoadCustomSet();  // reads the stored mode and layout into the editable controls
    void SaveCustomSet();  // stores them, closes, and re-applies them to a running control layer
    void SetScale(float value);
    void SetOpacity(float value);
    void SetNewPosition(platform::SceneObject& control, platform::Vec2 screenPoint);
    void Select(platform::SceneObject& control);
    void ChooseMode(JoystickType mode);

    // The sliders' values of a control's scale and alpha, and back.
    [[nodiscard]] static float ScaleToSlider(float scale) noexcept { return scale * 0.5f - 0.5f; }
    [[nodiscard]] static float SliderToScale(float value) noexcept { return (value + 0.5f) * 2.0f; }
    [[nodiscard]] static float OpacityToSlider(float alpha) noexcept { return (alpha - 0.1f) * 2.0f; }
    [[nodiscard]] static float SliderToOpacity(float value) noexcept { return value * 0.5f + 0.1f; }

protected:
    void onCreate() override;
    void onEnable() override;

private:
    void wireControls();
    void wireButtons();
    void showMode();

    controllayout::ControlSet layout;
    bool selecting = false;  // the sliders are being set from a selection, not by the player
};
