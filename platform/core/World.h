#pragma once
// The engine world: everything the engine keeps from one frame to the next. Its object table and
// clock, its scenes (loaded, persistent, registered builders and sources, loaded listeners), its
// frame hooks, routines and timed invocations, the shared random generator, and the services the
// other engine folders keep per world (loaded bundles, the active navigation mesh, the event
// system's pointer state, the shared HTTP client).
//
// The engine's static API (Engine, Scenes, SceneObject::create, Time, Random, ...) works on the
// current world of the calling thread: the one a World::Scope made current, else the main world,
// which is made on first use and never freed (what static initialisers and single-world programs use).
// Handles (Ref, ObjectId) resolve in the current world. Two worlds can live side by side, each stepped
// inside its own scope.
//
// Destroying a world runs the application-quit sequence in it, destroys every scene, then its
// services newest first, then its object table. Process-wide and shared by every world: the component
// registry (a catalogue of types), fonts (read-only caches) and the quit request of a signal.
#include "platform/core/InstanceTable.h"
#include "platform/core/Random.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class Object;
struct EngineState;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the calling thread works on.
    [[nodiscard]] static World& current() noexcept {
        World* w = currentWorld;
        return w ? *w : mainWorld();
    }
    [[nodiscard]] static World& mainWorld() noexcept;

    // Makes `world` current on this thread until the scope ends; the previous one comes back then.
    class Scope {
    public:
        explicit Scope(World& world) noexcept : previous(std::exchange(currentWorld, &world)) {}
        ~Scope() { currentWorld = previous; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        World* previous;
    };

    // Ends everything in the world as its destruction does, and leaves it empty and usable: for test
    // fixtures that end a test's world before their own members go.
    void reset();

    // This world's instance of the service T, made on first use, destroyed with the world.
    template <class T>
    [[nodiscard]] T& service() { return services.get<T>(); }

    // Internal to the engine: its state, the object table and the generator.
    [[nodiscard]] EngineState& engine() noexcept { return *state; }
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots;          // slot 0 stays empty: a zero id is the null handle
    std::vector<std::uint32_t> freeSlots;
    // Each world numbers the generations of its new slots from its own base, so that a handle
    // resolved in a world it does not come from reads as absent rather than as some other object.
    std::uint32_t firstGeneration = 1;
    Random::State random = Random::defaultState;

private:
    static constinit thread_local World* currentWorld;
    void tearDown();

    std::unique_ptr<EngineState> state;
    InstanceTable services;
};

} // namespace platform
