/*
 * Turns raw pointer positions and typed text into calls on widgets. A press casts a ray for the
 * topmost graphic, climbs to the nearest handler and remembers it; later moves and the release go
 * to that handler wherever the pointer is by then. The press and the keyboard focus live in one
 * PointerState, held as a service of the current world. Focus is gained by a click on an input
 * field and lost at the next press that lands elsewhere.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <algorithm>

namespace platform {

namespace {

struct PointerState {
    Ref<Component> pressed;  // the handler that took the press
    Vec2 pressPosition;
    Vec2 lastPosition;
    bool down = false;
    Ref<InputField> focus;
};

PointerState& state() { return World::current().service<PointerState>(); }

// The walk starts at the parent, so a mask does not clip graphics on its own object. With nested
// masks the point must lie inside each enabled one.
bool clippedByMask(const SceneObject& object, Vec2 p) {
    for (Transform* t = object.transform().parent(); t; t = t->parent()) {
        const SceneObject& o = t->sceneObject();
        const Mask* mask = o.getComponent<Mask>();
        const RectTransform* rt = o.getComponent<RectTransform>();
        if (mask && mask->enabled() && rt && !rt->screenRect().contains(p)) return true;
    }
    return false;
}

void collectHits(SceneObject& object, Vec2 p, Graphic*& top) {
    // Returning here also skips the whole subtree below an inactive object.
    if (!object.isActive()) return;
    for (Graphic* g : object.getComponents<Graphic>()) {
        const RectTransform* rt = g->rectTransform();
        // Each later hit overwrites the earlier one, so children win over their parent and later
        // siblings over earlier ones.
        if (g->enabled() && g->raycastTarget && rt && rt->screenRect().contains(p) && !clippedByMask(object, p))
            top = g;
    }
    Transform& t = object.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) collectHits(t.child(i)->sceneObject(), p, top);
}

// The handler component at or above `object`, or nullptr.
Component* handlerFor(SceneObject& object) {
    for (SceneObject* o = &object; o;) {
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            // A disabled handler is still returned; accepting() turns it down afterwards, so the
            // event does not pass on to a handler further up.
            Component* c = o->componentAt(i);
            if (c && !c->isBeingDestroyed() && dynamic_cast<PointerHandler*>(c)) return c;
        }
        Transform* parent = o->transform().parent();
        o = parent ? &parent->sceneObject() : nullptr;
    }
    return nullptr;
}

PointerHandler* accepting(Component* c) {
    // A null component is fine here: the cast yields null and so does the function.
    auto* h = dynamic_cast<PointerHandler*>(c);
    return h && h->acceptsPointer() && c->isEnabledInTree() ? h : nullptr;
}

} // namespace

Graphic* EventSystem::raycast(Vec2 p) {
    // Only outermost canvases are listed. collectHits reaches nested ones through the tree, so
    // they are tested in their place under the outer canvas.
    std::vector<std::pair<int, SceneObject*>> canvases;  // (sorting order, root of the canvas)
    std::vector<Scene*> scenes = Scenes::loadedScenes();
    scenes.push_back(&Scenes::persistentScene());
    for (Scene* scene : scenes)
        for (SceneObject* root : scene->rootObjects())
            for (Canvas* canvas : root->getComponentsInChildren<Canvas>())
                if (!canvas->transform().parent() || !canvas->transform().parent()->sceneObject().getComponentInParent<Canvas>())
                    canvases.emplace_back(canvas->sortingOrder, &canvas->sceneObject());
    // The sort must be stable: canvases of equal order keep the order they were gathered in, which
    // puts those of the persistent scene on top.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Graphic* top = nullptr;
    for (auto& [order, object] : canvases)
        if (object->isActiveInTree()) collectHits(*object, p, top);
    return top;
}

void EventSystem::pointerDown(Vec2 p) {
    PointerState& s = state();
    s.down = true;
    s.pressPosition = s.lastPosition = p;
    s.pressed = nullptr;
    Graphic* hit = raycast(p);
    Component* handler = hit ? handlerFor(hit->sceneObject()) : nullptr;
    // The old field loses focus before the new press is delivered, even when the press hits
    // nothing. The focus is cleared before endEdit() so that its listeners already see the field
    // unfocused.
    if (InputField* focused = s.focus.get(); focused && focused != handler) {
        s.focus = nullptr;
        focused->focused = false;
        focused->endEdit();
    }
    // If the handler refuses, s.pressed stays null, and the moves and release that follow reach
    // nobody.
    if (PointerHandler* h = accepting(handler)) {
        s.pressed = handler;
        h->onPointerDown({p, p, {}});
    }
}

void EventSystem::pointerMove(Vec2 p) {
    PointerState& s = state();
    if (!s.down) return;
    const Vec2 delta = p - s.lastPosition;
    // Stored even when the handler refuses the drag, so a handler that accepts again gets no
    // sudden jump. A press at x = 10 and moves to 15 and 18 give deltas of 5 and 3.
    s.lastPosition = p;
    if (PointerHandler* h = accepting(s.pressed.get())) h->onDrag({p, s.pressPosition, delta});
}

void EventSystem::pointerUp(Vec2 p) {
    PointerState& s = state();
    if (!s.down) return;
    // The press is forgotten before any callback runs, so a handler that feeds in new pointer
    // events starts from a released state.
    s.down = false;
    Component* pressed = s.pressed.get();
    s.pressed = nullptr;
    PointerHandler* h = accepting(pressed);
    if (!h) return;
    h->onPointerUp({p, s.pressPosition, p - s.lastPosition});
    // A click needs the release over the same handler that took the press.
    Graphic* hit = raycast(p);
    // Asked afresh because onPointerUp may have disabled the handler or changed what lies under
    // the pointer.
    if (hit && handlerFor(hit->sceneObject()) == pressed && accepting(pressed))
        h->onPointerClick({p, s.pressPosition, {}});
}

void EventSystem::click(Vec2 p) {
    pointerDown(p);
    pointerUp(p);
}

void EventSystem::typeText(std::string_view text) {
    if (InputField* f = focusedInput()) f->typeText(text);
}

void EventSystem::submit() {
    // Focus stays with the field, so further typed text still reaches it.
    if (InputField* f = focusedInput()) f->endEdit();
}

InputField* EventSystem::focusedInput() { return state().focus.get(); }

// Drops the focus without calling endEdit(), so onEndEdit listeners hear nothing.
void EventSystem::reset() { state() = PointerState{}; }

void InputField::onPointerClick(const PointerEventData&) {
    // Runs on release. The press before it has already ended the edit of any other field, so only
    // this one needs marking.
    focused = true;
    state().focus = this;
}

} // namespace platform
