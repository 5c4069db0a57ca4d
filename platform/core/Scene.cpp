/*
 * Holds the scenes of the engine and moves them through building, loading and unloading. Queued
 * loads wait in EngineState, while loadSceneNow does the work: it finds a builder, fills a scene
 * whose objects are still inert, unloads the old scenes if asked, then makes the new roots live,
 * activates them and tells the listeners. The lists, the active scene and the scene being built
 * are shared through engineState(), which SceneObject also reads to place new roots.
 */
#include "platform/core/Scene.h"

#include "platform/core/EngineState.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace platform {

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::rootObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(roots.size());
    for (const auto& r : roots) out.push_back(r.get());
    return out;
}

SceneObject* Scene::findRoot(std::string_view name) const {
    for (const auto& r : roots)
        if (r->name() == name) return r.get();
    return nullptr;
}

SceneObject* Scene::createObject(std::string name) {
    std::unique_ptr<SceneObject> object(new SceneObject(std::move(name)));
    SceneObject* raw = object.get();
    raw->ownerScene = this;
    // While the scene is being built the object stays inert; loadSceneNow makes it live later.
    raw->live = loaded && !building;
    roots.push_back(std::move(object));
    return raw;
}

namespace {

// Fills `scene` from the registered builder or the first source that knows the name.
bool build(std::string_view name, Scene& scene) {
    // A registered builder wins over a source that knows the same name, and sources are asked in
    // the order they were added.
    EngineState& s = engineState();
    if (auto it = s.builders.find(name); it != s.builders.end()) {
        it->second(scene);
        return true;
    }
    for (const auto& source : s.sources) {
        if (Scenes::Builder builder = source(name)) {
            builder(scene);
            return true;
        }
    }
    return false;
}

} // namespace

void Scenes::registerScene(std::string name, Builder builder) {
    engineState().builders[std::move(name)] = std::move(builder);
}

void Scenes::addSource(Source source) { engineState().sources.push_back(std::move(source)); }

// Asks the same places as build but never runs the builder it gets.
bool Scenes::canLoad(std::string_view name) {
    EngineState& s = engineState();
    if (s.builders.count(name)) return true;
    for (const auto& source : s.sources)
        if (source(name)) return true;
    return false;
}

void Scenes::loadScene(std::string name, LoadSceneMode mode) {
    // Nothing is looked up yet, so an unknown name is not noticed here. The null job marks a load
    // that nobody follows.
    engineState().pendingLoads.push_back({std::move(name), mode, nullptr});
}

std::shared_ptr<AsyncJob> Scenes::loadSceneAsync(std::string name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncJob>();
    engineState().pendingLoads.push_back({std::move(name), mode, op});
    return op;
}

Scene* Scenes::loadSceneNow(std::string_view name, LoadSceneMode mode) {
    EngineState& s = engineState();
    std::unique_ptr<Scene> scene(new Scene(std::string(name)));
    scene->building = true;
    // Kept and put back so that a load started inside a builder returns new roots to the outer
    // scene afterwards.
    Scene* previous = s.building;
    s.building = scene.get();
    const bool found = build(name, *scene);
    s.building = previous;
    if (!found) {
        log("scene not found: " + std::string(name));
        return nullptr;
    }
    // Old scenes go only after the new one was built, so an unknown name leaves them untouched.
    if (mode == LoadSceneMode::single) {
        while (!s.scenes.empty()) unloadScene(s.scenes.back().get());
    }
    Scene* raw = scene.get();
    raw->building = false;
    raw->loaded = true;
    s.scenes.push_back(std::move(scene));
    // An additive load keeps the current active scene and takes its place only if there is none.
    if (mode == LoadSceneMode::single || !s.active) s.active = raw;

    // All roots become live before the first is activated, so code run by one activation finds the
    // others live.
    for (auto& root : raw->roots) EngineAccess::setLive(*root, raw, true);
    // Activation can run code that destroys or moves roots. The list of handles keeps the loop
    // valid, and a destroyed root reads as absent.
    std::vector<Ref<SceneObject>> roots;
    for (auto& root : raw->roots) roots.emplace_back(root.get());
    for (const Ref<SceneObject>& root : roots)
        if (root && root->isActiveInTree()) EngineAccess::activateTree(*root);
    // Copied because a listener may add another one, which could move the vector's storage during
    // the loop.
    auto listeners = s.loadedListeners;
    for (auto& listener : listeners) listener(*raw);
    return raw;
}

Scene* Scenes::createScene(std::string name) {
    EngineState& s = engineState();
    std::unique_ptr<Scene> scene(new Scene(std::move(name)));
    scene->loaded = true;
    Scene* raw = scene.get();
    s.scenes.push_back(std::move(scene));
    if (!s.active) s.active = raw;
    return raw;
}

// Ignores null, the persistent scene and scenes not in the list.
void Scenes::unloadScene(Scene* scene) {
    EngineState& s = engineState();
    if (!scene || scene->persistent) return;
    auto it = findOwned(s.scenes, scene);
    if (it == s.scenes.end()) return;
    EngineAccess::destroyRoots(scene->roots);
    // Destroy notices may have touched the list of scenes: find it again.
    it = findOwned(s.scenes, scene);
    std::unique_ptr<Scene> owned = std::move(*it);
    s.scenes.erase(it);
    owned->loaded = false;
    // The scene added last takes over, or none if the list is empty.
    if (s.active == scene) s.active = s.scenes.empty() ? nullptr : s.scenes.back().get();
}

Scene* Scenes::activeScene() { return engineState().active; }

void Scenes::setActiveScene(Scene* scene) {
    if (scene && scene->loaded && !scene->persistent) engineState().active = scene;
}

Scene* Scenes::sceneByName(std::string_view name) {
    for (auto& scene : engineState().scenes)
        if (scene->name() == name) return scene.get();
    return nullptr;
}

std::vector<Scene*> Scenes::loadedScenes() {
    std::vector<Scene*> out;
    for (auto& scene : engineState().scenes) out.push_back(scene.get());
    return out;
}

// Made on first use and kept outside s.scenes, so single loads, sceneByName and loadedScenes pass
// it by.
Scene& Scenes::persistentScene() {
    EngineState& s = engineState();
    if (!s.persistent) {
        s.persistent.reset(new Scene("Persistent"));
        s.persistent->loaded = true;
        s.persistent->persistent = true;
    }
    return *s.persistent;
}

void Scenes::addLoadedListener(std::function<void(Scene&)> listener) {
    engineState().loadedListeners.push_back(std::move(listener));
}

} // namespace platform
