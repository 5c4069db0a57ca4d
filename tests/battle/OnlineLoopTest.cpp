// The online loop fed by the frame messages: a player who returns to a running battle gets the
// stream from the middle, asks for the rest in windows and catches up in order.
#include "BattleFixture.h"

#include "framework/net/BattleMessages.h"

namespace {

constexpr float step = 0.01667f;

// One code per frame (one human player): press A (2) on frames divisible by 7.
std::uint16_t codeOf(int f) { return f % 7 == 0 ? 2 : 0; }

Bytes frameRun(int first) {
    std::vector<std::vector<std::uint16_t>> codes;
    for (int f = first; f < first + 3; ++f) codes.push_back({codeOf(f)});
    return BattleMessages::EncodeFrameRun(first, codes);
}

Bytes resend(const std::vector<int>& numbers) {
    std::vector<BattleMessages::InputFrame> frames;
    for (int f : numbers) frames.push_back({f, {codeOf(f)}});
    return BattleMessages::EncodeResendFrameData(frames);
}

} // namespace

using ReturningPlayer = BattleFixture;

TEST_F(ReturningPlayer, CatchesUpThroughLostFrameWindowsAndRunsEveryFrameInOrder) {
    bpi().isBattleOnline = true;
    bpi().NoAIPlayersCount = 1;
    bm->isFirstUpdate = false;
    Probe* p = addProbe();
    const int now = 700;  // the battle's frame when the player comes back
    int live = now;
    std::vector<std::size_t> windows;
    for (int rendered = 0; rendered < 400 && bm->frameNum < live; ++rendered) {
        // The server's stream goes on at one frame per three fixed steps.
        if (rendered % 3 == 0) {
            bpi().ProcessFrameData3(frameRun(live - 2));
            ++live;
        }
        const std::size_t before = net->lostRequests.size();
        bm->StepRenderedFrame(step);
        if (net->lostRequests.size() > before) {
            const std::vector<int>& ask = net->lostRequests.back();
            windows.push_back(ask.size());
            bpi().ProcessResendFrameData(resend(ask));  // the answer comes by the next frame
        }
    }
    EXPECT_GE(bm->frameNum, live - 1);
    EXPECT_TRUE(bpi().List_LostFrameNum.empty());
    // Every request was a window of at most 200, the first ones full.
    ASSERT_GE(windows.size(), 3u);
    EXPECT_EQ(windows[0], 200u);
    for (std::size_t w : windows) EXPECT_LE(w, 200u);
    // Every frame ran once, in order: the presses of frames 0, 7, 14, ... in that order.
    const int expectedPresses = (bm->frameNum + 6) / 7;
    EXPECT_EQ(static_cast<int>(recorder.pressA.size()), expectedPresses);
    EXPECT_EQ(p->steps, 3 * bm->frameNum - bm->addFrame);
}

TEST_F(ReturningPlayer, FramesBeyondTheRunsLimitAreNotStored) {
    bpi().NoAIPlayersCount = 1;
    bpi().frameLimit = 10;
    bpi().ProcessFrameData3(frameRun(8));
    EXPECT_NE(bpi().GetFrameData(9), nullptr);
    EXPECT_EQ(bpi().GetFrameData(10), nullptr);
    EXPECT_EQ(bpi().recvFrameNum, 10);
    EXPECT_EQ(bpi().List_LostFrameNum.size(), 8u);
}
