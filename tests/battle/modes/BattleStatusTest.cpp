// The status displays: the time bar's clock, the ping icon's thresholds, the rebirth panel by mode.
#include "battle/BattleFixture.h"
#include "battle/modes/BattleStatus.h"

#include <gtest/gtest.h>

// The hour field appears from 3600 s on. For example, 3723 is 3600 + 2 * 60 + 3 and gives
// 01:02:03, while 3599 still has two fields.
TEST(BattleStatus, TheTimeBarWritesMinutesAndSecondsAndHoursFromAnHourOn) {
    struct Case {
        int seconds;
        const char* text;
    };
    const Case cases[] = {{0, "00:00"}, {65, "01:05"}, {307, "05:07"}, {3599, "59:59"}, {3600, "01:00:00"}, {3723, "01:02:03"}};
    for (const Case& c : cases) EXPECT_EQ(battlestatus::ConvertSecondsToTimeString(c.seconds), c.text) << c.seconds;
}

// Both limits belong to the worse colour: 99 is green and 100 yellow, 149 is yellow and 150 red. A
// negative ping counts as green.
TEST(BattleStatus, ThePingIconTurnsYellowAtOneHundredAndRedAtOneHundredFifty) {
    struct Case {
        int ms;
        const char* sprite;
    };
    const Case cases[] = {{15, "ping_green"}, {99, "ping_green"}, {100, "ping_yellow"}, {149, "ping_yellow"}, {150, "ping_red"}, {-1, "ping_green"}};
    for (const Case& c : cases) EXPECT_EQ(battlestatus::PingIconOf(c.ms).sprite, c.sprite) << c.ms;
    // The colour is given as fractions of 255: 235 / 255 is 0.92156863 and 4 / 255 is 0.015686275.
    EXPECT_EQ(battlestatus::PingIconOf(120), (PingIcon{"ping_yellow", 1.0f, 0.92156863f, 0.015686275f, 1.0f}));
}

TEST(BattleStatus, TheRebirthPanelFollowsTheMode) {
    // The text says that the hero returns in 3 seconds: the 2.3 s left are rounded up.
    const std::string back3 = "英雄在3秒后回到战场。";
    struct Case {
        GameMode mode;
        float dieTime, reborn;
        RebirthDisplay shown;
    };
    // In Moba and BasicTutor the countdown shows even with reborn at 0. Solo shows no panel then,
    // and Duo shows a text about waiting for the teammate to finish. A dieTime of 0 hides the
    // panel.
    const Case cases[] = {
        {GameMode::Moba, 2.3f, 0.0f, {true, back3, std::nullopt}},
        {GameMode::Moba, 0.0f, 0.0f, {false, "", std::nullopt}},
        {GameMode::Solo, 2.3f, 0.0f, {false, "", std::nullopt}},  // no rebirth left: no panel
        {GameMode::Solo, 2.3f, 1.0f, {true, back3, true}},
        {GameMode::Duo, 2.3f, 0.0f, {true, "等待队友完成比赛。", false}},
        {GameMode::PVE_2, 2.3f, 1.0f, {true, back3, true}},
        {GameMode::BasicTutor, 2.3f, 0.0f, {true, back3, std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(battlestatus::ShowDieTime(c.mode, c.dieTime, c.reborn), c.shown) << enumName(c.mode) << " " << c.dieTime;
}

class BattleStatusBar : public BattleFixture {};

// Both clocks cut off the fraction, unlike the rebirth countdown: 65.9 s reads 01:05 and 42.7 s
// reads 42. The round time is written as plain seconds.
TEST_F(BattleStatusBar, TheLaneModeShowsItsRunningTimeAndTheOthersTheRoundTimeLeft) {
    bm->gameTime = 65.9f;
    bm->battleCDTime = 42.7f;
    bm->LeftScore = 2;
    bm->RightScore = 11;
    bpi().gameMode = GameMode::Moba;
    EXPECT_EQ(battlestatus::ShowTime(*bm), "01:05");
    bpi().gameMode = GameMode::Solo;
    EXPECT_EQ(battlestatus::ShowTime(*bm), "42");
    EXPECT_EQ(battlestatus::GetLeftScore(*bm), "2");
    EXPECT_EQ(battlestatus::GetRightScore(*bm), "11");
}

TEST_F(BattleStatusBar, OfflineThePingReadsFifteenMillisecondsAndTheLostPacketsAreCounted) {
    bpi().isBattleOnline = false;
    bpi().lostPackageCount = 4;
    const StatusDisplay shown = battlestatus::Compute(*bm, 0.1f);
    // The two texts read "15 milliseconds" and "lost packets 4"; the icon and the frame rate stay
    // unset in this call.
    EXPECT_EQ(shown.pingText, std::optional<std::string>("15毫秒"));
    EXPECT_EQ(shown.lossPackage, "丢包4");
    EXPECT_FALSE(shown.pingIcon);
    EXPECT_FALSE(shown.frameRate);
}
