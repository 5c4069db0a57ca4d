/*
 * Lets the player rearrange the battle controls on copies of them and stores the result only on
 * request. Creation registers the copies with the layout and hooks up their touch handling, the
 * sliders and the buttons; each enable then loads the stored layout over whatever was left on the
 * copies. A press on a copy makes it the selection that both sliders act on, while a drag moves
 * the copy it started on directly. Edits change the copies at once, but reach the preferences and
 * a running battle only through the save button.
 */
#include "battle_ui/controls/Layer_SettingControl.h"

#include "battle_ui/controls/ControllerLayer.h"
#include "battle_ui/controls/EventTriggerListener.h"
#include "battle_ui/controls/UiSprites.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "platform/core/Preferences.h"

using platform::PointerEventData;
using platform::SceneObject;

namespace {

constexpr int textChooseControl = 10172;
constexpr int textSelected = 10171;

// Display names of the controls by object name, with their localized text ids.
constexpr std::pair<std::string_view, int> displayNames[] = {
    {"JoyStick", 10173}, {"A", 10174}, {"B", 10175}, {"D", 10176}, {"G", 10177},
    {"S", 10178},        {"U", 10179}, {"J", 10180}, {"Emo", 10244},
};

void setText(const platform::Ref<platform::Text>& t, const std::string& s) {
    if (auto* text = t.get()) text->setText(s);
}

void showObject(const platform::Ref<platform::Text>& t) {
    if (auto* text = t.get()) text->sceneObject().setActive(true);
}

// A missing button or a button without the child "Image" is passed over.
void markChosen(const platform::Ref<platform::Button>& button, bool chosen) {
    SceneObject* o = button ? &button->sceneObject() : nullptr;
    if (platform::Transform* mark = o ? o->transform().find("Image") : nullptr) mark->sceneObject().setActive(chosen);
}

void onClick(const platform::Ref<platform::Button>& button, std::function<void()> action) {
    if (auto* b = button.get()) b->onClick.addListener(std::move(action));
}

} // namespace

Layer_SettingControl* Layer_SettingControl::Show() {
    // This call only makes sure the layer exists. The layer is then looked up by name under the
    // canvas, and the caller gets null when either of the two is absent.
    MessageBoxManager::GetUILayer("Layer_SettingControl");
    SceneObject* canvas = SceneObject::find("Canvas");
    platform::Transform* t = canvas ? canvas->transform().find("Layer_SettingControl") : nullptr;
    return t ? t->sceneObject().getComponent<Layer_SettingControl>() : nullptr;
}

//-----------------------------------------------------------------------------
// [SECTION] Set-up
//-----------------------------------------------------------------------------

void Layer_SettingControl::onCreate() {
    // Keyed by object name because Select looks a control up by it; a text id without a
    // translation falls back to that same name.
    for (const auto& [name, textId] : displayNames)
        nameDict[std::string(name)] = LocalizationManager::GetMyLocalText(textId).value_or(std::string(name));
    if (auto* s = slider_scale.get()) s->onValueChanged.addListener([this](float v) { SetScale(v); });
    if (auto* s = slider_opacity.get()) s->onValueChanged.addListener([this](float v) { SetOpacity(v); });
    if (auto* base = joystick.get()) layout.add(&base->sceneObject());
    for (const ObjectRef& b : {btn_a, btn_b, btn_d, btn_g, btn_s, btn_u, btn_j}) {
        layout.add(b.get());
        uisprites::CentreLabel(b.get());
    }
    wireControls();
    wireButtons();
    const std::int32_t stored = platform::Preferences::getInt(controllayout::modeKey, int(controllayout::defaultMode));
    // Anything stored other than the number of Fixed counts as Follow, so an unknown value still
    // gives a valid mode.
    joystickType = stored == int(JoystickType::Fixed) ? JoystickType::Fixed : JoystickType::Follow;
    showMode();
}

void Layer_SettingControl::wireControls() {
    std::vector<SceneObject*> controls;
    for (const ObjectRef& b : {btn_a, btn_b, btn_d, btn_g, btn_s, btn_u, btn_j}) controls.push_back(b.get());
    controls.push_back(joystick ? &joystick->sceneObject() : nullptr);
    for (SceneObject* c : controls) {
        if (!c) continue;
        EventTriggerListener* l = EventTriggerListener::Get(*c);
        // The callbacks keep a reference and resolve it again at every event, so one that no
        // longer leads to a control does nothing.
        const ObjectRef self = c;
        l->onDragging = [this, self](const PointerEventData& e) {
            if (SceneObject* o = self.get()) SetNewPosition(*o, e.position);
        };
        l->onDown = [this, self](const PointerEventData&) {
            if (SceneObject* o = self.get()) Select(*o);
        };
    }
}

void Layer_SettingControl::wireButtons() {
    onClick(btn_return, [this] { sceneObject().setActive(false); });
    onClick(btn_save, [this] { SaveCustomSet(); });
    // Reset goes back to the last stored layout, the same load that every enable does; it does not
    // write anything.
    onClick(btn_reset, [this] { LoadCustomSet(); });
    onClick(joyFix, [this] { ChooseMode(JoystickType::Fixed); });
    onClick(joyFollow, [this] { ChooseMode(JoystickType::Follow); });
}

void Layer_SettingControl::onEnable() {
    // The heading returns to the prompt although the selection is kept, so the sliders still act
    // on the control selected before.
    setText(selectName, LocalizationManager::GetMyLocalText(textChooseControl).value_or(""));
    LoadCustomSet();
}

//-----------------------------------------------------------------------------
// [SECTION] Loading and saving
//-----------------------------------------------------------------------------

void Layer_SettingControl::LoadCustomSet() {
    // The mode comes from the same load as the placements, so an unsaved choice of mode is dropped
    // together with the unsaved moves.
    joystickType = layout.load();
    showMode();
}

void Layer_SettingControl::SaveCustomSet() {
    // The save has to come before the battle layers reload below, or they would pick up the layout
    // from before the edit.
    layout.save(joystickType);
    PlayerInfo::Instance()->MyJoystickType = joystickType;
    sceneObject().setActive(false);
    // Outside a battle the search finds nothing and the loop is skipped; layers under another
    // object name are left alone.
    for (ControllerLayer* battleLayer : SceneObject::findObjectsOfType<ControllerLayer>())
        if (battleLayer->sceneObject().name() == "ControllerLayer") battleLayer->LoadNewCustomSet();
}

void Layer_SettingControl::ChooseMode(JoystickType mode) {
    // Held in memory and shown by the marks only; the mode is stored when the player saves.
    joystickType = mode;
    showMode();
}

void Layer_SettingControl::showMode() {
    markChosen(joyFix, joystickType == JoystickType::Fixed);
    markChosen(joyFollow, joystickType == JoystickType::Follow);
}

//-----------------------------------------------------------------------------
// [SECTION] Editing
//-----------------------------------------------------------------------------

void Layer_SettingControl::Select(SceneObject& control) {
    showObject(scaleTxt);
    showObject(opacityTxt);
    const controllayout::Placement p = controllayout::placementOf(control);
    // Showing the control's values must not write them back (a slider clamps to its range).
    selecting = true;
    // A scale of 1.5 stands at 1.5 x 0.5 - 0.5 = 0.25 on its slider, an alpha of 0.6 at (0.6 -
    // 0.1) x 2 = 1.
    if (auto* s = slider_scale.get()) s->setValue(ScaleToSlider(p.scale));
    if (auto* s = slider_opacity.get()) s->setValue(OpacityToSlider(p.opacity));
    selecting = false;
    const auto name = nameDict.find(control.name());
    const std::string shown = name != nameDict.end() ? name->second : control.name();
    setText(selectName, LocalizationManager::GetLocalDynamicText(textSelected, shown).value_or(shown));
    // Set last: during the slider calls above this still names the previous control, which a
    // slider callback would change if `selecting` did not hold it back.
    selectBtn = &control;
}

void Layer_SettingControl::SetScale(float value) {
    SceneObject* c = selectBtn.get();
    if (!c || selecting) return;
    // The same factor goes to all three axes, which keeps the control's proportions: slider 0
    // gives scale 1, slider 0.25 gives 1.5.
    const float s = SliderToScale(value);
    c->transform().setLocalScale({s, s, s});
}

void Layer_SettingControl::SetOpacity(float value) {
    SceneObject* c = selectBtn.get();
    if (!c || selecting) return;
    controllayout::SetObjOpacity(*c, SliderToOpacity(value));
}

void Layer_SettingControl::SetNewPosition(SceneObject& control, platform::Vec2 screenPoint) {
    auto* rt = control.getComponent<platform::RectTransform>();
    const platform::RectTransform* parent = rt ? rt->parentRect() : nullptr;
    platform::Vec2 local;
    // The control goes to the pointer itself, without keeping the offset at which it was grabbed.
    // When the point can't be converted into the parent's space, the control stays where it is.
    if (parent && platform::screenPointToLocalPointInRectangle(*parent, screenPoint, nullptr, local))
        rt->anchoredPosition = local;
}
