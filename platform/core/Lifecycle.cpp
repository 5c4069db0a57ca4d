// The lifecycle steps shared by objects, components and scenes: creation and enable notices,
// activation of a tree, detaching, and the destroy notices.
#include "platform/core/EngineState.h"

#include <algorithm>

namespace platform {

// Sends onCreate once in a component's life, then onEnable if the component and its whole tree
// allow it. On a component already created only the second half runs, so repeated activation does
// no harm.
void EngineAccess::awaken(Component& c) {
    EngineState& s = engineState();
    if (!c.created) {
        c.created = true;
        c.sequence = s.nextSequence++;
        c.liveIndex = s.live.size();
        s.live.push_back(&c);
        ++s.liveCount;
        s.firstFramePending.emplace_back(&c);
        // onCreate may destroy the component. The handle then reads as absent, and c must not be
        // touched again.
        const Ref<Component> self(&c);
        c.onCreate();
        if (!self) return;
    }
    if (c.enabledFlag && !c.enabledNotified && !c.destroying && c.owner && c.owner->isActiveInTree()) {
        // Set before the call, so that a nested awaken from inside onEnable does not send the
        // notice twice.
        c.enabledNotified = true;
        c.onEnable();
    }
}

void EngineAccess::activateTree(SceneObject& o) {
    const Ref<SceneObject> self(&o);
    // The size is read on every turn, so components that a notice appends are awakened too.
    for (std::size_t i = 0; i < o.components.size(); ++i) {
        Component* c = o.components[i].get();
        if (c->destroying) continue;
        awaken(*c);
        // A notice may have deactivated or destroyed what is being activated.
        if (!self || !o.isActiveInTree()) return;
    }
    // Handles to the children as they stand now, since notices can change the list. A child moved
    // elsewhere fails the parentObject test below and is skipped; one added meanwhile is not
    // visited by this loop.
    std::vector<Ref<SceneObject>> kids;
    kids.reserve(o.children.size());
    for (const auto& child : o.children) kids.emplace_back(child.get());
    for (const Ref<SceneObject>& k : kids) {
        if (k && k->active && !k->destroying && k->parentObject == &o) activateTree(*k);
        if (!self || !o.isActiveInTree()) return;
    }
}

void EngineAccess::deactivateTree(SceneObject& o) {
    // A disable notice may destroy a component or a child, which leaves its list at once: walk
    // handles taken first, and skip what is no longer on the object.
    std::vector<Ref<Component>> components;
    components.reserve(o.components.size());
    for (const auto& c : o.components) components.emplace_back(c.get());
    for (const Ref<Component>& ref : components) {
        Component* c = ref.get();
        // A live handle is not enough: a component queued for destruction has left the list while
        // its handle still resolves.
        if (!c || findOwned(o.components, c) == o.components.end()) continue;
        c->stopAllRoutines();
        disableNotice(*c);
    }
    std::vector<Ref<SceneObject>> kids;
    kids.reserve(o.children.size());
    for (const auto& child : o.children) kids.emplace_back(child.get());
    for (const Ref<SceneObject>& k : kids)
        if (k && k->parentObject == &o && k->active) deactivateTree(*k);
}

// Flags the whole subtree, so that activateTree passes over its components and awaken sends them
// no onEnable.
void EngineAccess::markDestroying(SceneObject& o) {
    o.destroying = true;
    for (auto& c : o.components) c->destroying = true;
    for (auto& child : o.children) markDestroying(*child);
}

// Every object holds its own scene pointer and live flag, so a change has to be carried down to
// all descendants.
void EngineAccess::setLive(SceneObject& o, Scene* scene, bool live) {
    o.ownerScene = scene;
    o.live = live;
    for (auto& child : o.children) setLive(*child, scene, live);
}

std::vector<std::unique_ptr<SceneObject>>* EngineAccess::siblingsOf(SceneObject& o) {
    if (o.parentObject) return &o.parentObject->children;
    return o.ownerScene ? &o.ownerScene->roots : nullptr;
}

// Hands ownership of the object, with its children still attached, to the caller. The scene
// pointer and live flag keep their values. nullptr means it was in no list, and then nothing has
// changed.
std::unique_ptr<SceneObject> EngineAccess::detach(SceneObject& o) {
    std::vector<std::unique_ptr<SceneObject>>* list = siblingsOf(o);
    if (!list) return nullptr;
    auto it = findOwned(*list, &o);
    if (it == list->end()) return nullptr;
    // Moved out first, as erasing a filled entry would delete the object.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list->erase(it);
    o.parentObject = nullptr;
    return owned;
}

void EngineAccess::dropRoutinesAndInvokesOf(Component& c) {
    c.stopAllRoutines();
    c.cancelAllInvokes();
}

// Sends onDisable only to answer an earlier onEnable. The flag drops before the call, so a nested
// call does not repeat it.
void EngineAccess::disableNotice(Component& c) {
    if (c.enabledNotified) {
        c.enabledNotified = false;
        c.onDisable();
    }
}

void EngineAccess::unlist(Component& c) {
    EngineState& s = engineState();
    if (c.created && c.liveIndex < s.live.size() && s.live[c.liveIndex] == &c) {
        // A hole is left instead of erasing, so the liveIndex of the other components stays right:
        // with five entries, removing one keeps the size at 5 while liveCount falls to 4.
        s.live[c.liveIndex] = nullptr;
        --s.liveCount;
    }
}

// onDestroy goes only to components that had onCreate. Handles are invalidated last, so they still
// resolve to the component during its own notice.
void EngineAccess::destroyNotice(Component& c) {
    dropRoutinesAndInvokesOf(c);
    if (c.created) {
        c.onDestroy();
        unlist(c);
    }
    c.invalidateHandles();
}

void EngineAccess::destroyComponentNow(std::unique_ptr<Component> c) {
    disableNotice(*c);
    destroyNotice(*c);
}

void EngineAccess::destroyNow(std::unique_ptr<SceneObject> o) {
    // Disable notices for the whole tree first, then destroy notices, each parent before children.
    struct Walk {
        // A separate first pass lets each onDisable still reach the rest of the tree through
        // handles, which the second pass begins to invalidate.
        static void disable(SceneObject& x) {
            for (std::size_t i = 0; i < x.components.size(); ++i) {
                Component* c = x.components[i].get();
                dropRoutinesAndInvokesOf(*c);
                disableNotice(*c);
            }
            for (std::size_t i = 0; i < x.children.size(); ++i) disable(*x.children[i]);
        }
        static void destroy(SceneObject& x) {
            for (std::size_t i = 0; i < x.components.size(); ++i) destroyNotice(*x.components[i]);
            for (std::size_t i = 0; i < x.children.size(); ++i) destroy(*x.children[i]);
            // Comes after the children, so that their onDestroy can still resolve handles to this
            // parent.
            x.invalidateHandles();
        }
    };
    Walk::disable(*o);
    Walk::destroy(*o);
    o.reset();
}

void EngineAccess::destroyRoots(std::vector<std::unique_ptr<SceneObject>>& roots) {
    // All roots are marked before the first is destroyed, so its notices cannot enable components
    // under the later ones.
    for (auto& r : roots) markDestroying(*r);
    // Emptying the list first keeps this walk intact if a notice adds or looks up roots.
    auto doomed = std::move(roots);
    roots.clear();
    for (auto& r : doomed) destroyNow(std::move(r));
}

void EngineAccess::endOfFrameDestroys() {
    EngineState& s = engineState();
    // Destroy notices may destroy more: drain until nothing is left.
    while (!s.objectsToDestroy.empty() || !s.componentsToDestroy.empty()) {
        // The batch is moved out because notices may append to the queue during the walk. A
        // component queued by an object's notice waits for the next turn of the outer loop.
        auto components = std::move(s.componentsToDestroy);
        s.componentsToDestroy.clear();
        for (auto& c : components) destroyComponentNow(std::move(c));
        auto objects = std::move(s.objectsToDestroy);
        s.objectsToDestroy.clear();
        for (auto& o : objects) destroyNow(std::move(o));
    }
}

} // namespace platform
