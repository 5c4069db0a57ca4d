#pragma once
// Scenes and the scene manager.
//
// A scene is loaded by name: the manager asks the builders registered under that name, then the
// scene sources (the asset bundles register one), to fill it. Objects made while a scene is being
// built stay inert until the whole scene is built; then they are activated together, roots in order.
// A single load replaces every loaded scene but the persistent one; it happens at the end of the
// frame. An asynchronous load reports progress 0 to 0.9, waits there until allowActivation is
// set, and activates at the end of a later frame (progress 1, done).
#include "platform/core/StepRoutine.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SceneObject;

class Scene {
public:
    [[nodiscard]] const std::string& name() const noexcept { return sceneName; }
    [[nodiscard]] bool isLoaded() const noexcept { return loaded; }
    [[nodiscard]] bool isPersistent() const noexcept { return persistent; }
    [[nodiscard]] std::vector<SceneObject*> rootObjects() const;
    [[nodiscard]] std::size_t rootCount() const noexcept { return roots.size(); }
    [[nodiscard]] SceneObject* findRoot(std::string_view name) const;  // the first root of that name
    // A new root object in this scene.
    SceneObject* createObject(std::string name);

    ~Scene();

private:
    friend class Scenes;
    friend class SceneObject;
    friend class Transform;
    friend class Engine;
    friend struct EngineAccess;
    explicit Scene(std::string name) : sceneName(std::move(name)) {}

    std::string sceneName;
    std::vector<std::unique_ptr<SceneObject>> roots;
    bool loaded = false;
    bool building = false;
    bool persistent = false;
};

enum class LoadSceneMode { single, additive };

class Scenes {
public:
    using Builder = std::function<void(Scene&)>;
    // A source answers a name with the builder of that scene, or an empty function if it does not
    // know the name.
    using Source = std::function<Builder(std::string_view name)>;

    static void registerScene(std::string name, Builder builder);
    static void addSource(Source source);
    [[nodiscard]] static bool canLoad(std::string_view name);

    // At the end of this frame. An unknown name is logged and nothing changes.
    static void loadScene(std::string name, LoadSceneMode mode = LoadSceneMode::single);
    static std::shared_ptr<AsyncJob> loadSceneAsync(std::string name,
                                                           LoadSceneMode mode = LoadSceneMode::single);
    // Builds and activates now; for start-up and tests.
    static Scene* loadSceneNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::single);
    // An empty scene, loaded now.
    static Scene* createScene(std::string name);
    // Destroys the scene's objects now (with their lifecycle notices) and forgets it.
    static void unloadScene(Scene* scene);

    [[nodiscard]] static Scene* activeScene();
    static void setActiveScene(Scene* scene);
    [[nodiscard]] static Scene* sceneByName(std::string_view name);
    [[nodiscard]] static std::vector<Scene*> loadedScenes();  // without the persistent scene
    [[nodiscard]] static Scene& persistentScene();

    // Called after each scene is activated by a load.
    static void addLoadedListener(std::function<void(Scene&)> listener);
};

} // namespace platform
