/*
 * Drives component routines, timed invocations and the engine clock one simulated frame at a time,
 * and compares what ran with the frame it ran in. The fixture gives each test a scene holding one
 * object with a Runner, whose coroutines log each step they reach. A test starts a routine or an
 * invocation, calls frame() a known number of times and then reads the log. Frame lengths are
 * passed in, so the expected frame numbers can be worked out by hand.
 */
#include "support/WorldFixture.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

#include <stdexcept>

using namespace platform;

namespace {

class Runner : public Component {
public:
    std::vector<std::string> seen;
    bool flag = false;
    // Stays unfinished until a test calls finish() on it, which lets the test choose the frame
    // where script() moves on.
    std::shared_ptr<AsyncJob> op = std::make_shared<AsyncJob>();

    // Tags each step with the current frame, so one comparison checks both order and timing, as in
    // "frame@1".
    void mark(const std::string& what) { seen.push_back(what + "@" + std::to_string(Time::frameCount())); }

    StepRoutine inner() {
        mark("inner");
        co_await nextFrame();
        mark("inner done");
    }
    StepRoutine script() {
        mark("start");
        co_await nextFrame();
        mark("frame");
        co_await waitSeconds(0.25f);  // 0.1 s frames: three frames later
        mark("seconds");
        co_await waitUntil([this] { return flag; });
        mark("condition");
        co_await op;
        mark("operation");
        co_await inner();
        mark("end");
    }
    // An inner routine that waits until its frame is destroyed, counting its end in innerEnded.
    struct Counted {
        ~Counted() { ++innerEnded; }
    };
    static inline int innerEnded = 0;
    StepRoutine forever() {
        // Lives in the coroutine's frame. The loop below has no exit, so its destructor runs only
        // when that frame is destroyed.
        const Counted counted;
        for (;;) co_await nextFrame();
    }
    StepRoutine awaitingForever() { co_await forever(); }

    StepRoutine thrower() {
        co_await nextFrame();
        throw std::runtime_error("boom");
    }
};

} // namespace

class Routines : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Scenes::createScene("S");
        object = SceneObject::create("R");
        runner = object->addComponent<Runner>();
    }
    SceneObject* object = nullptr;
    Runner* runner = nullptr;
};

TEST_F(Routines, WaitsResumeInLaterFramesInOrder) {
    // Runs up to the first co_await at once, hence "start@0". The 0.25 s wait begins in frame 1 at
    // 0.1 s and is due at 0.35 s, so frame 3 (0.3 s) is too early and frame 4 resumes it.
    runner->startRoutine(runner->script());
    for (int i = 0; i < 6; ++i) frame(0.1f);
    runner->flag = true;
    frame(0.1f);
    runner->op->finish();
    // Frame 8 sees the finished job and enters inner() without losing a frame. Frame 9 ends
    // inner() and resumes the outer script in that same frame.
    for (int i = 0; i < 3; ++i) frame(0.1f);
    EXPECT_EQ(runner->seen, (std::vector<std::string>{"start@0", "frame@1", "seconds@4", "condition@7",
                                                      "operation@8", "inner@8", "inner done@9", "end@9"}));
}

TEST_F(Routines, StopWithTheObjectAndOnFailure) {
    runner->startRoutine(runner->script());
    object->setActive(false);
    // Reactivation does not revive the routine: two more frames add nothing after "start@0".
    object->setActive(true);
    frame();
    frame();
    EXPECT_EQ(runner->seen, std::vector<std::string>{"start@0"});
    LogCapture capture;
    runner->startRoutine(runner->thrower());
    // The exception surfaces on the resume in this frame. It ends up in the log and does not
    // escape from frame().
    frame();
    EXPECT_TRUE(capture.contains("step routine failed: boom"));
}

TEST_F(Routines, TimedInvocationsFireRepeatAndCancel) {
    std::vector<std::int64_t> once, repeated;
    // A delay of zero still waits for the next frame, so this fires in frame 1 and not inside
    // invoke().
    runner->invoke([&] { once.push_back(Time::frameCount()); }, 0.0f);
    const InvokeId rep = runner->invoke([&] { repeated.push_back(Time::frameCount()); }, 0.2f, 0.2f);
    const InvokeId cancelled = runner->invoke([&] { once.push_back(-1); }, 0.1f);
    runner->cancelInvoke(cancelled);
    for (int i = 0; i < 6; ++i) frame(0.1f);
    runner->cancelInvoke(rep);
    frame(0.1f);
    EXPECT_EQ(once, std::vector<std::int64_t>{1});
    EXPECT_EQ(repeated, (std::vector<std::int64_t>{2, 4, 6}));
    // Dropped with their component.
    runner->invoke([&] { once.push_back(99); }, 0.0f);
    SceneObject::destroy(object);
    frame(0.1f);
    frame(0.1f);
    EXPECT_EQ(once, std::vector<std::int64_t>{1});
}

TEST_F(Routines, ClockScalesAndCounts) {
    Time::setTimeScale(0.5f);
    frame(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    Time::setTimeScale(0.0f);
    // With the scale at 0 the scaled clock stands still at 0.05 s, while the unscaled one takes
    // the full 5 s without a cap: 0.1 + 5.0 = 5.1. The frame is still counted.
    frame(5.0f);
    EXPECT_FLOAT_EQ(Time::time(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 5.1f);
    Time::setTimeScale(1.0f);
    frame(5.0f);  // a stall is capped
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maxDeltaTime);
    EXPECT_EQ(Time::frameCount(), 3);
}

// A routine stopped while it waits for an inner routine ends the inner one with it, however it stops.
TEST_F(Routines, AnOuterRoutineEndsTheInnerOneItWaitsFor) {
    // The counter is static and outlives each Runner, so it is cleared before counting.
    Runner::innerEnded = 0;
    const RoutineId stopped = runner->startRoutine(runner->awaitingForever());
    frame();
    runner->stopRoutine(stopped);
    EXPECT_EQ(Runner::innerEnded, 1) << "stopRoutine";

    runner->startRoutine(runner->awaitingForever());
    frame();
    object->setActive(false);
    EXPECT_EQ(Runner::innerEnded, 2) << "deactivation";

    object->setActive(true);
    runner->startRoutine(runner->awaitingForever());
    frame();
    EXPECT_EQ(Runner::innerEnded, 2);
    SceneObject::destroy(object);
    frame();
    EXPECT_EQ(Runner::innerEnded, 3) << "the owner destroyed";
}
