/*
 * Drives the battle loop by hand through `StepRenderedFrame` and counts the logic frames a probe
 * sees. Rendered time is banked and paid out in fixed steps; an input frame is followed by two
 * empty ones, with `frameNum` counting input frames only. The groups differ in where input comes
 * from and how time is limited: offline takes `offLineInput` and records it, replay and online
 * read the frame store, and game over runs a limited number of slow steps.
 */
#include "BattleFixture.h"

namespace {

// The tests hand in time as multiples of this value, so they hold for whatever length the timer
// uses.
constexpr float step = MyTimer::fixedDeltaTime;

// How many fixed steps the loop takes out of `t` seconds, with the loop's own float arithmetic.
int stepsIn(float t) {
    // Subtracts step by step instead of dividing, because rounding can make the two differ by one.
    // That is also why the two-second test below asks for at least 119 steps and not for an exact
    // number.
    int n = 0;
    while (t >= step) {
        t -= step;
        ++n;
    }
    return n;
}

using OfflineLoop = BattleFixture;

// The loop of a replay or of an online battle: the match state's `Flag` is set before each test.
template <bool BattlePlayersInfo::*Flag>
class LoopOf : public BattleFixture {
protected:
    // The flag is set after the base set-up so that the base cannot overwrite it. Tests that call
    // `SetUp` again in a loop get the flag again as well.
    void SetUp() override {
        BattleFixture::SetUp();
        bpi().*Flag = true;
    }
};

// Code 2 is pending, yet frame 0 runs and records 0, and the pending code is dropped rather than
// kept for frame 1. A replay would otherwise differ from the battle it recorded. `addFrame` is
// then 2, the empty frames still due.
TEST_F(OfflineLoop, FrameZeroRunsTheNoInputItIsRecordedAs) {
    Probe* p = addProbe();
    bm->offLineInput = 2;  // press A on the very first step (modes whose codes flow before the start)
    bm->StepRenderedFrame(step);
    EXPECT_TRUE(recorder.pressA.empty());  // what runs is what the replay will run
    ASSERT_NE(bpi().GetFrameData(0), nullptr);
    EXPECT_EQ(*bpi().GetFrameData(0), std::vector<int>{0});
    EXPECT_EQ(bm->frameNum, 1);
    EXPECT_EQ(bm->addFrame, 2);
    EXPECT_EQ(bm->offLineInput, 0);
    EXPECT_EQ(p->steps, 1);
}

// After frame 0 two empty frames are due, so in each round of three steps the code set beforehand
// runs on the third. That makes 1 + 3 * 3 = 10 steps and records 102, 202 and 302.
TEST_F(OfflineLoop, EachInputFrameIsFollowedByTwoEmptyFramesAndRecorded) {
    Probe* p = addProbe();
    bm->StepRenderedFrame(step);  // frame 0
    for (int k = 1; k <= 3; ++k) {
        bm->offLineInput = static_cast<std::uint16_t>(2 + 100 * k);  // gathered during the empty frames
        for (int i = 0; i < 3; ++i) bm->StepRenderedFrame(step);
    }
    EXPECT_EQ(p->steps, 10);
    EXPECT_EQ(bm->frameNum, 4);
    for (int k = 1; k <= 3; ++k) {
        ASSERT_NE(bpi().GetFrameData(k), nullptr);
        EXPECT_EQ(*bpi().GetFrameData(k), std::vector<int>{2 + 100 * k});
    }
    EXPECT_EQ(recorder.pressA, (std::vector<int>{0, 0, 0}));
}

// Offline play has no limit on a long rendered frame, unlike a replay, which counts half a second
// at most.
TEST_F(OfflineLoop, LongRenderedFrameRunsAllItsTime) {
    Probe* p = addProbe();
    bm->StepRenderedFrame(2.0f);
    EXPECT_EQ(p->steps, stepsIn(2.0f));
    EXPECT_GE(p->steps, 119);
}

TEST_F(OfflineLoop, CreationEndsTheRenderedFrameAndItsTimeCarries) {
    Probe* p = addProbe();
    // Sets the flag once, during the second step, as an object creation in the middle of a frame
    // would.
    p->onStep = [this](Probe& self) {
        if (self.steps == 2) bm->isCreateNeedNextUpdate = true;
    };
    // The extra half step keeps float rounding from losing the tenth step. Two steps run now and
    // about 8.5 stay banked, so the call with 0 seconds runs eight more.
    bm->StepRenderedFrame(10.0f * step + step / 2.0f);
    EXPECT_EQ(p->steps, 2);
    EXPECT_FALSE(bm->realTime < 8.0f * step);  // the rest waits for the next rendered frame
    bm->StepRenderedFrame(0.0f);
    EXPECT_EQ(p->steps, 10);
}

// Time passing during a pause is dropped, not banked: after a paused second, one step of time
// still runs just one step.
TEST_F(OfflineLoop, PausedLoopCountsNoTime) {
    Probe* p = addProbe();
    bm->isPaused = true;
    bm->StepRenderedFrame(1.0f);
    EXPECT_EQ(p->steps, 0);
    EXPECT_EQ(bm->realTime, 0.0f);
    bm->isPaused = false;
    bm->StepRenderedFrame(step);
    EXPECT_EQ(p->steps, 1);
}

using ReplayLoop = LoopOf<&BattlePlayersInfo::isReplay>;

// Speed 0 is the pause. At speed 8 a single fixed step uses three input frames: 3 + 3 + 2 logic
// frames.
TEST_F(ReplayLoop, SpeedSetsLogicFramesPerFixedStep) {
    struct Case { int speed; int expected; };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{4, 4}, Case{8, 8}}) {
        SetUp();
        storeFrames(0, 100);
        Probe* p = addProbe();
        bm->ReplayFastForward = c.speed;
        bm->StepRenderedFrame(step);
        EXPECT_EQ(p->steps, c.expected) << "speed " << c.speed;
    }
}

// With 1000 frames stored, only the time limit can end the run. `realTime` below one step shows
// that the excess 1.5 s is thrown away, not carried over.
TEST_F(ReplayLoop, LongRenderedFrameCountsHalfASecondOnly) {
    storeFrames(0, 1000);
    Probe* p = addProbe();
    bm->StepRenderedFrame(2.0f);
    EXPECT_EQ(p->steps, stepsIn(0.5f));
    EXPECT_LT(bm->realTime, step);
}

TEST_F(ReplayLoop, CreationStopsTheRenderedFrameAndTheNextOneGoesOn) {
    storeFrames(0, 100);
    Probe* p = addProbe();
    p->onStep = [this](Probe& self) {
        if (self.steps == 2) bm->isCreateNeedNextUpdate = true;
    };
    bm->StepRenderedFrame(5 * step + 0.001f);
    EXPECT_EQ(p->steps, 2);
    EXPECT_GE(bm->realTime, 2 * step);  // the time left stays for later
    bm->StepRenderedFrame(0.0f);
    EXPECT_FALSE(bm->isCreateNeedNextUpdate);
    EXPECT_GT(p->steps, 2);
}

TEST_F(ReplayLoop, EndedRecordingRunsNoFurtherFrame) {
    storeFrames(0, 2);
    Probe* p = addProbe();
    for (int i = 0; i < 20; ++i) bm->StepRenderedFrame(step);
    EXPECT_EQ(p->steps, 6);  // two input frames, each with its two empty frames
    EXPECT_EQ(bm->frameNum, 2);
}

using OnlineLoop = LoopOf<&BattlePlayersInfo::isBattleOnline>;

// The first online call throws away its whole second, even with frames in the store. After that
// the loop waits for a missing input frame, and the step lost while waiting is not made up: when
// frame 1 arrives, one step runs one logic frame.
TEST_F(OnlineLoop, FirstCallIsSkippedThenOneLogicFramePerFixedStep) {
    storeFrames(0, 10);
    Probe* p = addProbe();
    bm->StepRenderedFrame(1.0f);
    EXPECT_EQ(p->steps, 0);
    EXPECT_EQ(bm->onlineRealTime, 0.0f);
    // Frames arrive one by one, each before it is due.
    BattlePlayersInfo::Instance()->Dic_Frame_Data.clear();
    bpi().AddFrameData(0, {0});
    bm->StepRenderedFrame(step);
    EXPECT_EQ(p->steps, 1);
    bm->StepRenderedFrame(step);
    bm->StepRenderedFrame(step);
    EXPECT_EQ(p->steps, 3);
    bm->StepRenderedFrame(step);  // frame 1 has not come: nothing to run
    EXPECT_EQ(p->steps, 3);
    bpi().AddFrameData(1, {0});
    bm->StepRenderedFrame(step);
    EXPECT_EQ(p->steps, 4);
}

// While the next input frame is already stored, the loop keeps running inside one fixed step to
// catch up, up to 200 input frames. The 500 stored ones therefore take three steps: 200, 400, 500.
TEST_F(OnlineLoop, BacklogRunsAtMostTwoHundredInputFramesPerFixedStep) {
    // Gets past the skipped first call, so that the first step already counts.
    bm->isFirstUpdate = false;
    storeFrames(0, 500);
    Probe* p = addProbe();
    bm->StepRenderedFrame(step);
    EXPECT_EQ(bm->frameNum, 200);
    EXPECT_EQ(p->steps, 200 * 3);  // frame 200 is here, so the 200th frame's empty frames run too
    bm->StepRenderedFrame(step);
    EXPECT_EQ(bm->frameNum, 400);
    bm->StepRenderedFrame(step);
    EXPECT_EQ(bm->frameNum, 500);
}

TEST_F(OnlineLoop, LateFrameRunsWithTheEmptyFrameStillDue) {
    bm->isFirstUpdate = false;
    storeFrames(0, 1);
    Probe* p = addProbe();
    bm->StepRenderedFrame(step);  // frame 0
    bm->StepRenderedFrame(step);  // first empty frame
    EXPECT_EQ(p->steps, 2);
    bpi().AddFrameData(1, {0});
    bm->StepRenderedFrame(step);  // second empty frame and frame 1 in one step
    EXPECT_EQ(p->steps, 4);
    EXPECT_EQ(bm->frameNum, 2);
}

// With 50 frames stored, catching up would run far past the first logic frame; the flag has to
// break that inner run too.
TEST_F(OnlineLoop, CreationStopsTheLoopUntilTheNextRenderedFrame) {
    bm->isFirstUpdate = false;
    storeFrames(0, 50);
    Probe* p = addProbe();
    p->onStep = [this](Probe& self) {
        if (self.steps == 1) bm->isCreateNeedNextUpdate = true;
    };
    bm->StepRenderedFrame(10 * step);
    EXPECT_EQ(p->steps, 1);
    bm->StepRenderedFrame(0.0f);
    EXPECT_GT(p->steps, 1);
}

// All 95 frames run in one step, being fewer than 200. Checksums fall 30 frames apart starting at
// 1, so 91 is the last and 121 lies beyond the store.
TEST_F(OnlineLoop, ChecksumGoesAfterFramesOneThirtyOneSixtyOne) {
    bm->isFirstUpdate = false;
    storeFrames(0, 95);
    std::vector<int> reported;
    bm->onChecksumFrame = [&](int f, std::int32_t) { reported.push_back(f); };
    bm->StepRenderedFrame(step);
    std::vector<int> sent;
    for (const auto& [f, c] : net->synCodes) sent.push_back(f);
    EXPECT_EQ(sent, (std::vector<int>{1, 31, 61, 91}));
    EXPECT_EQ(reported, sent);
}

// Ten calls of 0.25 s make 2.5 s, hence two keep-alives and five requests. Each request takes at
// most 200 numbers from the front of the list, although 450 are missing.
TEST_F(OnlineLoop, KeepAliveEverySecondAndLostFramesEveryHalfSecond) {
    for (int f = 0; f < 450; ++f) bpi().List_LostFrameNum.push_back(f);
    for (int i = 0; i < 10; ++i) bm->StepRenderedFrame(0.25f);
    EXPECT_EQ(net->keepAlives, 2);
    ASSERT_EQ(net->lostRequests.size(), 5u);
    EXPECT_EQ(net->lostRequests[0].size(), 200u);
    EXPECT_EQ(net->lostRequests[0].front(), 0);
    EXPECT_TRUE(log.contains("lostFrameCount 450"));
}

using GameOverLoop = BattleFixture;

// Two steps of about 0.01667 s leave 0.00066 s of the 0.034 s, and each step lowers the count by
// one. `isSlow` must be off again when the call returns.
TEST_F(GameOverLoop, SlowFramesRunAtHalfStepAndKeepTheRemainder) {
    Probe* p = addProbe();
    bm->isGameOver = true;
    bm->StepRenderedFrame(0.034f);
    EXPECT_EQ(p->steps, 2);
    EXPECT_EQ(bm->GameOverSlowFrameCount, 118);
    EXPECT_NEAR(bm->realTime, 0.00066f, 1e-6f);
    for (float dt : p->stepTimes) EXPECT_EQ(dt, MyTimer::slowDeltaTime);
    EXPECT_FALSE(MyTimer::isSlow);
}

// Three slow steps would need about 0.05001 s, so 0.05 s gives two and the count goes from 1 to
// -1. A count that is used up may thus be negative, and the next call must treat it like 0.
TEST_F(GameOverLoop, AfterTheSlowFramesTheStoreIsEmptiedAndNothingSteps) {
    Probe* p = addProbe();
    storeFrames(0, 10);
    bm->isGameOver = true;
    bm->GameOverSlowFrameCount = 1;
    bm->StepRenderedFrame(0.05f);  // the count is not tested inside: it ends below 0
    EXPECT_EQ(p->steps, 2);
    EXPECT_EQ(bm->GameOverSlowFrameCount, -1);
    bm->StepRenderedFrame(0.05f);
    EXPECT_EQ(p->steps, 2);
    EXPECT_TRUE(bpi().Dic_Frame_Data.empty());
}

} // namespace
