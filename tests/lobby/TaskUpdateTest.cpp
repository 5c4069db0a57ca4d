// The daily tasks after a battle: what a victory, the hero played and the battle's numbers move, and
// that the progress goes to the lobby only when something moved.
#include "battle/BattlePlayersInfo.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "lobby/TaskManager.h"
#include "support/GameFixture.h"
#include "support/PreferencesFolder.h"

#include <gtest/gtest.h>

// Puts four fresh tasks into the shared TaskManager and counts the progress messages it sends, so
// a test can check both the stored progress and whether the lobby was told.
class TaskUpdateTest : public GameTest {
protected:
    void SetUp() override {
        sends = 0;
        // The comparison adds 1 for the progress message and 0 for other ids, so other lobby
        // traffic leaves the count alone. The lambda holds `this`, so TearDown must replace it
        // before the fixture is gone.
        SetLobbySender([this](int id, const std::vector<std::uint8_t>&) { sends += id == updateTaskProccessId; });
        TaskManager& tm = *TaskManager::Instance();
        tm.tasks = {{TaskType::winGameMode, Task(TaskType::winGameMode, "win", 1, 0)},
                    {TaskType::playHero, Task(TaskType::playHero, "hero", 1, 0)},
                    {TaskType::oneGame, Task(TaskType::oneGame, "one", 1, 0)},
                    {TaskType::total, Task(TaskType::total, "total", 20, 0)}};
        tm.winGameMode = GameMode::Solo;
        tm.playHero = UnitName::Monk;
        tm.t_oneGame = TaskType_OneGame::kill5;
        tm.t_total = TaskType_Total::kill20;
    }
    void TearDown() override {
        SetLobbySender({});
        GameTest::TearDown();
    }
    static TaskManager& tm() { return *TaskManager::Instance(); }
    PreferencesFolder prefs;
    int sends = 0;
};

TEST_F(TaskUpdateTest, AVictoryMovesTheModeTaskAndADefeatStillCountsThePerBattleAndTotalTasks) {
    struct Case {
        bool victory;
        UnitName hero;
        int kills;
        bool modeDone, heroDone, oneDone;
        std::int32_t total;
    };
    const Case cases[] = {
        {true, UnitName::Monk, 6, true, true, true, 6},
        {false, UnitName::Monk, 6, false, true, true, 6},
        {false, UnitName::Hulk, 2, false, false, false, 2},
    };
    for (const Case& c : cases) {
        // Each row needs unmoved tasks and a zero count. Without this call the totals would add up
        // across rows, giving 12 instead of 6 in the second.
        SetUp();
        tm().UpdateTask({.victory = c.victory, .mode = GameMode::Solo, .hero = c.hero, .kills = c.kills});
        EXPECT_EQ(tm().tasks[TaskType::winGameMode].tmp_proccess == Task::complete, c.modeDone) << c.victory;
        EXPECT_EQ(tm().tasks[TaskType::playHero].tmp_proccess == Task::complete, c.heroDone) << toString(c.hero);
        EXPECT_EQ(tm().tasks[TaskType::oneGame].tmp_proccess == Task::complete, c.oneDone) << c.kills;
        EXPECT_EQ(tm().tasks[TaskType::total].tmp_proccess, c.total);
        // One battle gives one message however many tasks moved. The third row completes nothing
        // but still sends, because the total went from 0 to 2.
        EXPECT_EQ(sends, 1);
    }
}

TEST_F(TaskUpdateTest, APveVictoryFlagsItsFirstChallengeOnceAndTheEndlessChallengeKeepsItsBestRound) {
    // With no tasks left, only the challenge flag or the best round can cause a message.
    tm().tasks.clear();
    tm().Challenge3 = 0;
    tm().send_Challenge3 = 0;
    tm().UpdateTask({.victory = true, .mode = GameMode::PVE_3});
    EXPECT_EQ(tm().send_Challenge3, 1);
    EXPECT_EQ(sends, 1);
    // Marks the challenge as already won, so the same victory must now change nothing.
    tm().Challenge3 = 1;
    tm().send_Challenge3 = 0;
    tm().UpdateTask({.victory = true, .mode = GameMode::PVE_3});
    EXPECT_EQ(tm().send_Challenge3, 0) << "already won once";
    EXPECT_EQ(sends, 1) << "nothing moved, nothing sent";

    PlayerInfo::Instance()->pve_solo_limit_level = 7;
    // Round 5 is below the stored 7, so the record stays and nothing is sent; round 9 below raises
    // it and brings the count to 2.
    tm().UpdateTask({.mode = GameMode::PVE_Solo_Limit, .round = 5});
    EXPECT_EQ(PlayerInfo::Instance()->pve_solo_limit_level, 7);
    tm().UpdateTask({.mode = GameMode::PVE_Solo_Limit, .round = 9});
    EXPECT_EQ(PlayerInfo::Instance()->pve_solo_limit_level, 9);
    EXPECT_EQ(sends, 2);
}
