/*
 * Describes the control components to the registry by name, pairing each field name with the
 * member it fills. RegisterTypes is the single entry point, with the two long field lists split
 * into helpers. The strings are the link to the template data, so renaming one side alone breaks
 * that link.
 */
#include "battle_ui/controls/ControlTypes.h"

#include "battle_ui/controls/ButtonTouchFX.h"
#include "battle_ui/controls/ControllerLayer.h"
#include "battle_ui/controls/EventTriggerListener.h"
#include "battle_ui/controls/Layer_SettingControl.h"
#include "platform/assets/ComponentRegistry.h"

using platform::assets::ComponentRegistry;

namespace controls {

namespace {

// Only the widgets are listed. The "CD" images, the button table and the layout set are left out
// because ControllerLayer::onCreate builds them itself.
void registerLayer() {
    ComponentRegistry::define<ControllerLayer>("ControllerLayer")
        .presentation()
        .field("joyStickRect", &ControllerLayer::joyStickRect)
        .field("joyStick", &ControllerLayer::joyStick)
        .field("joy", &ControllerLayer::joy)
        .field("JoystickMode", &ControllerLayer::JoystickMode)
        .field("btn_A", &ControllerLayer::btn_A)
        .field("buttonB", &ControllerLayer::buttonB)
        .field("buttonG", &ControllerLayer::buttonG)
        .field("buttonD", &ControllerLayer::buttonD)
        .field("buttonJ", &ControllerLayer::buttonJ)
        .field("btn_ultimate", &ControllerLayer::btn_ultimate)
        .field("btn_skill", &ControllerLayer::btn_skill)
        .field("img_dodgeCD", &ControllerLayer::img_dodgeCD)
        .field("u_en1", &ControllerLayer::u_en1)
        .field("u_en2", &ControllerLayer::u_en2)
        .field("s_en", &ControllerLayer::s_en);
}

// The editor's names differ from those of the control layer, for example "btn_a" here and "btn_A"
// there, so entries cannot be copied between the two lists.
void registerEditor() {
    ComponentRegistry::define<Layer_SettingControl>("Layer_SettingControl")
        .presentation()
        .field("btn_a", &Layer_SettingControl::btn_a)
        .field("btn_b", &Layer_SettingControl::btn_b)
        .field("btn_d", &Layer_SettingControl::btn_d)
        .field("btn_g", &Layer_SettingControl::btn_g)
        .field("btn_s", &Layer_SettingControl::btn_s)
        .field("btn_u", &Layer_SettingControl::btn_u)
        .field("btn_j", &Layer_SettingControl::btn_j)
        .field("joystick", &Layer_SettingControl::joystick)
        .field("joyFix", &Layer_SettingControl::joyFix)
        .field("joyFollow", &Layer_SettingControl::joyFollow)
        .field("btn_save", &Layer_SettingControl::btn_save)
        .field("btn_return", &Layer_SettingControl::btn_return)
        .field("btn_reset", &Layer_SettingControl::btn_reset)
        .field("slider_scale", &Layer_SettingControl::slider_scale)
        .field("slider_opacity", &Layer_SettingControl::slider_opacity)
        .field("selectName", &Layer_SettingControl::selectName)
        .field("scaleTxt", &Layer_SettingControl::scaleTxt)
        .field("opacityTxt", &Layer_SettingControl::opacityTxt);
}

} // namespace

void RegisterTypes() {
    registerLayer();
    registerEditor();
    // No fields are listed here: ControllerLayer assigns the listener's callbacks in code.
    ComponentRegistry::define<EventTriggerListener>("EventTriggerListener").presentation();
    // Only the ring is a template field. The timer, the saved scale and the held flag are run-time
    // state.
    ComponentRegistry::define<ButtonTouchFX>("ButtonTouchFX").presentation().field("circle", &ButtonTouchFX::circle);
    // The attribute keeps its default from the class unless a value is supplied for "attr".
    ComponentRegistry::define<Button_ControllerLayer>("Button_ControllerLayer")
        .presentation()
        .field("attr", &Button_ControllerLayer::attr)
        .field("circle_lv", &Button_ControllerLayer::circle_lv);
}

} // namespace controls
