#include "platform/core/World.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineState.h"

#include <atomic>

namespace platform {

constinit thread_local World* World::currentWorld = nullptr;

World::World() : slots(1), state(std::make_unique<EngineState>()) {
    static std::atomic<std::uint32_t> made{0};
    firstGeneration = 1u + (made.fetch_add(1) << 24);
}

World::~World() {
    // Everything below runs in this world, whichever world the caller is in.
    const Scope self(*this);
    tearDown();
}

void World::reset() {
    const Scope self(*this);
    tearDown();
    state = std::make_unique<EngineState>();
}

World& World::mainWorld() noexcept {
    // Never freed: objects held by statics are destroyed during exit, in any order, and must still
    // find their slots.
    static World& main = *new World;
    return main;
}

void World::tearDown() {
    Engine::shutdown();  // quit notices, then every scene destroyed
    EngineState& s = *state;
    for (RoutineEntry& r : s.routines)
        if (r.handle) r.handle.destroy();
    s.routines.clear();
    s.invokes.clear();
    s.pendingLoads.clear();
    s.firstFramePending.clear();
    s.loadedListeners.clear();
    s.frameStartHooks.clear();
    s.presentHooks.clear();
    s.builders.clear();
    s.sources.clear();
    // Services last: bundles hold templates, which are objects of this world.
    services.clear();
    EngineAccess::endOfFrameDestroys();
    s.persistent.reset();
    state.reset();
}

} // namespace platform
