/*
 * Checks how a task adds up progress on the client and how the pending progress is packed into one
 * report for the server. UpdateProccess puts the sum in tmp_proccess, leaves the confirmed
 * proccess alone and raises needSend; SendTaskProccess then writes the tasks, challenge counts,
 * round and lock string as one byte message. Each test starts with a fresh TaskManager, because
 * both halves share its state.
 */
#include "framework/data/RecordsFixture.h"

#include "lobby/TaskManager.h"

#include <climits>

class TasksTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        TaskManager::ReleaseInstance();
    }
};

TEST_F(TasksTest, ProgressAddsUpToTheTargetThenCompletes) {
    struct Case { std::int32_t start, req, add, want; };
    // 8 + 2 reaches the target of 10, so the count gives way to Task::complete, while 5 + 3 stays
    // a plain 8. 100 + INT_MAX does not fit in 32 bits and must still complete.
    const Case cases[] = {{5, 10, 3, 8}, {8, 10, 2, Task::complete}, {0, 6000, 6500, Task::complete},
                          {100, 6000, INT_MAX, Task::complete}, {0, 20, 0, 0}};
    for (const Case& c : cases) {
        // Lowered for each case, so the check below proves that this very update raised it, even
        // when it adds 0.
        TaskManager::Instance()->needSend = false;
        Task t(TaskType::total, "", c.req, c.start);
        t.UpdateProccess(c.add);
        EXPECT_EQ(t.tmp_proccess, c.want) << c.start << "+" << c.add;
        EXPECT_EQ(t.proccess, c.start);  // the confirmed progress waits for the server
        EXPECT_FALSE(t.isComplete());
        EXPECT_TRUE(TaskManager::Instance()->needSend);
    }
    Task one(TaskType::playHero, "", 1, 0);
    one.UpdateProccess();
    EXPECT_EQ(one.tmp_proccess, Task::complete);
}

TEST_F(TasksTest, ProgressReportCarriesTasksChallengesRoundAndLockString) {
    TaskManager& tm = *TaskManager::Instance();
    // Setting the lock string alone is not enough to send a report.
    BattlePlayersInfo::Instance()->pve_hero_lock_string = "x";
    tm.SendTaskProccess();
    EXPECT_TRUE(sent.empty());  // nothing changed since the last report

    tm.tasks[TaskType::total] = Task(TaskType::total, "", 6000, 0);
    tm.tasks[TaskType::winGameMode] = Task(TaskType::winGameMode, "", 1, 0);
    tm.tasks[TaskType::playHero] = Task(TaskType::playHero, "", 1, 0);
    tm.tasks[TaskType::oneGame] = Task(TaskType::oneGame, "", 1, -1);
    tm.tasks[TaskType::total].UpdateProccess(258);
    tm.tasks[TaskType::winGameMode].UpdateProccess();
    tm.send_Challenge2 = 1;
    PlayerInfo::Instance()->pve_solo_limit_level = 7;
    BattlePlayersInfo::Instance()->pve_hero_lock_string = "1,0";
    tm.SendTaskProccess();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 10096);
    // Numbers take four bytes, low byte first: 258 = 2 + 1 x 256 gives 2, 1, 0, 0, and -1 gives
    // four 0xFF. The total task goes last although it was stored first, and the string follows its
    // length of 3.
    const std::vector<std::uint8_t> body = {
        0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 1, 0, 0,  // the four tasks in order
        0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,              // challenges to send
        7, 0, 0, 0,                                                              // endless-mode round
        3, 0, 0, 0, '1', ',', '0',                                               // lock string
    };
    EXPECT_EQ(sent[0].second, body);
    EXPECT_TRUE(tm.needSend);  // the battle clears it before its next evaluation
}
