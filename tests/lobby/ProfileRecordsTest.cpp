// The profile record's averages and polygon axes, and the day's tasks: the draw from the server's
// date, a repeated date, and the server's confirmations with their pass experience.
#include "framework/data/RecordsFixture.h"

#include "framework/data/PlayerHeroInfo.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/ShowPlayerInfo.h"
#include "lobby/TaskManager.h"
#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <set>

TEST(ShowPlayerInfoAverages, GamesAveragesAndPolygonAxes) {
    ShowPlayerInfo s;
    s.win = s.lose = s.draw = 0;
    s.kill = 7;
    s.dps = 10001;
    s.assi = 0;
    EXPECT_EQ(s.playGameCount(), 0);
    // With no games the divisor is 1 while playGameCount stays 0, which avoids a division by zero
    // and leaves the averages equal to the totals.
    EXPECT_EQ(s.GetAllGameCount(), 1);
    EXPECT_EQ(s.GetWinningPercent(), 0.0f);
    EXPECT_EQ(s.GetAverageKill(), 7.0f);  // no games: the totals
    s.win = 1;
    s.lose = 2;
    // One win in three games is 33.33 percent, kept to one decimal as 33.3; likewise 7 kills over
    // 3 games give 2.3.
    EXPECT_EQ(s.GetWinningPercent(), 33.3f);
    EXPECT_EQ(s.GetAverageKill(), 2.3f);
    // 10001 over 3 games is 3333.67; the fraction is dropped, not rounded up.
    EXPECT_EQ(s.GetAverageDPS(), 3333);

    struct Axis {
        int dps, assi;
        float fifth;
    };
    // The fifth axis adds a share for dps and one for assi: 3000 alone gives 0.3 and 2 alone gives
    // 0.7, so half of each gives 0.15 + 0.35 = 0.5. The last case shows that huge values stop at
    // 1.
    for (const Axis& a : {Axis{3000, 0, 0.3f}, Axis{0, 2, 0.7f}, Axis{1500, 1, 0.5f}, Axis{90000, 90, 1.0f}}) {
        s.dps = a.dps;
        s.assi = a.assi;
        EXPECT_FLOAT_EQ(s.GetPolygonValues(false)[4], a.fifth) << a.dps << " " << a.assi;
    }
    PlayerHeroInfo phi;
    phi.kill = 5;
    phi.assi = 2;
    phi.combo = 10;
    s.name = "甲";
    EXPECT_EQ(s.InputPolygonValues(phi), 50);
    // The values are replaced, not added: kill goes from 7 to 5, and dps from the 90000 of the
    // last case to 0.
    EXPECT_EQ(s.kill, 5);
    EXPECT_EQ(s.dps, 0);
    EXPECT_EQ(s.win, 1);  // the game counts and the name stay
    EXPECT_EQ(s.name, "甲");
}

class DailyTasksTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // The manager is a shared instance, so it is dropped to keep one test's date and tasks out
        // of the next.
        TaskManager::ReleaseInstance();
    }
    // Asks for the instance on every call, because a reference kept across ReleaseInstance would
    // point to a destroyed object.
    static TaskManager& tm() { return *TaskManager::Instance(); }
};

TEST_F(DailyTasksTest, TheDateDrawsTheSameTasksEverywhereAndOnlyAllowedModes) {
    const std::set<GameMode> allowed = {GameMode::Ball, GameMode::Wagon, GameMode::Solo, GameMode::PVE_1, GameMode::Duo,
                                        GameMode::Solo_Wheel, GameMode::Moba, GameMode::PVE_Solo_Limit,
                                        GameMode::Solo_Wheel_Random};
    std::set<GameMode> seen;
    // The date is a plain number, year, month and day in its digits; this runs through the first
    // thirty days of January 2026.
    for (std::int32_t d = 20260101; d < 20260131; ++d) {
        tm().SetDateInitTask(d, 0, 0, 0, 0);
        const GameMode mode = tm().winGameMode;
        // The draws are copied out before the release below, since the second draw lands in a new
        // record.
        const UnitName hero = tm().playHero;
        const TaskType_OneGame one = tm().t_oneGame;
        const TaskType_Total total = tm().t_total;
        EXPECT_TRUE(allowed.contains(mode)) << d;
        seen.insert(mode);
        // Another client (a fresh record) on the same date draws the same four.
        TaskManager::ReleaseInstance();
        tm().SetDateInitTask(d, 0, 0, 0, 0);
        EXPECT_EQ(tm().winGameMode, mode);
        EXPECT_EQ(tm().playHero, hero);
        EXPECT_EQ(tm().t_oneGame, one);
        EXPECT_EQ(tm().t_total, total);
        const std::int32_t targets[] = {6000, 20, 10, 20};
        // The target belongs to the kind of total task drawn and is picked by its enum value: kind
        // 0 needs 6000, kind 1 needs 20.
        EXPECT_EQ(tm().tasks[TaskType::total].req, targets[static_cast<int>(total)]);
    }
    // A draw that ignored the date would pass the checks in the loop; over thirty days more than
    // three different modes must turn up.
    EXPECT_GT(seen.size(), 3u);

    // The draws follow the generator: a date whose first draws are excluded modes keeps drawing, and
    // the hero comes after all of them.
    for (std::int32_t d = 1; d < 400; ++d) {
        // Replays the draw by hand: seed with the date, draw modes until one is allowed, then draw
        // the hero. The small numbers serve only as seeds, not as real dates.
        platform::Random::initState(d);
        int excluded = 0;
        while (!allowed.contains(static_cast<GameMode>(platform::Random::range(0, 26)))) ++excluded;
        // Seeds with fewer than two excluded draws are passed over, as they would not show that
        // drawing goes on after a second miss.
        if (excluded < 2) continue;
        // Has to be taken before SetDateInitTask, which would otherwise move the generator on.
        const auto hero = static_cast<UnitName>(platform::Random::range(0, 15));
        TaskManager::ReleaseInstance();
        tm().SetDateInitTask(d, 0, 0, 0, 0);
        EXPECT_EQ(tm().playHero, hero) << d;
        return;
    }
    ADD_FAILURE() << "no seed with two excluded draws";
}

TEST_F(DailyTasksTest, ARepeatedDateKeepsTheTasksAndANewDateReplacesThem) {
    // After the date come the four progress values, with the total task last; -1 means done, so
    // here only the hero task is complete.
    tm().SetDateInitTask(20260301, 0, -1, 0, 5);
    tm().tasks[TaskType::total].tmp_proccess = 9;
    // Had this call been applied, all four tasks would read -1 and the completed count would be 4
    // instead of 1.
    tm().SetDateInitTask(20260301, -1, -1, -1, -1);
    ASSERT_EQ(tm().tasks.size(), 4u);
    EXPECT_EQ(tm().tasks[TaskType::winGameMode].proccess, 0);
    EXPECT_EQ(tm().tasks[TaskType::playHero].proccess, -1);
    EXPECT_EQ(tm().tasks[TaskType::total].tmp_proccess, 9);
    EXPECT_EQ(tm().GetCompletedTaskCount(), 1);
    tm().SetDateInitTask(20260302, 1, 2, 3, 4);
    ASSERT_EQ(tm().tasks.size(), 4u);
    EXPECT_EQ(tm().tasks[TaskType::total].proccess, 4);
    // On a new date the temporary value starts from the server's 4, and the 9 of the day before is
    // gone.
    EXPECT_EQ(tm().tasks[TaskType::total].tmp_proccess, 4);
    EXPECT_EQ(tm().date, 20260302);
}

TEST_F(DailyTasksTest, ServerConfirmationsGivePassExperienceOnceAndTheFourthMore) {
    PlayerInfo& me = *PlayerInfo::Instance();
    me.passExp = 0;
    me.passlv = 0;
    tm().SetDateInitTask(20260301, 0, 0, 0, 0);
    // Packs a reply as the server would send it: the four task values first, in the order used by
    // SetDateInitTask, then five more, the first of which ends up in Challenge1.
    const auto reply = [](std::vector<std::int32_t> v) {
        ByteStreamBuff b;
        for (std::int32_t x : v) b.Write_Int(x);
        return b.ToArray();
    };
    tm().ReadTaskProgress(reply({-1, 0, 0, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(tm().completeCountFromServer, 1);
    EXPECT_EQ(me.passExp, 100);
    EXPECT_EQ(tm().tasks[TaskType::total].proccess, 3);
    tm().ReadTaskProgress(reply({-1, -1, 0, 3, 0, 0, 0, 0, 0}));  // the first again: nothing more for it
    EXPECT_EQ(tm().completeCountFromServer, 1);
    // Only the second task is newly done, so 100 is added to the 100 from before.
    EXPECT_EQ(me.passExp, 200);
    tm().ReadTaskProgress(reply({-1, -1, -1, -1, 1, 0, 0, 0, 2}));
    EXPECT_EQ(tm().completeCountFromServer, 3);  // two tasks and all four
    // Two more tasks at 100 each and another 100 for completing all four take 200 to 500.
    EXPECT_EQ(me.passExp, 500);
    EXPECT_EQ(tm().GetCompletedTaskCount(), Task::complete);
    // Read after the first reply with finished challenges, so anything that reply paid is already
    // included.
    const int coins = me.coin;
    EXPECT_EQ(tm().Challenge1, 1);
    tm().ReadTaskProgress(reply({-1, -1, -1, -1, 1, 0, 0, 0, 2}));
    EXPECT_EQ(me.coin, coins);  // challenges already done give nothing again
    // The count covers the latest reply alone and falls back to 0 when nothing in it is new.
    EXPECT_EQ(tm().completeCountFromServer, 0);

    // A cut reply changes nothing.
    platform::LogCapture capture;
    // Three bytes cannot hold even one of the integers, so the reply is refused before any task is
    // touched.
    tm().ReadTaskProgress({1, 2, 3});
    EXPECT_TRUE(capture.contains("task progress refused"));
    tm().ReadTaskInfo({1, 2, 3});
    EXPECT_TRUE(capture.contains("task list refused"));
    EXPECT_EQ(tm().date, 20260301);
}
