/*
 * Moves the battle controls between three states: the place each had when it was added, the stored
 * preferences, and the live scene objects. ControlSet::add records the first, so it has to run
 * before anything moves a control. ControlSet::load reads everything before it applies anything,
 * so one damaged value cannot leave a mix of stored and template places. ControlSet::save writes
 * back what the objects show at that moment, clamped to the same bounds that load checks.
 */
#include "battle_ui/controls/ControlLayout.h"

#include "battle_ui/controls/ButtonTouchFX.h"

#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/ui/Graphics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

using platform::Preferences;
using platform::SceneObject;

namespace controllayout {

namespace {

// A control's local position is its rectangle's anchored position: every control is anchored at its
// layer's centre, so both layers' keys mean the same place.
platform::Vec2 positionOf(const SceneObject& o) {
    if (const auto* rt = o.getComponent<platform::RectTransform>()) return rt->anchoredPosition;
    const platform::Vec3 p = o.transform().localPosition();
    return {p.x, p.y};
}

// Without a RectTransform the local position is written with z set to 0, so any depth the object
// had is lost.
void setPosition(SceneObject& o, platform::Vec2 p) {
    if (auto* rt = o.getComponent<platform::RectTransform>()) rt->anchoredPosition = p;
    else o.transform().setLocalPosition({p.x, p.y, 0.0f});
}

std::string key(const SceneObject& o, std::string_view suffix) { return o.name() + std::string(suffix); }

bool inBounds(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// One stored float: absent gives the fallback, a bad one nullopt.
std::optional<float> readValue(const std::string& k, float fallback, float lo, float hi, std::string& bad) {
    // Absence is settled first, so a missing key never counts as damage. The fallback is returned
    // without a bounds check.
    if (!Preferences::hasKey(k)) return fallback;
    // NaN as the default fails inBounds, so a read that falls back on it is reported as damaged
    // instead of passing as a number.
    const float v = Preferences::getFloat(k, std::numeric_limits<float>::quiet_NaN());
    if (inBounds(v, lo, hi)) return v;
    bad = k;
    return std::nullopt;
}

std::optional<Placement> readPlacement(const SceneObject& o, const Placement& fallback, std::string& bad) {
    // All four values are read before any is tested. If several are bad, the last one read is the
    // key that reaches the log.
    const auto x = readValue(key(o, "x"), fallback.position.x, -positionLimit, positionLimit, bad);
    const auto y = readValue(key(o, "y"), fallback.position.y, -positionLimit, positionLimit, bad);
    const auto s = readValue(key(o, "scale"), fallback.scale, minScale, maxScale, bad);
    const auto a = readValue(key(o, "opacity"), fallback.opacity, 0.0f, 1.0f, bad);
    if (!x || !y || !s || !a) return std::nullopt;
    return Placement{{*x, *y}, *s, *a};
}

std::optional<JoystickType> readMode(std::string& bad) {
    if (!Preferences::hasKey(modeKey)) return defaultMode;
    const std::int32_t v = Preferences::getInt(modeKey, -1);
    // The stored integer is compared with the two accepted modes before the cast, so no other
    // number can become a JoystickType.
    if (v == int(JoystickType::Fixed) || v == int(JoystickType::Follow)) return JoystickType(v);
    bad = std::string(modeKey);
    return std::nullopt;
}

void setAlpha(platform::Graphic& g, float a) { g.color.a = a; }

} // namespace

// Only the x scale is read, which relies on the scale being uniform as apply sets it. A control
// without an image reports an opacity of 1.
Placement placementOf(const SceneObject& control) {
    const auto* image = control.getComponent<platform::Image>();
    return {positionOf(control), control.transform().localScale().x, image ? image->color.a : 1.0f};
}

void apply(SceneObject& control, const Placement& p) {
    setPosition(control, p.position);
    control.transform().setLocalScale({p.scale, p.scale, p.scale});
    SetObjOpacity(control, p.opacity);
}

void SetObjOpacity(SceneObject& control, float o) {
    if (auto* image = control.getComponent<platform::Image>()) setAlpha(*image, o);
    // The stick base is recognised by its object name, which is also its preference key prefix. It
    // returns here, so the button steps below never touch it.
    if (control.name() == "JoyStick") {
        if (platform::Transform* joy = control.transform().find("Joy"))
            if (auto* knob = joy->sceneObject().getComponent<platform::Image>()) setAlpha(*knob, o);
        return;
    }
    const auto* own = control.getComponent<platform::Image>();
    if (platform::Transform* icon = control.transform().find("Image"))
        if (auto* image = icon->sceneObject().getComponent<platform::Image>()) {
            image->color = own ? own->color : image->color;
            setAlpha(*image, o + 0.2f);
        }
    // The press ring stays as its effect leaves it: clear between presses.
    const auto* fx = control.getComponent<ButtonTouchFX>();
    const platform::Image* ring = fx ? fx->circle.get() : nullptr;
    for (platform::Image* image : control.getComponentsInChildren<platform::Image>())
        if (image->sceneObject().name() != "CD" && image != ring) setAlpha(*image, o);
    if (platform::Transform* label = control.transform().find("Text"))
        if (auto* text = label->sceneObject().getComponent<platform::Text>()) setAlpha(*text, std::max(o, 0.5f));
}

// Clamping keeps a finite but extreme place from making the next load reject the whole layout: an
// x of 5000 is stored as 4096, which still passes inBounds.
void SaveObjSet(const SceneObject& control) {
    const Placement p = placementOf(control);
    Preferences::setFloat(key(control, "x"), std::clamp(p.position.x, -positionLimit, positionLimit));
    Preferences::setFloat(key(control, "y"), std::clamp(p.position.y, -positionLimit, positionLimit));
    Preferences::setFloat(key(control, "scale"), std::clamp(p.scale, minScale, maxScale));
    Preferences::setFloat(key(control, "opacity"), std::clamp(p.opacity, 0.0f, 1.0f));
}

void ControlSet::add(SceneObject* control) {
    if (control) entries.push_back({control, placementOf(*control)});
}

JoystickType ControlSet::load() const {
    std::string bad;
    const std::optional<JoystickType> mode = readMode(bad);
    std::vector<Placement> stored;
    for (const Entry& e : entries) {
        const SceneObject* o = e.control.get();
        // Both loops skip controls that are gone, so index i in the second loop matches the order
        // in which the first one filled the list.
        if (!o) continue;
        const std::optional<Placement> p = readPlacement(*o, e.fromTemplate, bad);
        // Stopping early leaves the list short. That does no harm, because the bad key is set by
        // then and the second loop takes the template places without indexing the list.
        if (!p) break;
        stored.push_back(*p);
    }
    // A bad stick mode sets the same string, so it too sends every control back to its template
    // place.
    const bool damaged = !bad.empty();
    if (damaged) platform::log("control layout: stored value \"" + bad + "\" is damaged, using the default layout");
    std::size_t i = 0;
    for (const Entry& e : entries) {
        SceneObject* o = e.control.get();
        if (!o) continue;
        apply(*o, damaged ? e.fromTemplate : stored[i]);
        ++i;
    }
    // The mode can be dereferenced here because readMode names a bad key whenever it returns
    // nullopt.
    return damaged ? defaultMode : *mode;
}

void ControlSet::save(JoystickType mode) const {
    Preferences::setInt(modeKey, int(mode));
    for (const Entry& e : entries)
        if (const SceneObject* o = e.control.get()) SaveObjSet(*o);
}

} // namespace controllayout
