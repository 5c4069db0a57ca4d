#pragma once
// Templates: an object tree held as data. Its objects are inert (no lifecycle calls, not in any
// scene, not found by searches); instantiate() makes a live copy with every component and field
// value copied and every handle that points inside the template redirected to the copy.
#include "platform/core/SceneObject.h"

#include <memory>
#include <string>

namespace platform {

class Template {
public:
    explicit Template(std::string rootName);
    ~Template();
    Template(Template&&) noexcept;
    Template& operator=(Template&&) noexcept;

    [[nodiscard]] SceneObject& root() noexcept { return *rootObject; }
    [[nodiscard]] const SceneObject& root() const noexcept { return *rootObject; }
    [[nodiscard]] const std::string& name() const noexcept { return rootObject->name(); }

    // A new inert object under `parent` (an object of this template).
    SceneObject* addChild(Transform& parent, std::string name) { return SceneObject::create(std::move(name), parent); }

    // A live copy under `parent`, or as a root of the active scene (or of the scene being built).
    SceneObject* instantiate(Transform* parent = nullptr) const { return SceneObject::instantiate(*rootObject, parent); }

private:
    std::unique_ptr<SceneObject> rootObject;
};

} // namespace platform
