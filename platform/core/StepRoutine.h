#pragma once
// Step routines: C++20 coroutines that a component runs across frames.
//
//   StepRoutine Fade::run() {
//       co_await waitSeconds(0.5f);          // scaled time
//       co_await nextFrame();
//       co_await waitUntil([&] { return ready; });
//       co_await loadOperation;              // a std::shared_ptr<AsyncJob>
//       co_await otherRoutine();             // runs the inner routine to its end first
//   }
//
// Every wait resumes in a later frame than the one that started it, in the update phase after the
// per-frame calls, routines in the order they were started. An exception that escapes a routine ends
// it with a log line.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace platform {

using RoutineId = std::uint64_t;

// Work that finishes in a later frame: a scene load, a bundle load, a download.
class AsyncJob {
public:
    virtual ~AsyncJob() = default;
    [[nodiscard]] float progress() const noexcept { return progressValue; }
    [[nodiscard]] bool isDone() const noexcept { return done; }
    // For scene loads: while false, the load stops at 0.9 and the scene is not activated.
    bool allowActivation = true;

    void setProgress(float p) noexcept { progressValue = p; }
    void finish() noexcept { progressValue = 1.0f; done = true; }

private:
    float progressValue = 0.0f;
    bool done = false;
};

struct NextFrame {};
struct WaitSeconds { float seconds; };
struct WaitRealSeconds { float seconds; };
struct WaitUntil { std::function<bool()> condition; };

[[nodiscard]] inline NextFrame nextFrame() { return {}; }
[[nodiscard]] inline WaitSeconds waitSeconds(float s) { return {s}; }
[[nodiscard]] inline WaitRealSeconds waitRealSeconds(float s) { return {s}; }
[[nodiscard]] inline WaitUntil waitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

class StepRoutine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { none, frame, seconds, realSeconds, condition, operation, routine };

    struct promise_type {
        WaitKind wait = WaitKind::none;
        float until = 0.0f;          // time at which a seconds wait ends
        std::int64_t sinceFrame = 0; // the frame that started the wait
        std::function<bool()> condition;
        std::shared_ptr<AsyncJob> operation;
        Handle child;                // an inner routine this one waits for, owned by this one

        // However the routine ends (stopped, its owner gone, deactivated), the inner routine it
        // waits for ends with it.
        ~promise_type() {
            if (child) child.destroy();
        }
        StepRoutine get_return_object() { return StepRoutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        struct Suspend {
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) const noexcept {}
            void await_resume() const noexcept {}
        };
        Suspend await_transform(NextFrame);
        Suspend await_transform(WaitSeconds w);
        Suspend await_transform(WaitRealSeconds w);
        Suspend await_transform(WaitUntil w);
        Suspend await_transform(std::shared_ptr<AsyncJob> op);

        struct AwaitChild {
            promise_type* parent;
            Handle inner;
            bool await_ready() const noexcept { return !inner || inner.done(); }
            bool await_suspend(Handle) noexcept;  // runs the inner routine to its first wait
            void await_resume() noexcept;
        };
        AwaitChild await_transform(StepRoutine inner);
    };

    StepRoutine() = default;
    StepRoutine(StepRoutine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    StepRoutine& operator=(StepRoutine&& other) noexcept;
    StepRoutine(const StepRoutine&) = delete;
    StepRoutine& operator=(const StepRoutine&) = delete;
    ~StepRoutine();

    [[nodiscard]] bool done() const noexcept { return !handle || handle.done(); }
    // Hands the coroutine over to a scheduler.
    Handle release() noexcept { return std::exchange(handle, {}); }

private:
    explicit StepRoutine(Handle h) : handle(h) {}
    Handle handle;
};

namespace detail {
// Resumes `h` (or its innermost child) if its wait is over. Returns true once the routine is done.
bool stepRoutine(StepRoutine::Handle h);
// Runs a just-started routine up to its first wait. Returns true if it already finished.
bool startRoutine(StepRoutine::Handle h);
} // namespace detail

} // namespace platform
