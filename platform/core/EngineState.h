#pragma once
// Internal to platform/core: the engine's state shared by SceneObject.cpp, Component.cpp, Scene.cpp
// and Engine.cpp. Not for use outside the core.
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct RoutineEntry {
    RoutineId id;
    Ref<Component> owner;
    StepRoutine::Handle handle;
};

struct InvokeEntry {
    InvokeId id;
    Ref<Component> owner;
    std::function<void()> action;
    float due;
    float repeat;
    std::int64_t askedInFrame;
};

struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncJob> operation;  // null for a plain load
};

struct EngineState {
    // Clock.
    float deltaTime = 0.0f, unscaledDeltaTime = 0.0f, time = 0.0f, unscaledTime = 0.0f, timeScale = 1.0f;
    double realtime = 0.0;
    std::int64_t frameCount = 0;

    // Components that have had onCreate, in creation order; destroyed entries become null and are
    // compacted at the end of the frame.
    std::vector<Component*> live;
    std::size_t liveCount = 0;
    std::uint64_t nextSequence = 1;
    std::vector<Ref<Component>> firstFramePending;

    // Deferred destroys, detached already.
    std::vector<std::unique_ptr<SceneObject>> objectsToDestroy;
    std::vector<std::unique_ptr<Component>> componentsToDestroy;

    std::vector<RoutineEntry> routines;
    RoutineId nextRoutineId = 1;
    std::vector<InvokeEntry> invokes;
    InvokeId nextInvokeId = 1;

    // Scenes.
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded, in load order
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    Scene* building = nullptr;  // the scene whose builder is running
    std::map<std::string, Scenes::Builder, std::less<>> builders;
    std::vector<Scenes::Source> sources;
    std::vector<PendingLoad> pendingLoads;
    std::vector<std::function<void(Scene&)>> loadedListeners;

    std::vector<std::function<void()>> frameStartHooks;
    std::vector<std::function<void()>> presentHooks;
    bool quitting = false;
};

inline EngineState& engineState() { return World::current().engine(); }

// The entry of `list` that owns `item`, or its end.
template <class T>
auto findOwned(std::vector<std::unique_ptr<T>>& list, const T* item) {
    return std::find_if(list.begin(), list.end(), [item](const std::unique_ptr<T>& p) { return p.get() == item; });
}

// Lifecycle steps, called by SceneObject, Component, Scene and Engine.
struct EngineAccess {
    static void awaken(Component& c);                 // onCreate once, then onEnable if enabled
    static void activateTree(SceneObject& o);         // o just became active in hierarchy
    static void deactivateTree(SceneObject& o);       // o just stopped being active in hierarchy
    static void markDestroying(SceneObject& o);
    static void destroyNow(std::unique_ptr<SceneObject> o);  // notices, then free
    static void destroyRoots(std::vector<std::unique_ptr<SceneObject>>& roots);  // all of them, now
    static void destroyComponentNow(std::unique_ptr<Component> c);
    static void disableNotice(Component& c);  // onDisable, if onEnable ran and onDisable has not
    // Routines and invocations dropped, onDestroy (if onCreate ran), off the live list, handles cleared.
    static void destroyNotice(Component& c);
    static void unlist(Component& c);         // off the live list, if it is on it
    static void setLive(SceneObject& o, Scene* scene, bool live);
    static std::unique_ptr<SceneObject> detach(SceneObject& o);  // from its parent or scene roots
    // The list that owns `o`: its parent's children, or its scene's roots; nullptr for neither.
    static std::vector<std::unique_ptr<SceneObject>>* siblingsOf(SceneObject& o);
    static void endOfFrameDestroys();
    static void dropRoutinesAndInvokesOf(Component& c);
    static void firstFrame(Component& c);
    static bool startedAndActive(const Component& c);
    static void frame(Component& c);
    static void lateFrame(Component& c);
    static void quitNotice(Component& c);
    static void setLiveIndex(Component& c, std::size_t index);
};

} // namespace platform
