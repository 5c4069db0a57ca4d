#pragma once
// The animator component: plays a controller on its scene object, stepped only by advance(dt) (see
// StateMachine.h for the exact rules of one advance). Clip events call the handler of the event's
// name on every component of the object that registered one, synchronously and in component
// order; curves drive the local transforms of the object's descendants by path.
//
// A handler name that no component of the object has, or an argument of another kind than the
// handler takes, is a content error: logged once per clip and event, never fatal.
#include "platform/anim/StateMachine.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::anim {

// A component that receives clip events derives from this as well and registers its handlers,
// usually in its constructor. Handlers are member functions, so a copied component (a template
// made live) calls its own copy.
class AnimationEventHandlers {
public:
    virtual ~AnimationEventHandlers() = default;

protected:
    template <class C>
    void handleEvent(std::string name, void (C::*handler)()) {
        add(std::move(name), ArgumentKind::None, [handler](AnimationEventHandlers& self, const ClipEvent&) {
            (dynamic_cast<C&>(self).*handler)();
        });
    }
    template <class C>
    void handleEvent(std::string name, void (C::*handler)(std::int32_t)) {
        add(std::move(name), ArgumentKind::Int, [handler](AnimationEventHandlers& self, const ClipEvent& e) {
            (dynamic_cast<C&>(self).*handler)(e.intValue);
        });
    }
    template <class C>
    void handleEvent(std::string name, void (C::*handler)(float)) {
        add(std::move(name), ArgumentKind::Float, [handler](AnimationEventHandlers& self, const ClipEvent& e) {
            (dynamic_cast<C&>(self).*handler)(e.floatValue);
        });
    }
    template <class C>
    void handleEvent(std::string name, void (C::*handler)(const std::string&)) {
        add(std::move(name), ArgumentKind::String, [handler](AnimationEventHandlers& self, const ClipEvent& e) {
            (dynamic_cast<C&>(self).*handler)(e.stringValue);
        });
    }

private:
    friend class Animator;
    struct Handler {
        ArgumentKind kind = ArgumentKind::None;
        std::function<void(AnimationEventHandlers&, const ClipEvent&)> call;  // captures no object
    };
    void add(std::string name, ArgumentKind kind, std::function<void(AnimationEventHandlers&, const ClipEvent&)> call) {
        handlers[std::move(name)] = Handler{kind, std::move(call)};
    }
    std::map<std::string, Handler, std::less<>> handlers;
};

class Animator : public Component, private AnimationTarget {
public:
    Animator() = default;
    // A copy plays the same controller from its default state, with default parameter values.
    Animator(const Animator& other);

    void setController(std::shared_ptr<const AnimatorController> controller);
    [[nodiscard]] bool hasController() const noexcept { return machine != nullptr; }

    // Steps the state machine; events and curves act on this object during the call.
    void advance(float dt);
    bool play(std::string_view stateName, float normalizedTime = 0.0f);

    void setTrigger(std::string_view name) { if (machine) machine->setTrigger(name); }
    void resetTrigger(std::string_view name) { if (machine) machine->resetTrigger(name); }
    void setBool(std::string_view name, bool value) { if (machine) machine->setBool(name, value); }
    void setInteger(std::string_view name, std::int32_t value) { if (machine) machine->setInteger(name, value); }
    void setFloat(std::string_view name, float value) { if (machine) machine->setFloat(name, value); }
    [[nodiscard]] bool getTrigger(std::string_view name) const { return machine && machine->getTrigger(name); }
    [[nodiscard]] bool getBool(std::string_view name) const { return machine && machine->getBool(name); }
    [[nodiscard]] std::int32_t getInteger(std::string_view name) const { return machine ? machine->getInteger(name) : 0; }
    [[nodiscard]] float getFloat(std::string_view name) const { return machine ? machine->getFloat(name) : 0.0f; }

    // Layer 0. Without a controller: empty names, zero times, no clips.
    [[nodiscard]] const std::string& currentStateName() const noexcept;
    [[nodiscard]] bool isInState(std::string_view stateName) const noexcept {
        return machine && machine->isInState(stateName);
    }
    [[nodiscard]] NameId currentStateId() const noexcept { return machine ? machine->currentStateId() : NameId(); }
    [[nodiscard]] bool isInState(NameId stateName) const noexcept { return machine && machine->isInState(stateName); }
    [[nodiscard]] float normalizedTime() const noexcept { return machine ? machine->normalizedTime() : 0.0f; }
    [[nodiscard]] float stateLength() const noexcept { return machine ? machine->stateLength() : 0.0f; }
    [[nodiscard]] const std::string& currentClipName() const noexcept;
    [[nodiscard]] const std::vector<AnimationClip>& clips() const noexcept;
    [[nodiscard]] const StateMachine* stateMachine() const noexcept { return machine.get(); }

private:
    void onEvent(const AnimationClip& clip, const ClipEvent& event) override;
    void applyCurve(const AnimationClip& clip, std::size_t curveIndex, float value) override;
    void reportOnce(const AnimationClip& clip, const ClipEvent& event, const std::string& what);

    std::shared_ptr<const AnimatorController> controller;
    std::unique_ptr<StateMachine> machine;
    // Curve targets by (clip index, curve index), found on first use.
    std::map<std::pair<std::size_t, std::size_t>, Ref<SceneObject>> bindings;
    std::set<std::string> reported;  // content errors already logged
};

} // namespace platform::anim
