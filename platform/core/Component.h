#pragma once
// Components: behaviour attached to a scene object.
//
// Lifecycle of one component, in this order:
//   onCreate      when it is added to an active object, or when its object first becomes active
//   onEnable      after onCreate, and each time it or its object becomes enabled/active again
//   onFirstFrame  at the start of the update phase of the frame after the one that created it, in
//                 creation order, before its first onFrame; never in the frame that made it. A
//                 component that is disabled then waits until it is enabled at a frame start.
//   onFrame       once per frame, update phase, in creation order
//   onLateFrame   once per frame, late phase, in creation order
//   onDisable     when it or its object stops being enabled/active, and before onDestroy
//   onDestroy     when it is destroyed (only if onCreate ran)
//   onApplicationQuit  once, when the application quits, before everything is destroyed
// Activation runs the object's components in order, then its children in order; deactivation and
// destruction run the same order.
#include "platform/core/Object.h"
#include "platform/core/StepRoutine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace platform {

class SceneObject;
class Transform;

using InvokeId = std::uint64_t;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;
    // A copy starts a fresh life: not attached, no lifecycle call made yet; the enabled flag is kept.
    Component(const Component& other);

    [[nodiscard]] SceneObject& sceneObject() const noexcept { return *owner; }
    [[nodiscard]] Transform& transform() const noexcept;
    [[nodiscard]] bool hasOwner() const noexcept { return owner != nullptr; }

    [[nodiscard]] bool enabled() const noexcept { return enabledFlag; }
    void setEnabled(bool value);
    [[nodiscard]] bool isEnabledInTree() const noexcept;
    [[nodiscard]] bool isBeingDestroyed() const noexcept { return destroying; }

    template <class T>
    [[nodiscard]] T* getComponent() const;  // on the same object

    // Step routines run with their component and stop when it is destroyed or its object becomes
    // inactive. The routine runs at once up to its first wait.
    RoutineId startRoutine(StepRoutine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Timed invocations: `action` runs after `delay` seconds of scaled time (and then every `repeat`
    // seconds when repeat > 0), in the update phase, never in the frame that asked. They are dropped
    // with their component.
    InvokeId invoke(std::function<void()> action, float delay, float repeat = 0.0f);
    void cancelInvoke(InvokeId id);
    void cancelAllInvokes();
    [[nodiscard]] bool isInvoking() const;

protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}

private:
    friend class SceneObject;
    friend class Engine;
    friend struct EngineAccess;
    using Copier = std::unique_ptr<Component> (*)(const Component&);

    SceneObject* owner = nullptr;
    Copier copier = nullptr;     // set by addComponent<T>: how a tree copy copies this component
    std::uint64_t sequence = 0;  // creation order, for the per-frame order
    std::size_t liveIndex = 0;   // position in the engine's creation-ordered list
    bool enabledFlag = true;
    bool created = false;        // onCreate ran
    bool enabledNotified = false;  // onEnable ran and onDisable has not
    bool firstFrameDone = false;
    bool destroying = false;

public:
    // How a tree copy makes a copy of this component; null when its class cannot be copied.
    [[nodiscard]] Copier copyFunction() const noexcept { return copier; }
    void setCopyFunction(Copier c) noexcept { copier = c; }
    // The copy function of class T: its copy constructor, or null when T has none.
    template <class T>
    [[nodiscard]] static Copier copyFunctionOf() noexcept {
        if constexpr (std::is_copy_constructible_v<T>) {
            return [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            };
        } else {
            return nullptr;
        }
    }
};

} // namespace platform
