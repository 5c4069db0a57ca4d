/*
 * Connects a state machine to the scene object that owns it. advance() steps the machine, which
 * calls back into onEvent and applyCurve during that step; the first calls handlers on the
 * object's components, the second writes the transforms of its children. Faulty content is logged
 * once and skipped, and without a controller the methods do nothing or give empty results.
 */
#include "platform/anim/Animator.h"

#include "platform/core/Log.h"

namespace platform::anim {
namespace {

// The getters return references, so they need objects that outlive the call when there is no
// machine.
const std::string noName;
const std::vector<AnimationClip> noClips;

} // namespace

// Builds a new machine and leaves bindings and reported empty, so the copy finds its own children
// instead of moving the original's.
Animator::Animator(const Animator& other) : Component(other), AnimationTarget(other) {
    setController(other.controller);
}

void Animator::setController(std::shared_ptr<const AnimatorController> c) {
    controller = std::move(c);
    machine = controller ? std::make_unique<StateMachine>(controller) : nullptr;
    // The keys are clip and curve indexes of the old controller and would point to the wrong
    // children under a new one.
    bindings.clear();
}

void Animator::advance(float dt) {
    if (!machine) return;
    machine->setTarget(this);  // set per call: a copied animator must never reach the original
    machine->advance(dt);
    machine->setTarget(nullptr);
}

bool Animator::play(std::string_view stateName, float normalizedTime) {
    return machine && machine->play(stateName, normalizedTime);
}

const std::string& Animator::currentStateName() const noexcept {
    return machine ? machine->currentStateName() : noName;
}

const std::string& Animator::currentClipName() const noexcept {
    return machine ? machine->currentClipName() : noName;
}

const std::vector<AnimationClip>& Animator::clips() const noexcept {
    return machine ? machine->clips() : noClips;
}

void Animator::reportOnce(const AnimationClip& clip, const ClipEvent& event, const std::string& what) {
    // Works by address, so `event` must be an element of clip.events and not a copy.
    const std::size_t index = static_cast<std::size_t>(&event - clip.events.data());
    const std::string key = clip.name + '\n' + std::to_string(index);
    if (reported.insert(key).second) {
        platform::log("animation event \"" + event.function + "\" at " + std::to_string(event.time) +
                      " in clip \"" + clip.name + "\" of \"" + sceneObject().name() + "\": " + what);
    }
}

void Animator::onEvent(const AnimationClip& clip, const ClipEvent& event) {
    if (!hasOwner()) return;
    bool found = false;
    // A handler may add or remove components; walk a snapshot and skip the ones being destroyed.
    for (AnimationEventHandlers* receiver : sceneObject().getComponents<AnimationEventHandlers>()) {
        auto* component = dynamic_cast<Component*>(receiver);
        if (component && (component->isBeingDestroyed() || !component->enabled())) continue;
        const auto it = receiver->handlers.find(event.function);
        if (it == receiver->handlers.end()) continue;
        // Set before the kind is checked, so a wrong argument is not also reported as a missing
        // handler.
        found = true;
        if (it->second.kind != event.kind) {
            reportOnce(clip, event, "argument of the wrong kind");
            continue;
        }
        it->second.call(*receiver, event);
        if (!machine) return;  // a handler dropped the controller
    }
    if (!found) reportOnce(clip, event, "no component handles it");
}

void Animator::applyCurve(const AnimationClip& clip, std::size_t curveIndex, float value) {
    if (!hasOwner()) return;
    // `clip` must be an element of the controller's own list, since its index comes from its
    // address.
    const std::size_t clipIndex = static_cast<std::size_t>(&clip - controller->clips.data());
    Ref<SceneObject>& bound = bindings[{clipIndex, curveIndex}];
    const Curve& curve = clip.curves[curveIndex];
    // A failed lookup leaves the binding empty, so it is tried again at the next call and a child
    // added later is found.
    if (!bound) {
        Transform* t = transform().find(curve.path);
        if (!t) {
            // The key holds the path but not the channel, so the x, y and z curves of one missing
            // child log a single line.
            if (reported.insert("curve\n" + clip.name + '\n' + curve.path).second) {
                platform::log("animation curve in clip \"" + clip.name + "\" of \"" + sceneObject().name() +
                              "\": no child \"" + curve.path + "\"");
            }
            return;
        }
        bound = Ref<SceneObject>(&t->sceneObject());
    }
    Transform& t = bound->transform();
    // Channels come in x, y, z triples: position, then Euler angles, then scale.
    const auto channel = static_cast<std::size_t>(curve.property);
    auto set = [axis = channel % 3, value](Vec3 v) {
        (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
        return v;
    };
    // For `ry`, channel 4, 4 / 3 = 1 picks the Euler angles and 4 % 3 = 1 the y axis; the other
    // two axes keep their values.
    switch (channel / 3) {
    case 0: t.setLocalPosition(set(t.localPosition())); break;
    case 1: t.setLocalEulerAngles(set(t.localEulerAngles())); break;
    default: t.setLocalScale(set(t.localScale())); break;
    }
}

} // namespace platform::anim
