#pragma once
// The player's four daily tasks and the five PvE challenge flags, as the end of a battle moves them
// and reports them to the lobby (message 10096).
#include "battle/modes/BattleEnd.h"
#include "framework/rules/GameMode.h"
#include "framework/core/Singleton.h"
#include "framework/core/UnitName.h"
#include "framework/net/Frame.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

enum class TaskType : int { winGameMode = 1, playHero = 2, oneGame = 3, total = 4 };
enum class TaskType_OneGame : int { threeStar = 0, combo20 = 1, dps2000 = 2, kill5 = 3, ultimate3 = 4, skill5 = 5, count = 6 };
enum class TaskType_Total : int { dps6000 = 0, kill20 = 1, ultimate10 = 2, skill20 = 3, count = 4 };

inline constexpr int updateTaskProccessId = 10096;

class Task {
public:
    static constexpr std::int32_t complete = -1;  // the progress of a completed task

    Task() = default;
    Task(TaskType _tid, std::string _info, std::int32_t _req, std::int32_t pro)
        : tid(_tid), req(_req), proccess(pro), tmp_proccess(pro), info(std::move(_info)) {}

    std::int32_t rewardEXP = 100;
    TaskType tid = TaskType::winGameMode;
    std::int32_t req = 1;
    std::int32_t proccess = 0;      // confirmed by the server
    std::int32_t tmp_proccess = 0;  // computed here since, to send
    std::string info;

    [[nodiscard]] bool isComplete() const noexcept { return proccess == complete; }
    // A task of target 1 becomes complete.
    void UpdateProccess();
    // Adds to the pending progress; complete once it reaches the target.
    void UpdateProccess(std::int32_t add);
    // The server's confirmed progress. A task it newly completes gives its pass experience, and the
    // fourth one 100 more; `tmp_proccess` goes on as it is.
    void UpdateProccessFromServer(std::int32_t p);
};

class TaskManager : public Singleton<TaskManager> {
public:
    std::int32_t date = 0;  // the server date the tasks were drawn for
    bool needSend = false;
    bool Initialized = false;  // the task list was asked for in this login
    std::int32_t completeCountFromServer = 0;
    std::int32_t Challenge1 = 0, Challenge2 = 0, Challenge3 = 0, Challenge4 = 0, Challenge5 = 0;
    std::int32_t send_Challenge1 = 0, send_Challenge2 = 0, send_Challenge3 = 0, send_Challenge4 = 0,
                 send_Challenge5 = 0;
    GameMode winGameMode = GameMode::NoMode;
    UnitName playHero = UnitName::SwordMaster;
    TaskType_OneGame t_oneGame = TaskType_OneGame::threeStar;
    TaskType_Total t_total = TaskType_Total::dps6000;
    std::map<TaskType, Task> tasks;

    // When `needSend` is set: the pending progress of the four tasks, the challenge flags to send, the
    // endless-mode round and the match state's PvE lock string go to the lobby. `needSend` stays as
    // it is.
    void SendTaskProccess() const;
    [[nodiscard]] std::vector<std::uint8_t> TaskProccessBody() const;
    // After the lobby's game over: the PvE challenge flags of a victory, the four tasks' progress
    // from the battle's facts, the endless challenge's round and the talent-point preference; then
    // the progress is sent when anything moved.
    void UpdateTask(const BattleTaskFacts& f);

    // Draws the day's four tasks from the server's date (the shared generator seeded with `d`), with
    // the progresses `p1` to `p4`. The same date again changes nothing.
    void SetDateInitTask(std::int32_t d, std::int32_t p1, std::int32_t p2, std::int32_t p3, std::int32_t p4);
    void SetChallenge(std::int32_t c1, std::int32_t c2, std::int32_t c3, std::int32_t c4, std::int32_t c5);
    // How many tasks the server confirmed complete; -1 when all four are.
    [[nodiscard]] int GetCompletedTaskCount() const;

    // The task-list reply (10097): date, four progresses, five challenge states, the endless round
    // and the hero locks. The progress reply (10061): four progresses and five challenge states; a
    // challenge newly done gives its coins. A short or damaged body is logged and changes nothing.
    // The login scene's handlers of the two replies call these.
    void ReadTaskInfo(const Bytes& msg);
    void ReadTaskProgress(const Bytes& msg);
};
