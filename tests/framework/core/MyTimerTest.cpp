/*
 * Checks the game clock: its fixed steps, the slow-motion switch and the real-time countdowns. A
 * countdown function takes the remaining time by reference, subtracts one step per call and
 * answers true on the call that brings it to zero. The clock's state is static, so a test sets
 * isSlow or a frame time source before it counts, and the fixture's TearDown puts both back.
 */
#include "framework/core/MyTimer.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Leaves the clock as it found it: normal speed, no real-time source.
struct MyTimerTest : ::testing::Test {
    void TearDown() override {
        MyTimer::isSlow = false;
        MyTimer::UdpFeedBackTime = 0.0f;
        MyTimer::setRealFrameTimeSource({});
    }
};

struct CountdownCase {
    const char* what;
    float start;
    bool slow;
    std::vector<bool> answers;  // one per step
    float left;                 // the countdown after the last step
};

// With 0.02 the first step leaves 0.00333, the second goes below zero and is cut to 0 with a true
// answer, and the third finds 0 and answers false. Two slow steps take 0.01666 from 0.01667, so a
// third is needed for the last 0.00001.
const CountdownCase countdownCases[] = {
    {"0.02 reaches 0 on the second step", 0.02f, false, {false, true, false}, 0.0f},
    {"one step exactly", 0.01667f, false, {true, false}, 0.0f},
    {"zero is left alone", 0.0f, false, {false}, 0.0f},
    {"negative is left alone", -1.0f, false, {false}, -1.0f},
    {"two slow steps are not one step", 0.01667f, true, {false, false, true}, 0.0f},
    {"0.00833 is one slow step", 0.00833f, true, {true}, 0.0f},
    {"after one step", 0.02f, false, {false}, 0.02f - 0.01667f},
};

} // namespace

TEST_F(MyTimerTest, DeltaTimeFollowsSlowMotion) {
    EXPECT_EQ(MyTimer::deltaTime(), 0.01667f);
    MyTimer::isSlow = true;
    EXPECT_EQ(MyTimer::deltaTime(), 0.00833f);
    // Half of 0.01667 is 0.008335, not 0.00833.
    EXPECT_NE(MyTimer::deltaTime(), 0.01667f / 2.0f);  // the short step is its own constant
    MyTimer::isSlow = false;
    EXPECT_EQ(MyTimer::deltaTime(), 0.01667f);
    EXPECT_EQ(MyTimer::fixedDeltaTime, 0.01667f);
}

TEST_F(MyTimerTest, CountdownReportsOnceWhenItReachesZero) {
    for (const CountdownCase& c : countdownCases) {
        MyTimer::isSlow = c.slow;
        // A copy, because isTimeOver writes to its argument and the table is const.
        float t = c.start;
        std::vector<bool> got;
        for (std::size_t i = 0; i < c.answers.size(); ++i) got.push_back(MyTimer::isTimeOver(t));
        EXPECT_EQ(got, c.answers) << c.what;
        EXPECT_EQ(t, c.left) << c.what;
    }
}

// NaN fails every ordered comparison. The final t != t holds only for NaN; an EXPECT_EQ against
// NaN would fail even on an untouched value.
TEST_F(MyTimerTest, NotANumberCountdownIsLeftAlone) {
    float t = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(MyTimer::isTimeOver(t));
    EXPECT_FALSE(MyTimer::isUpdateTimeOver(t));
    EXPECT_TRUE(t != t);
}

TEST_F(MyTimerTest, RealTimeCountdownsStepByTheFrameTime) {
    float frame = 0.25f;
    // The lambda reads frame by reference, so a later assignment to frame changes the step. The
    // values 0.5 and 0.25 are exact in binary, which lets the results be compared with EXPECT_EQ.
    MyTimer::setRealFrameTimeSource([&] { return frame; });
    MyTimer::isSlow = true;  // real time ignores slow motion
    float a = 0.5f;
    float b = 0.5f;
    EXPECT_FALSE(MyTimer::isUpdateTimeOver(a));
    EXPECT_FALSE(MyTimer::isTimeOverUnScale(b));
    EXPECT_EQ(a, 0.25f);
    frame = 1.0f;
    EXPECT_TRUE(MyTimer::isUpdateTimeOver(a));
    EXPECT_TRUE(MyTimer::isTimeOverUnScale(b));
    EXPECT_EQ(a, 0.0f);

    MyTimer::setRealFrameTimeSource({});  // no source: time stands still
    float c = 0.5f;
    EXPECT_FALSE(MyTimer::isUpdateTimeOver(c));
    EXPECT_EQ(c, 0.5f);
}

TEST_F(MyTimerTest, UdpFeedBackRepeatsEveryHalfSecondOnceStarted) {
    MyTimer::setRealFrameTimeSource([] { return 0.2f; });
    // A time of 0 means not started: the check neither counts nor fires until a positive value is
    // put in.
    EXPECT_FALSE(MyTimer::CheckUdpFeedBack());  // not started
    EXPECT_EQ(MyTimer::UdpFeedBackTime, 0.0f);

    MyTimer::UdpFeedBackTime = 0.3f;
    std::vector<bool> got;
    for (int i = 0; i < 6; ++i) got.push_back(MyTimer::CheckUdpFeedBack());
    // 0.3 -> 0.1 -> fires (0.5) -> 0.3 -> 0.1 -> fires (0.5) -> 0.3
    EXPECT_EQ(got, (std::vector<bool>{false, true, false, false, true, false}));
}

TEST(MyTimer, ShowDeltaTimeWritesMinutesAndSeconds) {
    const struct {
        float dt;
        const char* want;
    } cases[] = {
        {125.7f, "02:05"}, {59.99f, "00:59"}, {0.0f, "00:00"},  {60.0f, "01:00"},
        {3599.9f, "59:59"}, {6000.0f, "100:00"}, {600.0f, "10:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(MyTimer::ShowDeltaTime(c.dt), c.want) << c.dt;
}
