#pragma once
// Scene objects: a named node of a scene with a transform, ordered children and components.
//
// Ownership: a scene owns its root objects, an object owns its components and its children (order
// kept). Objects and components are reached from outside through Ref<T> handles; a raw pointer is
// valid only within the current frame.
//
// Destroy is deferred to the end of the frame, but the object leaves its parent, its scene and every
// search at once. Objects that are part of a template (or of a scene still being built) are inert:
// no lifecycle calls reach their components until they are placed in a live scene.
#include "platform/core/Component.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Scene;
class SceneObject;

// Position, rotation and scale of an object relative to its parent, and the hierarchy. Every scene
// object has exactly one; it lives inside the object.
class Transform {
public:
    [[nodiscard]] SceneObject& sceneObject() const noexcept { return *owner; }

    [[nodiscard]] Vec3 localPosition() const noexcept { return localPos; }
    void setLocalPosition(Vec3 p) noexcept { localPos = p; }
    [[nodiscard]] Quat localRotation() const noexcept { return localRot; }
    void setLocalRotation(Quat q) noexcept { localRot = q; }
    [[nodiscard]] Vec3 localScale() const noexcept { return localScl; }
    void setLocalScale(Vec3 s) noexcept { localScl = s; }
    [[nodiscard]] Vec3 localEulerAngles() const { return localRot.eulerAngles(); }
    void setLocalEulerAngles(Vec3 degrees) { localRot = Quat::euler(degrees); }

    // World space, through the parent chain.
    [[nodiscard]] Vec3 position() const;
    void setPosition(Vec3 world);
    [[nodiscard]] Quat rotation() const;
    void setRotation(Quat world);
    [[nodiscard]] Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    [[nodiscard]] Vec3 worldScale() const;  // product of the scales up the chain

    [[nodiscard]] Vec3 forward() const { return rotation() * Vec3::forward(); }
    [[nodiscard]] Vec3 right() const { return rotation() * Vec3::right(); }
    [[nodiscard]] Vec3 up() const { return rotation() * Vec3::up(); }
    [[nodiscard]] Vec3 transformPoint(Vec3 local) const;
    [[nodiscard]] Vec3 inverseTransformPoint(Vec3 world) const;
    void translate(Vec3 worldOffset) { setPosition(position() + worldOffset); }
    void lookAt(Vec3 worldTarget);

    // Hierarchy.
    [[nodiscard]] Transform* parent() const noexcept;
    // Makes this object a child of `newParent` (nullptr: a root of its scene), last in order. With
    // `keepWorld`, world position, rotation and scale are kept; otherwise the local values are.
    void setParent(Transform* newParent, bool keepWorld = true);
    [[nodiscard]] std::size_t childCount() const noexcept;
    [[nodiscard]] Transform* child(std::size_t index) const noexcept;  // nullptr when out of range
    // A descendant by relative path ("Bip001/Bip001 Pelvis"); inactive children are found too.
    [[nodiscard]] Transform* find(std::string_view path) const;
    [[nodiscard]] int siblingIndex() const noexcept;
    void setSiblingIndex(int index);
    void setAsLastSibling() { setSiblingIndex(int(childCount() + 1000000)); }
    void setAsFirstSibling() { setSiblingIndex(0); }
    [[nodiscard]] bool isChildOf(const Transform& ancestor) const noexcept;
    [[nodiscard]] Transform& root() noexcept;

private:
    friend class SceneObject;
    explicit Transform(SceneObject* object) : owner(object) {}
    SceneObject* owner;
    Vec3 localPos{};
    Quat localRot{};
    Vec3 localScl = Vec3::one();
};

class SceneObject final : public Object {
public:
    // A new active root object in the active scene (or in the scene being built, during a load).
    static SceneObject* create(std::string name = "Object");
    // A new active object under `parent`.
    static SceneObject* create(std::string name, Transform& parent);

    ~SceneObject() override;

    [[nodiscard]] Transform& transform() noexcept { return xform; }
    [[nodiscard]] const Transform& transform() const noexcept { return xform; }
    [[nodiscard]] Scene* scene() const noexcept;

    [[nodiscard]] bool isActive() const noexcept { return active; }
    [[nodiscard]] bool isActiveInTree() const noexcept;
    void setActive(bool value);

    [[nodiscard]] const std::string& tag() const noexcept { return objectTag; }
    void setTag(std::string tag) { objectTag = std::move(tag); }
    [[nodiscard]] bool hasTag(std::string_view tag) const noexcept { return objectTag == tag; }
    int layer = 0;

    // Components. Lookups by type accept base types and return the first match in order.
    template <class T, class... Args>
    T* addComponent(Args&&... args);
    // Describe, then create: `describe` sets the new T's fields before the T hears of its creation.
    template <class T, class Describe>
        requires std::invocable<Describe&, T&>
    T* addComponent(Describe&& describe);
    template <class T>
    [[nodiscard]] T* getComponent() const;
    template <class T>
    T* getOrAddComponent();  // the first T on this object, added when there is none
    template <class T>
    [[nodiscard]] std::vector<T*> getComponents() const;
    template <class T>
    [[nodiscard]] T* getComponentInChildren(bool includeInactive = false) const;  // this object first
    template <class T>
    [[nodiscard]] std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* getComponentInParent() const;  // this object first
    [[nodiscard]] std::size_t componentCount() const noexcept { return components.size(); }
    [[nodiscard]] Component* componentAt(std::size_t i) const noexcept {
        return i < components.size() ? components[i].get() : nullptr;
    }
    // Adds a component made elsewhere (a copy, or one made from data by a registry).
    Component* adoptComponent(std::unique_ptr<Component> component);

    // A descendant by relative path, inactive ones included; nullptr when there is none.
    [[nodiscard]] SceneObject* findChild(std::string_view path) const {
        Transform* t = xform.find(path);
        return t ? &t->sceneObject() : nullptr;
    }

    // Finding in the loaded scenes: by path from a root ("Canvas/Panel/Button") or, without a '/', by
    // name anywhere. Only active objects are found.
    [[nodiscard]] static SceneObject* find(std::string_view nameOrPath);
    [[nodiscard]] static std::vector<SceneObject*> findAllWithTag(std::string_view tag);
    // Every T (base types too) on the active objects of the loaded scenes, then of the persistent one.
    template <class T>
    [[nodiscard]] static std::vector<T*> findObjectsOfType();
    // The scenes that searches look in, in order: the loaded scenes, then the persistent scene.
    [[nodiscard]] static std::vector<Scene*> searchOrder();

    // Moves this root object into the persistent scene, which scene loads never unload.
    void keepAcrossLoads();

    // Deferred to the end of the frame; detached from parent, scene and searches at once.
    static void destroy(SceneObject* object);
    static void destroy(Component* component);
    // Destroyed now, lifecycle notices included.
    static void destroyAtOnce(SceneObject* object);

    // A live copy of `source` with its components and children; handles inside the tree point into
    // the copy. Placed under `parent`, or as a root of the active scene.
    static SceneObject* instantiate(const SceneObject& source, Transform* parent = nullptr);

    [[nodiscard]] bool isBeingDestroyed() const noexcept { return destroying; }

private:
    friend class Transform;
    friend class Scene;
    friend class Scenes;
    friend class Engine;
    friend class Template;
    friend struct EngineAccess;
    explicit SceneObject(std::string name);
    SceneObject(const SceneObject& other);  // copies components and children, see instantiate

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const;
    void attachComponent(Component* component);

    Transform xform{this};
    SceneObject* parentObject = nullptr;
    Scene* ownerScene = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children;
    std::vector<std::unique_ptr<Component>> components;
    std::string objectTag = "Untagged";
    bool active = true;
    bool live = false;  // part of a live scene: lifecycle calls reach it
    bool destroying = false;
};

//-----------------------------------------------------------------------------
// Templates of the component lookups
//-----------------------------------------------------------------------------

template <class T, class... Args>
T* SceneObject::addComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    raw->copier = Component::copyFunctionOf<T>();
    adoptComponent(std::move(component));
    return raw;
}

template <class T, class Describe>
    requires std::invocable<Describe&, T&>
T* SceneObject::addComponent(Describe&& describe) {
    auto component = std::make_unique<T>();
    T* raw = component.get();
    raw->copier = Component::copyFunctionOf<T>();
    describe(*raw);
    adoptComponent(std::move(component));
    return raw;
}

template <class T>
T* SceneObject::getComponent() const {
    for (const auto& c : components)
        if (auto* t = componentCast<T>(c.get()); t && !c->isBeingDestroyed()) return t;
    return nullptr;
}

template <class T>
T* SceneObject::getOrAddComponent() {
    if (T* existing = getComponent<T>()) return existing;
    return addComponent<T>();
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components)
        if (auto* t = componentCast<T>(c.get()); t && !c->isBeingDestroyed()) out.push_back(t);
    return out;
}

template <class T>
void SceneObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const {
    if (!includeInactive && !isActiveInTree()) return;
    for (const auto& c : components) {
        if (auto* t = componentCast<T>(c.get()); t && !c->isBeingDestroyed()) {
            out.push_back(t);
            if (first) return;
        }
    }
    for (const auto& child : children) {
        child->collectInChildren(out, includeInactive, first);
        if (first && !out.empty()) return;
    }
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
std::vector<T*> SceneObject::findObjectsOfType() {
    std::vector<T*> out;
    for (const Scene* scene : searchOrder())
        for (const SceneObject* root : scene->rootObjects()) root->collectInChildren(out, false, false);
    return out;
}

template <class T>
T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parentObject)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::getComponent() const {
    return owner ? owner->getComponent<T>() : nullptr;
}

} // namespace platform
