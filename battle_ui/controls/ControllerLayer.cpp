/*
 * Turns touches on the stick and buttons into stick directions and commands in the input slots,
 * and shows the local hero's readiness. Set-up first fills the button table and records the
 * template places, then applies the stored layout, and only then wires the listeners, whose
 * lambdas end in writeCommand or writeStick. Each frame refreshes the readiness images and then
 * runs the gamepad and keyboard step on the same slots. The joystick mode hides the touch stick
 * and some buttons, and leaving it reapplies the stored layout.
 */
#include "battle_ui/controls/ControllerLayer.h"

#include "battle/BattleManager.h"
#include "battle_ui/ControllerInput.h"
#include "battle_ui/controls/ButtonTouchFX.h"
#include "battle_ui/controls/EventTriggerListener.h"
#include "battle_ui/controls/UiSprites.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "platform/core/Camera.h"

using platform::PointerEventData;
using platform::SceneObject;
using platform::Vec2;

namespace {

// The skill and ultimate buttons' places while the joystick mode is on.
constexpr Vec2 modeSkillPosition{650.0f, -400.0f};
constexpr Vec2 modeUltimatePosition{800.0f, -400.0f};

platform::RectTransform* rectOf(const SceneObject* o) {
    return o ? o->getComponent<platform::RectTransform>() : nullptr;
}

void setAnchored(SceneObject* o, Vec2 p) {
    if (auto* rt = rectOf(o)) rt->anchoredPosition = p;
}

void setColor(const ControllerLayer::ImageRef& image, platform::Color c) {
    if (auto* i = image.get()) i->color = c;
}

void setFill(const ControllerLayer::ImageRef& image, float f) {
    if (auto* i = image.get()) i->setFillAmount(f);
}

// A button without the effect component still works, it just shows no press effect.
void pressEffect(SceneObject& button, bool down) {
    if (auto* fx = button.getComponent<ButtonTouchFX>()) down ? fx->OnClick() : fx->Up();
}

platform::Image* childImage(SceneObject* parent, std::string_view name) {
    platform::Transform* t = parent ? parent->transform().find(name) : nullptr;
    return t ? t->sceneObject().getComponent<platform::Image>() : nullptr;
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Set-up
//-----------------------------------------------------------------------------

void ControllerLayer::onCreate() {
    InitCount();
    // The order follows ButtonName, since control() uses the enum value as the index. The stick's
    // touch area is put at its own index on the next line.
    buttons = {btn_A, buttonB, buttonG, buttonD, buttonJ, btn_skill, btn_ultimate, {}};
    if (auto* rect = joyStickRect.get()) buttons[std::size_t(ButtonName::JOY)] = &rect->sceneObject();
    isJoystickModeActive = false;
    // Every control has to be added before LoadNewCustomSet below, because add takes the current
    // place as the template place and the load then moves the control.
    if (auto* base = joyStick.get()) layout.add(&base->sceneObject());
    for (const ObjectRef& b : {btn_A, buttonB, buttonG, buttonD, buttonJ, btn_skill, btn_ultimate}) layout.add(b.get());
    LoadNewCustomSet();
    // The overlays are found by child name and turned into radial fills here, before showReadiness
    // starts to set their fill amounts each frame.
    skill_CD = childImage(btn_skill.get(), "CD");
    ultimate_CD = childImage(btn_ultimate.get(), "CD");
    for (const ImageRef& cd : {img_dodgeCD, skill_CD, ultimate_CD}) uisprites::MakeRadialFill(cd.get());
    for (const ObjectRef& b : {btn_A, buttonB, buttonG, buttonD, buttonJ, btn_skill, btn_ultimate})
        uisprites::CentreLabel(b.get());
    wireStick();
    wireButtons();
    if (SceneObject* toggle = JoystickMode.get()) {
        if (auto* image = toggle->getComponent<platform::Image>()) uisprites::SetSprite(*image, "JoystickNotActive");
        EventTriggerListener::Get(*toggle)->onDown = [this](const PointerEventData&) { ToggleJoystickMode(); };
    }
}

ControllerLayer* ControllerLayer::Host(SceneObject& controller) {
    // An existing layer is returned first, so calling this twice does not build a second set of
    // controls.
    if (auto* existing = controller.getComponentInChildren<ControllerLayer>(true)) return existing;
    SceneObject* made = AssetBundleLoader::Instance()->GetPrefabPosZero("ControllerLayer", &controller.transform());
    if (!made) return nullptr;
    made->setName("ControllerLayer");
    return made->getComponent<ControllerLayer>();
}

// The listeners sit on the touch area and not on the base, because the base itself moves to the
// finger when the mode is not Fixed.
void ControllerLayer::wireStick() {
    platform::Image* rect = joyStickRect.get();
    if (!rect) return;
    EventTriggerListener* l = EventTriggerListener::Get(rect->sceneObject());
    l->onDown = [this](const PointerEventData& e) { stickDown(e); };
    l->onDragging = [this](const PointerEventData& e) { stickDrag(e); };
    l->onUp = [this](const PointerEventData&) { stickUp(); };
}

void ControllerLayer::wireButtons() {
    struct Wiring {
        ButtonName name;
        eInput down;
        // A pointer to member lets one handler serve all buttons. It is nullptr for S and U, whose
        // presses are not counted.
        int ControllerLayer::*counter;
        eInput up;  // battle_noInput: nothing on release
    };
    // B has no release command in the table because its release depends on where the finger lifts,
    // and the handler sends it to releaseB instead.
    const Wiring wiring[] = {
        {ButtonName::A, eInput::battle_pressA, &ControllerLayer::down_a_count, eInput::battle_noInput},
        {ButtonName::B, eInput::battle_pressB, &ControllerLayer::down_b_count, eInput::battle_noInput},
        {ButtonName::G, eInput::battle_pressG, &ControllerLayer::down_g_count, eInput::battle_releaseG},
        {ButtonName::D, eInput::battle_pressD, &ControllerLayer::down_d_count, eInput::battle_noInput},
        {ButtonName::J, eInput::battle_pressJ, &ControllerLayer::down_j_count, eInput::battle_noInput},
        {ButtonName::S, eInput::battle_pressS, nullptr, eInput::battle_releaseS},
        {ButtonName::U, eInput::battle_pressU, nullptr, eInput::battle_noInput},
    };
    for (const Wiring& w : wiring) {
        SceneObject* button = control(w.name);
        if (!button) continue;
        EventTriggerListener* l = EventTriggerListener::Get(*button);
        // The lambdas hold a reference they can test, so a button that is gone by the time of the
        // event is skipped.
        const ObjectRef self = button;
        // The table row is captured by value, since the table is a local that ends with this
        // function.
        l->onDown = [this, w, self](const PointerEventData&) {
            if (SceneObject* b = self.get()) pressEffect(*b, true);
            writeCommand(w.down);
            if (w.counter) ++(this->*w.counter);
        };
        l->onUp = [this, w, self](const PointerEventData& e) {
            SceneObject* b = self.get();
            if (!b) return;
            pressEffect(*b, false);
            if (w.name == ButtonName::B) releaseB(*b, e.position);
            else if (w.up != eInput::battle_noInput) writeCommand(w.up);
        };
    }
}

void ControllerLayer::LoadNewCustomSet() {
    // The mode goes to PlayerInfo, where stickDown looks it up at each press, so a changed mode
    // applies from the next touch.
    PlayerInfo::Instance()->MyJoystickType = layout.load();
    // The home is read after the load has moved the base. Taken earlier, it would make stickUp
    // return the base to its old place.
    if (auto* rt = rectOf(joyStick ? &joyStick->sceneObject() : nullptr))
        joyPosition = {rt->anchoredPosition.x, rt->anchoredPosition.y, 0.0f};
}

//-----------------------------------------------------------------------------
// [SECTION] The tutorials' interface
//-----------------------------------------------------------------------------

SceneObject* ControllerLayer::control(ButtonName b) const {
    const std::size_t i = std::size_t(b);
    // An index past the table gives nullptr, which the callers treat like a control that is not
    // set.
    return i < buttons.size() ? buttons[i].get() : nullptr;
}

void ControllerLayer::setShown(ButtonName b, bool shown) {
    if (SceneObject* o = control(b)) o->setActive(shown);
}

bool ControllerLayer::IsShown(ButtonName b) const {
    const SceneObject* o = control(b);
    return o && o->isActive();
}

platform::Vec2 ControllerLayer::JoyKnob() const {
    const platform::RectTransform* knobRect = rectOf(joy ? &joy->sceneObject() : nullptr);
    return knobRect ? knobRect->anchoredPosition : platform::Vec2{};
}

void ControllerLayer::ResetJoyKnob() {
    if (auto* knobRect = rectOf(joy ? &joy->sceneObject() : nullptr)) knobRect->anchoredPosition = {};
}

//-----------------------------------------------------------------------------
// [SECTION] Writing the slots
//-----------------------------------------------------------------------------

inputcode::InputSlots* ControllerLayer::Slots() {
    // The component is looked up once and kept. While it is not found, the search is repeated at
    // each call, so the layer may exist before the camera does.
    if (!controlsys) {
        platform::Camera* cam = platform::Camera::main();
        controlsys = cam ? cam->getComponent<ControllerInput>() : nullptr;
    }
    ControllerInput* input = controlsys.get();
    return input ? &input->slots : nullptr;
}

// Nothing is cached here, so a change of the manager's MyHero is followed at the next call.
Hero* ControllerLayer::LocalHero() {
    BattleManager* bm = BattleManager::Find();
    SceneObject* hero = bm ? bm->MyHero.get() : nullptr;
    return hero ? hero->getComponent<Hero>() : nullptr;
}

void ControllerLayer::writeCommand(eInput cmd) {
    // The slot holds one command, so a second write before it is read replaces the first. Without
    // slots the command is dropped.
    if (inputcode::InputSlots* s = Slots()) s->BackCode = int(cmd);
}

void ControllerLayer::releaseB(SceneObject& button, Vec2 at) {
    // Both outcomes count as a release, cancelled or not.
    ++up_b_count;
    const platform::RectTransform* rt = rectOf(&button);
    // Without a rectangle there is no radius to test, so the release counts as being on the
    // button.
    if (!rt) return writeCommand(eInput::battle_releaseB);
    // The button's radius on screen: its scale and the canvas's are both in the screen rectangle.
    const float radius = rt->screenRect().width * 0.5f;
    // The test is a circle around the pivot. For a button 120 wide on screen the radius is 60:
    // lifting 50 away releases B, lifting 70 away cancels it.
    const bool onButton = (at - rt->screenPivot()).length() <= radius;
    writeCommand(onButton ? eInput::battle_releaseB : eInput::battle_cancelB);
}

//-----------------------------------------------------------------------------
// [SECTION] The touch stick
//-----------------------------------------------------------------------------

void ControllerLayer::stickDown(const PointerEventData& e) {
    // In Fixed mode the press is handled as a first drag, so it gives a direction at once.
    // Otherwise the press only moves the base to the finger, and a direction comes with the first
    // drag.
    if (PlayerInfo::Instance()->MyJoystickType == JoystickType::Fixed) return stickDrag(e);
    platform::Image* base = joyStick.get();
    platform::RectTransform* rt = base ? base->rectTransform() : nullptr;
    const platform::RectTransform* parent = rt ? rt->parentRect() : nullptr;
    Vec2 local;
    if (parent && platform::screenPointToLocalPointInRectangle(*parent, e.position, nullptr, local))
        rt->anchoredPosition = local;
}

void ControllerLayer::stickDrag(const PointerEventData& e) {
    platform::Image* base = joyStick.get();
    platform::Image* knob = joy.get();
    platform::RectTransform* baseRect = base ? base->rectTransform() : nullptr;
    platform::RectTransform* knobRect = knob ? knob->rectTransform() : nullptr;
    Vec2 o;
    // The offset is measured in the base's own space, so its scale is already taken into account
    // and the lengths below compare directly with the unscaled widths.
    if (!baseRect || !platform::screenPointToLocalPointInRectangle(*baseRect, e.position, nullptr, o)) return;
    const float len = o.length();
    if (knobRect) {
        // With a base 200 wide and a knob 80 wide, r is 60. A finger 40 away puts the knob at 40,
        // and one 100 away puts it at 72.
        const float r = (baseRect->rect().width - knobRect->rect().width) * 0.5f;
        // Past the base's edge the knob stops a little outside it, pointing at the finger.
        knobRect->anchoredPosition = len <= r ? o : o / len * (r * 1.2f);
    }
    // The direction comes from the finger's offset, not the knob's place, so it is written even
    // when there is no knob.
    if (inputcode::InputSlots* s = Slots()) s->writeStick(devicecontrols::DirectionOf(o));
}

void ControllerLayer::stickUp() {
    if (auto* knobRect = rectOf(joy ? &joy->sceneObject() : nullptr)) knobRect->anchoredPosition = {};
    // The base goes back to its home, which undoes the move stickDown makes when the mode is not
    // Fixed.
    setAnchored(joyStick ? &joyStick->sceneObject() : nullptr, {joyPosition.x, joyPosition.y});
    if (inputcode::InputSlots* s = Slots()) s->writeStick(inputcode::releaseDegree);
}

void ControllerLayer::ToggleJoystickMode() {
    isJoystickModeActive = !isJoystickModeActive;
    const bool on = isJoystickModeActive;
    if (SceneObject* toggle = JoystickMode.get())
        if (auto* image = toggle->getComponent<platform::Image>())
            uisprites::SetSprite(*image, on ? "JoystickActive" : "JoystickNotActive");
    // The base goes with its touch area: without it the stick cannot be worked.
    if (auto* base = joyStick.get()) base->sceneObject().setActive(!on);
    setShown(ButtonName::JOY, !on);
    setShown(ButtonName::A, !on);
    setShown(ButtonName::G, !on);
    // B is shown in both states, so switching the mode also brings it back if it was hidden
    // before.
    setShown(ButtonName::B, true);
    if (on) {
        setAnchored(btn_skill.get(), modeSkillPosition);
        setAnchored(btn_ultimate.get(), modeUltimatePosition);
    } else {
        // Reloading puts the skill and ultimate buttons back from their mode places. It also
        // resets every other control to the stored layout and takes the stick's home again.
        LoadNewCustomSet();
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Per frame
//-----------------------------------------------------------------------------

void ControllerLayer::showReadiness() {
    const Hero* hero = LocalHero();
    // Without a hero the count is 0, so both overlays are full and all three marks are gray.
    const float sen = hero ? hero->attribute.get(ATTR::SENCount) : 0.0f;
    // At a count of 1 the skill overlay clears and s_en and u_en1 turn orange, while the ultimate
    // stays covered and u_en2 gray. At 2 everything is ready.
    setFill(skill_CD, sen >= 1.0f ? 0.0f : 1.0f);
    setFill(ultimate_CD, sen >= 2.0f ? 0.0f : 1.0f);
    setColor(s_en, sen >= 1.0f ? orange : gray);
    setColor(u_en1, sen >= 1.0f ? orange : gray);
    setColor(u_en2, sen >= 2.0f ? orange : gray);
    // The fill is the share of the cool-down left: 3 of 6 gives 0.5. Without a hero the image
    // keeps its last fill.
    if (hero) setFill(img_dodgeCD, hero->attribute.get(ATTR::DodgeCD) / hero->GetDodgeCDMax());
}

void ControllerLayer::DeviceStep() {
    inputcode::InputSlots* s = Slots();
    if (!s) return;
    // The gamepad runs before the keyboard, so when both give a command in the same frame the
    // keyboard's stays in the slot.
    devicecontrols::GamepadStep(*s, isJoystickPush);
    // The M key counts as a D press just as the on-screen button does. The gamepad's D command is
    // not counted.
    if (devicecontrols::KeyboardStep(*s, keys)) ++down_d_count;
}

void ControllerLayer::onFrame() {
    showReadiness();
    DeviceStep();
}
