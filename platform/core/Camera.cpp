/*
 * Searches the tagged objects again on each call and returns null when none carries a camera that
 * is enabled in its tree.
 */
#include "platform/core/Camera.h"

#include "platform/core/SceneObject.h"

namespace platform {

Camera* Camera::main() {
    for (SceneObject* o : SceneObject::findAllWithTag("MainCamera"))
        if (Camera* c = o->getComponent<Camera>(); c && c->isEnabledInTree()) return c;
    return nullptr;
}

} // namespace platform
