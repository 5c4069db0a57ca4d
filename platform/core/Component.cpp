/*
 * Handles a component's enabled state, its step routines and its timed invocations. Routines and
 * invocations live in the shared engine state, each entry tied to its component by a Ref, and the
 * update phase of Engine::step runs them later. Stopping or cancelling only empties the entry; the
 * engine's loops skip empty entries and erase them after their pass, so indexes stay valid when a
 * running action cancels something.
 */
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
    // The flag is set before the notice, because awaken calls onEnable only if the component is
    // already enabled.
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
    // True means the routine finished in its first run, so nothing is left to step and it is freed
    // here. Ids start at 1, which keeps 0 free to mean that no routine is running.
    if (detail::startRoutine(h)) {
        h.destroy();
        return 0;
    }
    EngineState& s = engineState();
    const RoutineId started = s.nextRoutineId++;
    s.routines.push_back({started, Ref<Component>(this), h});
    return started;
}

void Component::stopRoutine(RoutineId routine) {
    for (RoutineEntry& r : engineState().routines) {
        if (r.id == routine && r.handle) {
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
    const InvokeId invocation = s.nextInvokeId++;
    // A negative delay counts as 0: at time 2.0, a delay of -1 gives a due time of 2.0. The stored
    // frameCount is what holds the action back for the rest of this frame.
    s.invokes.push_back({invocation, Ref<Component>(this), std::move(action), s.time + std::max(delay, 0.0f),
                         repeat, s.frameCount});
    return invocation;
}

void Component::cancelInvoke(InvokeId invocation) {
    for (InvokeEntry& e : engineState().invokes)
        if (e.id == invocation) e.action = nullptr;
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
