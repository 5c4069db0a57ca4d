#pragma once
// Helpers of the code that puts components on the named objects of a loaded scene (the battle
// scenes, the loading scene): a missing object is passed along as nullptr instead of failing.
#include "platform/core/SceneObject.h"

#include <string_view>

namespace scenecomposition {

// The descendant of `root` at `path`, or nullptr (also when `root` is nullptr).
[[nodiscard]] inline platform::SceneObject* childOf(platform::SceneObject* root, std::string_view path) {
    return root ? root->findChild(path) : nullptr;
}

// The T on `o`, added when there is none; nullptr when `o` is nullptr.
template <class T>
T* ensure(platform::SceneObject* o) {
    return o ? o->getOrAddComponent<T>() : nullptr;
}

} // namespace scenecomposition
