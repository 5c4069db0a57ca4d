/*
 * Advances a world by one frame at a time and ends it in order. Each step updates the clock, then
 * runs the component calls, timed invocations and routines, then the deferred destroys and scene
 * loads, and last the present hooks. All phases work on the current world's EngineState, and code
 * they call may add to its lists, so the loops fix their count first or move the list out, and
 * entries emptied on the way are erased only after the pass. The run loop feeds real time into the
 * steps until a quit request or the frame limit, then shuts the world down.
 */
#include "platform/core/Engine.h"

#include "platform/core/EngineState.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

std::atomic<bool> quitFlag{false};

void firstFrameCalls(EngineState& s) {
    // Only components created before this frame began: the list is taken now, and what the calls
    // create waits for the next frame.
    std::vector<Ref<Component>> due = std::move(s.firstFramePending);
    // A moved-from vector has no guaranteed content, so it is cleared before the calls below can
    // add to it.
    s.firstFramePending.clear();
    std::vector<Ref<Component>> waiting;
    for (const Ref<Component>& ref : due) {
        Component* c = ref.get();
        if (!c || c->isBeingDestroyed()) continue;
        if (!c->isEnabledInTree()) {
            waiting.push_back(ref);
            continue;
        }
        EngineAccess::firstFrame(*c);
    }
    // Disabled components go back in front of those created during the calls, which keeps the list
    // in creation order.
    s.firstFramePending.insert(s.firstFramePending.begin(), waiting.begin(), waiting.end());
}

template <class Call>
void perFrameCalls(EngineState& s, Call call) {
    // Indexing is needed because a call may create components and make the vector reallocate. The
    // enabled test runs just before each call, so a component that an earlier one disabled or
    // destroyed in this pass is skipped.
    const std::size_t count = s.live.size();  // components created during the loop wait a frame
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = s.live[i];
        if (c && EngineAccess::startedAndActive(*c)) call(*c);
    }
}

void timedInvocations(EngineState& s) {
    const std::size_t count = s.invokes.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!s.invokes[i].action || s.invokes[i].askedInFrame >= s.frameCount) continue;
        if (s.time < s.invokes[i].due) continue;
        if (Component* owner = s.invokes[i].owner.get(); !owner || owner->isBeingDestroyed()) {
            s.invokes[i].action = nullptr;
            continue;
        }
        // The action is copied out because it may cancel itself or add invocations, either of
        // which would destroy or move the stored function while it runs.
        std::function<void()> action = s.invokes[i].action;
        // The next due time counts from the last due time, not from now, so a repeat does not
        // drift. It runs at most once per frame: due at 1.0 with repeat 0.5, at time 2.1 it runs
        // once and becomes due at 1.5, then catches up one run per frame.
        if (s.invokes[i].repeat > 0.0f) s.invokes[i].due += s.invokes[i].repeat;
        else s.invokes[i].action = nullptr;
        action();  // may add invocations: s.invokes may move, so index again afterwards
    }
    std::erase_if(s.invokes, [](const InvokeEntry& e) { return !e.action; });
}

void stepRoutines(EngineState& s) {
    const std::size_t count = s.routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        StepRoutine::Handle h = s.routines[i].handle;
        if (!h) continue;
        Component* owner = s.routines[i].owner.get();
        if (!owner || owner->isBeingDestroyed() || !owner->hasOwner() || !owner->sceneObject().isActiveInTree()) {
            h.destroy();
            s.routines[i].handle = {};
            continue;
        }
        if (detail::stepRoutine(h)) {
            // The routine may have been stopped from inside; only destroy what is still ours.
            if (s.routines[i].handle == h) {
                h.destroy();
                s.routines[i].handle = {};
            }
        }
    }
    std::erase_if(s.routines, [](const RoutineEntry& r) { return !r.handle; });
}

void pendingSceneLoads(EngineState& s) {
    // Taking the list out first means that a load requested while a scene is being loaded waits
    // for the next frame.
    auto loads = std::move(s.pendingLoads);
    s.pendingLoads.clear();
    std::vector<PendingLoad> later;
    for (PendingLoad& load : loads) {
        if (!load.operation) {
            Scenes::loadSceneNow(load.name, load.mode);
            continue;
        }
        // An operation needs at least two frames: the first pass checks the name and reports 0.9,
        // and a later one loads the scene once allowActivation is set. An unknown name is finished
        // at once, so that nobody keeps waiting for it.
        if (load.operation->progress() < 0.9f) {
            if (!Scenes::canLoad(load.name)) {
                log("scene not found: " + load.name);
                load.operation->finish();
                continue;
            }
            load.operation->setProgress(0.9f);
            later.push_back(std::move(load));
        } else if (load.operation->allowActivation) {
            Scenes::loadSceneNow(load.name, load.mode);
            load.operation->finish();
        } else {
            later.push_back(std::move(load));
        }
    }
    s.pendingLoads.insert(s.pendingLoads.begin(), std::make_move_iterator(later.begin()),
                          std::make_move_iterator(later.end()));
}

void compactLive(EngineState& s) {
    // Equal counts mean there are no null entries to remove. Otherwise the survivors move down in
    // order and their stored index must follow: in a list of three with a null in the middle, the
    // last one goes from index 2 to 1.
    if (s.liveCount == s.live.size()) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < s.live.size(); ++i) {
        if (Component* c = s.live[i]) {
            EngineAccess::setLiveIndex(*c, out);
            s.live[out++] = c;
        }
    }
    s.live.resize(out);
}

} // namespace

void EngineAccess::firstFrame(Component& c) {
    c.firstFrameDone = true;
    c.onFirstFrame();
}

bool EngineAccess::startedAndActive(const Component& c) { return c.firstFrameDone && c.isEnabledInTree(); }

void EngineAccess::frame(Component& c) { c.onFrame(); }
void EngineAccess::lateFrame(Component& c) { c.onLateFrame(); }
void EngineAccess::quitNotice(Component& c) { c.onApplicationQuit(); }
void EngineAccess::setLiveIndex(Component& c, std::size_t index) { c.liveIndex = index; }

void Engine::step(float realDeltaSeconds) {
    EngineState& s = engineState();
    const float unscaled = std::max(realDeltaSeconds, 0.0f);
    s.unscaledDeltaTime = unscaled;
    // The cap applies before the scale and to scaled time only. With a cap of 0.1 and a scale of
    // 2, a frame of 0.5 seconds gives a deltaTime of 0.2 and an unscaledDeltaTime of 0.5.
    s.deltaTime = std::min(unscaled, Time::maxDeltaTime) * s.timeScale;
    s.unscaledTime += unscaled;
    s.time += s.deltaTime;
    s.realtime += double(unscaled);
    ++s.frameCount;

    // By index: a hook may add another (a service made on its first use), which runs from this frame.
    for (std::size_t i = 0; i < s.frameStartHooks.size(); ++i) s.frameStartHooks[i]();

    firstFrameCalls(s);
    perFrameCalls(s, [](Component& c) { EngineAccess::frame(c); });
    timedInvocations(s);
    stepRoutines(s);

    perFrameCalls(s, [](Component& c) { EngineAccess::lateFrame(c); });

    EngineAccess::endOfFrameDestroys();
    pendingSceneLoads(s);
    // The second pass frees what the scene loads put on the deferred lists. Compaction comes after
    // it, when no loop is indexing the live list any more.
    EngineAccess::endOfFrameDestroys();
    compactLive(s);

    // This loop holds iterators into the vector, so unlike a frame-start hook, a present hook must
    // not add another hook of its kind.
    for (auto& hook : s.presentHooks) hook();
}

std::int64_t Engine::run(const RunOptions& options) {
    using clock = std::chrono::steady_clock;
    const auto frameBudget = options.targetFrameRate > 0.0f
                                 ? std::chrono::duration<double>(1.0 / double(options.targetFrameRate))
                                 : std::chrono::duration<double>(0.0);
    auto last = clock::now();
    auto nextReport = last + std::chrono::seconds(1);
    std::int64_t frames = 0;
    while (!quitRequested() && (options.frameLimit < 0 || frames < options.frameLimit)) {
        const auto frameStart = clock::now();
        const float dt = std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        // The first frame has no earlier one to measure from, so it runs with zero time. Later
        // frames measure from start to start, which includes the sleep.
        step(frames == 0 ? 0.0f : dt);
        ++frames;
        const auto now = clock::now();
        if (options.everySecond && now >= nextReport) {
            options.everySecond(Time::frameCount());
            nextReport += std::chrono::seconds(1);
            // After a long stall the schedule restarts from now, so a pause of five seconds gives
            // one report instead of a burst of five.
            if (nextReport < now) nextReport = now + std::chrono::seconds(1);
        }
        const auto elapsed = now - frameStart;
        // At 60 frames per second the budget is about 16.7 ms, so a frame that took 5 ms sleeps
        // about 11.7 ms. A rate of 0 gives a zero budget and no sleep.
        if (elapsed < frameBudget) std::this_thread::sleep_for(frameBudget - elapsed);
    }
    shutdown();
    return frames;
}

// Nothing sets the flag back to false, so a later run() in the same process does no frames and
// goes straight to shutdown.
void Engine::requestQuit() noexcept { quitFlag.store(true); }
bool Engine::quitRequested() noexcept { return quitFlag.load(); }

void Engine::shutdown() {
    EngineState& s = engineState();
    if (s.quitting) return;
    // Set before any notice goes out, so a shutdown() call made from a quit or destroy notice
    // returns at once.
    s.quitting = true;
    const std::size_t count = s.live.size();
    // Disabled components get the quit notice too, as only null entries are skipped. Scenes then
    // go in reverse load order, and the persistent objects last, so they still exist while the
    // scenes are destroyed.
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = s.live[i]) EngineAccess::quitNotice(*c);
    while (!s.scenes.empty()) Scenes::unloadScene(s.scenes.back().get());
    if (s.persistent) EngineAccess::destroyRoots(s.persistent->roots);
    EngineAccess::endOfFrameDestroys();
    compactLive(s);
}

std::size_t Engine::liveComponentCount() noexcept { return engineState().liveCount; }

// The hook joins the world that is current at the time of the call, and runs only in that world's
// steps.
void Engine::addFrameStartHook(std::function<void()> hook) {
    engineState().frameStartHooks.push_back(std::move(hook));
}

void Engine::addPresentHook(std::function<void()> hook) { engineState().presentHooks.push_back(std::move(hook)); }

//-----------------------------------------------------------------------------
// [SECTION] Time
//-----------------------------------------------------------------------------

float Time::deltaTime() noexcept { return engineState().deltaTime; }
float Time::unscaledDeltaTime() noexcept { return engineState().unscaledDeltaTime; }
float Time::time() noexcept { return engineState().time; }
float Time::unscaledTime() noexcept { return engineState().unscaledTime; }
// This is the sum of the step times, not a clock reading, so it stays the same throughout a frame.
double Time::realTimeSinceStart() noexcept { return engineState().realtime; }
float Time::timeScale() noexcept { return engineState().timeScale; }
// Negative and NaN scales both fail the comparison and become 0, which stops scaled time and with
// it the timed invocations not yet due.
void Time::setTimeScale(float scale) noexcept { engineState().timeScale = scale > 0.0f ? scale : 0.0f; }
std::int64_t Time::frameCount() noexcept { return engineState().frameCount; }

} // namespace platform
