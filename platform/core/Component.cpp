#include "platform/core/Component.h"

#include "platform/core/EngineState.h"

#include <algorithm>

namespace platform {

Component::Component(const Component& other)
    : Object(other), copier(other.copier), enabledFlag(other.enabledFlag) {}

Component::~Component() {
    // Freed without its destroy notices (its scene went away wholesale): leave no dangling entry.
    EngineAccess::unlist(*this);
}

Transform& Component::transform() const noexcept { return owner->transform(); }

bool Component::isEnabledInTree() const noexcept {
    return enabledFlag && !destroying && owner && !owner->isBeingDestroyed() && owner->isActiveInTree();
}

void Component::setEnabled(bool value) {
    if (enabledFlag == value) return;
    enabledFlag = value;
    if (!owner || destroying || !owner->isActiveInTree()) return;
    if (value) EngineAccess::awaken(*this);
    else EngineAccess::disableNotice(*this);
}

RoutineId Component::startRoutine(StepRoutine routine) {
    StepRoutine::Handle h = routine.release();
    if (!h) return 0;
    if (!owner || !owner->isActiveInTree() || destroying) {
        h.destroy();  // a routine cannot start on an inactive object
        return 0;
    }
    if (detail::startRoutine(h)) {
        h.destroy();
        return 0;
    }
    EngineState& s = engineState();
    const RoutineId id = s.nextRoutineId++;
    s.routines.push_back({id, Ref<Component>(this), h});
    return id;
}

void Component::stopRoutine(RoutineId id) {
    for (RoutineEntry& r : engineState().routines) {
        if (r.id == id && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

void Component::stopAllRoutines() {
    for (RoutineEntry& r : engineState().routines) {
        if (r.handle && r.owner.id() == objectId()) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

InvokeId Component::invoke(std::function<void()> action, float delay, float repeat) {
    EngineState& s = engineState();
    const InvokeId id = s.nextInvokeId++;
    s.invokes.push_back({id, Ref<Component>(this), std::move(action), s.time + std::max(delay, 0.0f),
                         repeat, s.frameCount});
    return id;
}

void Component::cancelInvoke(InvokeId id) {
    for (InvokeEntry& e : engineState().invokes)
        if (e.id == id) e.action = nullptr;
}

void Component::cancelAllInvokes() {
    for (InvokeEntry& e : engineState().invokes)
        if (e.owner.id() == objectId()) e.action = nullptr;
}

bool Component::isInvoking() const {
    const auto& list = engineState().invokes;
    return std::any_of(list.begin(), list.end(),
                       [&](const InvokeEntry& e) { return e.action && e.owner.id() == objectId(); });
}

} // namespace platform
