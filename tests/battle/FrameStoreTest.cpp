// The frame messages (1004, 1011, 1012, 1005) filling the input-frame store and its lost-frame list.
#include "OnlineFixture.h"

#include <numeric>

using FrameStore = OnlineFixture;

namespace {
std::vector<int> range(int from, int to) {
    std::vector<int> v(static_cast<std::size_t>(to - from));
    std::iota(v.begin(), v.end(), from);
    return v;
}
} // namespace

TEST_F(FrameStore, GapsLateFramesAndResendsKeepTheListAndTheCounters) {
    bpi().ProcessFrameData(Frames(0, 1));
    bpi().ProcessFrameData2(Run(1, 2));
    ASSERT_EQ(bpi().recvFrameNum, 3);
    // Frames 5 and 6 while 3 is expected: 3 and 4 are lost.
    bpi().ProcessFrameData(Frames(5, 6, 9));
    EXPECT_EQ(bpi().List_LostFrameNum, (std::vector<int>{3, 4}));
    EXPECT_EQ(bpi().lostPackageCount, 2);
    EXPECT_EQ(bpi().recvFrameNum, 7);
    // 3 and 4 afterwards: stored, off the list, recvFrameNum stays.
    bpi().ProcessFrameData(Frames(3, 4, 5));
    EXPECT_TRUE(bpi().List_LostFrameNum.empty());
    EXPECT_EQ(bpi().recvFrameNum, 7);
    ASSERT_NE(bpi().GetFrameData(4), nullptr);
    EXPECT_EQ(*bpi().GetFrameData(4), (std::vector<int>{5, 5}));
    // A resend of a stored frame: the first copy stays.
    bpi().ProcessResendFrameData(Resend({4}, 77));
    EXPECT_EQ(*bpi().GetFrameData(4), (std::vector<int>{5, 5}));
    // 1011 numbers its two frames from the first.
    bpi().ProcessFrameData2(Run(10, 2, 3));
    EXPECT_NE(bpi().GetFrameData(10), nullptr);
    EXPECT_NE(bpi().GetFrameData(11), nullptr);
    EXPECT_EQ(bpi().List_LostFrameNum, (std::vector<int>{7, 8, 9}));
    bpi().ProcessResendFrameData(Resend({8, 7}));
    EXPECT_EQ(bpi().List_LostFrameNum, (std::vector<int>{9}));
    EXPECT_EQ(bpi().recvFrameNum, 12);
    EXPECT_EQ(bpi().lostPackageCount, 5);
    // The reset keeps the lost count.
    bpi().ResetFrameData();
    EXPECT_TRUE(bpi().Dic_Frame_Data.empty());
    EXPECT_TRUE(bpi().List_LostFrameNum.empty());
    EXPECT_EQ(bpi().recvFrameNum, 0);
    EXPECT_EQ(bpi().lostPackageCount, 5);
}

TEST_F(FrameStore, FrameFarAheadKeepsTheListBoundedAndRefillsItAsFramesArrive) {
    // A rejoining player's first frame, or a number far ahead: the list holds at most its cap, the
    // rest are listed as the first ones arrive.
    const int far = 1 << 29;
    bpi().ProcessFrameData(Frames(far, far + 1));
    EXPECT_EQ(bpi().List_LostFrameNum.size(), BattlePlayersInfo::maxLostFrameList);
    EXPECT_EQ(bpi().List_LostFrameNum.front(), 0);
    EXPECT_EQ(bpi().recvFrameNum, far + 2);
    EXPECT_EQ(bpi().lostPackageCount, far);
    EXPECT_EQ(bpi().LostFrameWindow(200), range(0, 200));
    // The first 200 come back: the list moves on to the next numbers, still at its cap.
    std::vector<std::int32_t> first(200);
    std::iota(first.begin(), first.end(), 0);
    bpi().ProcessResendFrameData(Resend(first));
    EXPECT_EQ(bpi().List_LostFrameNum.size(), BattlePlayersInfo::maxLostFrameList);
    EXPECT_EQ(bpi().LostFrameWindow(500), range(200, 400));
    EXPECT_EQ(bpi().List_LostFrameNum.back(), static_cast<int>(BattlePlayersInfo::maxLostFrameList) + 199);
}

TEST_F(FrameStore, RejoinAfterALongBattleFetchesEveryFrameInWindowsAndStopsWhenComplete) {
    const int n = 4500;  // more than the list's cap
    bpi().ProcessFrameData(Frames(n, n + 1));
    int requests = 0;
    while (!bpi().List_LostFrameNum.empty() && requests < 100) {
        const std::vector<int> window = bpi().LostFrameWindow(200);
        ASSERT_LE(window.size(), 200u);
        bpi().ProcessResendFrameData(Resend(std::vector<std::int32_t>(window.begin(), window.end())));
        ++requests;
    }
    EXPECT_EQ(requests, (n + 199) / 200);
    for (int f = 0; f < n + 2; ++f) ASSERT_NE(bpi().GetFrameData(f), nullptr) << f;
}

TEST_F(FrameStore, ShortOrOversizedBodiesAreDroppedWithALogLine) {
    bpi().ProcessFrameData(Frames(0, 1));
    const Bytes good = Frames(2, 3);
    struct Case {
        const char* name;
        void (BattlePlayersInfo::*handler)(const Bytes&);
        Bytes body;
    };
    const std::vector<Case> cases = {
        {"frameData", &BattlePlayersInfo::ProcessFrameData, Bytes(good.begin(), good.end() - 1)},
        {"frameData2", &BattlePlayersInfo::ProcessFrameData2, Bytes{1, 0, 0}},
        {"frameData3", &BattlePlayersInfo::ProcessFrameData3, Run(2, 2)},  // two frames where three are due
        {"resendFrameData", &BattlePlayersInfo::ProcessResendFrameData, Bytes{0xff, 0xff, 0xff, 0x7f}},
    };
    for (const Case& c : cases) {
        platform::LogCapture lines(true);
        (bpi().*c.handler)(c.body);
        EXPECT_TRUE(lines.contains(std::string(c.name) + " dropped")) << c.name;
    }
    EXPECT_EQ(bpi().recvFrameNum, 2);
    EXPECT_TRUE(bpi().List_LostFrameNum.empty());
    EXPECT_EQ(bpi().Dic_Frame_Data.size(), 2u);
}
