/*
 * Runs coroutines across frames. A co_await inside a routine records in its promise what it waits
 * for and the current frame, then suspends. Each later stepRoutine call tests that record and,
 * once the wait is over, clears it and resumes the body up to its next wait. Awaited routines form
 * a chain through the child handle, stepped from the innermost outwards.
 */
#include "platform/core/StepRoutine.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

void StepRoutine::promise_type::unhandled_exception() noexcept {
    try {
        // Rethrowing the exception in flight lets the handlers below tell its type apart.
        throw;
    } catch (const std::exception& e) {
        log(std::string("step routine failed: ") + e.what());
    } catch (...) {
        log("step routine failed");
    }
    wait = WaitKind::none;
}

StepRoutine::promise_type::Suspend StepRoutine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::frame;
    sinceFrame = Time::frameCount();
    return {};
}

StepRoutine::promise_type::Suspend StepRoutine::promise_type::await_transform(WaitSeconds w) {
    wait = WaitKind::seconds;
    until = Time::time() + w.seconds;
    sinceFrame = Time::frameCount();
    return {};
}

StepRoutine::promise_type::Suspend StepRoutine::promise_type::await_transform(WaitRealSeconds w) {
    wait = WaitKind::realSeconds;
    until = Time::unscaledTime() + w.seconds;
    sinceFrame = Time::frameCount();
    return {};
}

StepRoutine::promise_type::Suspend StepRoutine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::condition;
    condition = std::move(w.condition);
    sinceFrame = Time::frameCount();
    return {};
}

StepRoutine::promise_type::Suspend StepRoutine::promise_type::await_transform(std::shared_ptr<AsyncJob> op) {
    wait = WaitKind::operation;
    operation = std::move(op);
    sinceFrame = Time::frameCount();
    return {};
}

StepRoutine::promise_type::AwaitChild StepRoutine::promise_type::await_transform(StepRoutine inner) {
    // release() empties the parameter, whose destructor would otherwise destroy the coroutine
    // before it runs.
    return {this, inner.release()};
}

bool StepRoutine::promise_type::AwaitChild::await_suspend(Handle) noexcept {
    if (detail::startRoutine(inner)) return false;  // finished at once: go on without a frame
    parent->wait = WaitKind::routine;
    parent->child = inner;
    // The parent's promise now owns the inner routine; clearing this handle keeps await_resume
    // from destroying it a second time.
    inner = {};
    return true;
}

void StepRoutine::promise_type::AwaitChild::await_resume() noexcept {
    if (inner) inner.destroy();  // the inner routine finished without suspending
}

StepRoutine& StepRoutine::operator=(StepRoutine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

StepRoutine::~StepRoutine() {
    if (handle) handle.destroy();
}

namespace detail {

namespace {

bool waitOver(StepRoutine::promise_type& p) {
    using Kind = StepRoutine::WaitKind;
    // Holds even a zero wait to a later frame: waitSeconds(0) begun in frame 10 has its time
    // reached at once, but 10 <= 10 keeps it waiting until frame 11.
    if (p.wait != Kind::none && Time::frameCount() <= p.sinceFrame) return false;
    switch (p.wait) {
    case Kind::none:
    case Kind::frame: return true;
    case Kind::seconds: return Time::time() >= p.until;
    case Kind::realSeconds: return Time::unscaledTime() >= p.until;
    // An empty condition, like a null operation below, counts as over, so it costs one frame.
    case Kind::condition: return !p.condition || p.condition();
    case Kind::operation: return !p.operation || p.operation->isDone();
    case Kind::routine: return false;
    }
    return true;
}

void resume(StepRoutine::Handle h) {
    StepRoutine::promise_type& p = h.promise();
    // Cleared before resuming, because the body records its next wait during h.resume().
    p.wait = StepRoutine::WaitKind::none;
    p.condition = nullptr;
    p.operation.reset();
    h.resume();
}

} // namespace

bool startRoutine(StepRoutine::Handle h) {
    resume(h);
    return h.done();
}

bool stepRoutine(StepRoutine::Handle h) {
    if (h.done()) return true;
    StepRoutine::promise_type& p = h.promise();
    if (p.wait == StepRoutine::WaitKind::routine) {
        if (!stepRoutine(p.child)) return false;
        p.child.destroy();
        // Emptied before the resume, as the body may store a new child and the promise destructor
        // destroys whatever is left here.
        p.child = {};
        resume(h);  // the inner routine ended this frame: the outer one goes on at once
        return h.done();
    }
    if (!waitOver(p)) return false;
    resume(h);
    return h.done();
}

} // namespace detail
} // namespace platform
