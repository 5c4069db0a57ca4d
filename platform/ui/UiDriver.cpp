/*
 * Finds widgets by path and plays pointer and keyboard input on them through the EventSystem.
 * Clicks, presses and drags first pass aim(), which turns a path into a screen point and checks
 * with a raycast that the widget is really hit there. The read-backs use find() alone, so they
 * also work on covered or inactive widgets.
 */
#include "platform/ui/UiDriver.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {

// The centre of the widget at `path`, when a pointer there reaches it.
std::optional<Vec2> aim(std::string_view path) {
    SceneObject* o = UiDriver::find(path);
    if (!o || !o->isActiveInTree()) {
        log("ui: no active object at " + std::string(path));
        return std::nullopt;
    }
    const RectTransform* rt = o->getComponent<RectTransform>();
    if (!rt) {
        log("ui: not a widget: " + std::string(path));
        return std::nullopt;
    }
    // The test is made at one point, the centre; a widget covered just there is refused even if
    // its edges are free.
    const Vec2 p = rt->screenRect().center();
    Graphic* hit = EventSystem::raycast(p);
    // A hit on a descendant counts as well: a button's label usually lies over the button and
    // takes the ray in its place.
    if (!hit || !(&hit->sceneObject() == o || hit->transform().isChildOf(o->transform()))) {
        log("ui: covered or not a target: " + std::string(path));
        return std::nullopt;
    }
    return p;
}

} // namespace

SceneObject* UiDriver::find(std::string_view path) {
    // The first part names the root and the rest is looked up below it: "Canvas/Box/ok" gives the
    // root "Canvas" and the path "Box/ok". Without a slash, substr() takes the whole string.
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    std::vector<Scene*> scenes = Scenes::loadedScenes();
    // Searched last, so an object in a loaded scene wins over one at the same path in the
    // persistent scene.
    scenes.push_back(&Scenes::persistentScene());
    for (Scene* scene : scenes)
        for (SceneObject* root : scene->rootObjects()) {
            if (root->name() != rootName) continue;
            if (slash == std::string_view::npos) return root;
            // When the rest is not found below this root the search goes on, as several roots may
            // share a name.
            if (Transform* t = root->transform().find(path.substr(slash + 1))) return &t->sceneObject();
        }
    return nullptr;
}

bool UiDriver::click(std::string_view path) {
    const auto p = aim(path);
    if (p) EventSystem::click(*p);
    return p.has_value();
}

bool UiDriver::press(std::string_view path) {
    const auto p = aim(path);
    if (p) EventSystem::pointerDown(*p);
    return p.has_value();
}

// Skips aim(), so the pointer can be let go over a widget that was covered or deactivated after
// the press. Only a missing object or RectTransform gives false.
bool UiDriver::release(std::string_view path) {
    SceneObject* o = find(path);
    const RectTransform* rt = o ? o->getComponent<RectTransform>() : nullptr;
    if (!rt) return false;
    EventSystem::pointerUp(rt->screenRect().center());
    return true;
}

bool UiDriver::drag(std::string_view path, Vec2 offset, int steps) {
    const auto p = aim(path);
    if (!p) return false;
    if (steps < 1) steps = 1;
    EventSystem::pointerDown(*p);
    // Evenly spaced moves, the last at the full offset: 100 pixels in 4 steps go to 25, 50, 75 and
    // 100.
    for (int i = 1; i <= steps; ++i) EventSystem::pointerMove(*p + offset * (float(i) / float(steps)));
    EventSystem::pointerUp(*p + offset);
    return true;
}

bool UiDriver::type(std::string_view path, std::string_view text) {
    if (!click(path)) return false;
    InputField* f = EventSystem::focusedInput();
    // The click may have focused nothing, or a field on another object; typing then would go to
    // the wrong place. The path is resolved again because the click's handlers have run since.
    if (!f || &f->sceneObject() != find(path)) return false;
    EventSystem::typeText(text);
    EventSystem::submit();
    return true;
}

std::optional<std::string> UiDriver::text(std::string_view path) {
    SceneObject* o = find(path);
    if (!o) return std::nullopt;
    if (const Text* t = o->getComponent<Text>()) return t->text();
    if (const InputField* f = o->getComponent<InputField>()) return f->text();
    return std::nullopt;
}

std::optional<Color> UiDriver::color(std::string_view path) {
    SceneObject* o = find(path);
    const Graphic* g = o ? o->getComponent<Graphic>() : nullptr;
    return g ? std::optional<Color>(g->color) : std::nullopt;
}

std::optional<std::string> UiDriver::spriteName(std::string_view path) {
    SceneObject* o = find(path);
    const Image* img = o ? o->getComponent<Image>() : nullptr;
    if (!img) return std::nullopt;
    const Sprite* s = img->activeSprite();
    // An empty string means an image without a sprite, or with an unnamed one; nullopt means there
    // is no image.
    return s ? s->name : std::string();
}

std::optional<float> UiDriver::fillAmount(std::string_view path) {
    SceneObject* o = find(path);
    const Image* img = o ? o->getComponent<Image>() : nullptr;
    return img ? std::optional<float>(img->fillAmount()) : std::nullopt;
}

// A missing object reads as inactive, without a log entry.
bool UiDriver::isActive(std::string_view path) {
    SceneObject* o = find(path);
    return o && o->isActiveInTree();
}

} // namespace platform
