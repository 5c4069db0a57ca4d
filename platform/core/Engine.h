#pragma once
// The main loop. One frame:
//   1. input (the presentation backend's events)
//   2. update phase: first-frame calls, per-frame calls, timed invocations, step routines
//   3. late phase: late per-frame calls
//   4. end of frame: deferred destroys, pending scene loads
//   5. present
// The clock is injected: run() reads the real clock, tests call step() with the frame time they want.
#include <cstdint>
#include <functional>

namespace platform {

struct RunOptions {
    std::int64_t frameLimit = -1;  // stop after this many frames; -1: until quit
    float targetFrameRate = 60.0f;  // frames are paced to this rate; 0: as fast as possible
    // Called about once per second of real time with the frame count.
    std::function<void(std::int64_t frame)> everySecond;
};

class Engine {
public:
    // One frame with `realDeltaSeconds` of real time.
    static void step(float realDeltaSeconds);
    // Frames on the real clock until quit is requested or the frame limit is reached; then the
    // application-quit sequence runs. Returns the number of frames run.
    static std::int64_t run(const RunOptions& options);

    // Safe from a signal handler. The request is process-wide: it ends the main loop of every world.
    static void requestQuit() noexcept;
    [[nodiscard]] static bool quitRequested() noexcept;

    // The application-quit sequence: the quit notice to every component, then every scene destroyed.
    static void shutdown();

    [[nodiscard]] static std::size_t liveComponentCount() noexcept;
    // Hooks run at fixed points of every frame, for engine services (input, network completions).
    static void addFrameStartHook(std::function<void()> hook);
    // Hooks of the present step, the frame's last: the presentation backend draws here. Headless
    // there are none.
    static void addPresentHook(std::function<void()> hook);
};

} // namespace platform
