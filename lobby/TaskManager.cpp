/*
 * Turns the facts of a finished battle into task progress for the lobby, and the lobby's replies
 * into confirmed progress and rewards. ReadTaskInfo comes first: it draws the day's tasks from the
 * server's date, and until then the task map is empty and battles move no task. UpdateTask then
 * changes the pending values and sends them when needSend is set; ReadTaskProgress later brings
 * the confirmed values, and the rewards are given there. So each task holds a pending and a
 * confirmed progress, and each challenge a flag to send and a confirmed one.
 */
#include "lobby/TaskManager.h"

#include "battle/BattlePlayersInfo.h"
#include "battle/modes/PveProgress.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/MyFloat.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/LobbySend.h"
#include "framework/data/GameModeManager.h"
#include "framework/data/HeroInfoManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/TextTable.h"
#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <array>

void Task::UpdateProccess() {
    // Only the pending value moves here; `proccess` waits for the server's reply, so isComplete()
    // stays false until then.
    tmp_proccess = complete;
    TaskManager::Instance()->needSend = true;
}

void Task::UpdateProccess(std::int32_t add) {
    // Summed wide: a large add must complete the task, not wrap round to a small count.
    const std::int64_t sum = std::int64_t(tmp_proccess) + add;
    // With a target of 20 and 15 pending, an add of 3 leaves 18, while an add of 7 gives 22 and
    // stores -1 instead of the count.
    tmp_proccess = sum < req ? std::int32_t(sum) : complete;
    TaskManager::Instance()->needSend = true;
}

std::vector<std::uint8_t> TaskManager::TaskProccessBody() const {
    ByteStreamBuff body;
    // The body has no field names, so this order is the format. A missing task still writes a 0 to
    // keep the later fields in place.
    for (TaskType t : {TaskType::winGameMode, TaskType::playHero, TaskType::oneGame, TaskType::total}) {
        const auto it = tasks.find(t);
        body.Write_Int(it != tasks.end() ? it->second.tmp_proccess : 0);
    }
    for (std::int32_t c : {send_Challenge1, send_Challenge2, send_Challenge3, send_Challenge4, send_Challenge5})
        body.Write_Int(c);
    body.Write_Int(PlayerInfo::Instance()->pve_solo_limit_level);
    body.Write_UTF8String(BattlePlayersInfo::Instance()->pve_hero_lock_string);
    std::vector<std::uint8_t> bytes = body.ToArray();
    body.Close();
    return bytes;
}

void TaskManager::SendTaskProccess() const {
    if (!needSend) return;
    // A CodecError ends in the log and does not reach the caller of UpdateTask. The pending
    // progress stays in the tasks and goes out with the next message that is sent.
    try {
        SendToLobby(updateTaskProccessId, TaskProccessBody());
    } catch (const CodecError& e) {
        platform::log(std::string("task progress not sent: ") + e.what());
    }
}

namespace {

// The one-game task's condition on the battle's facts.
bool OneGameDone(TaskType_OneGame t, const BattleTaskFacts& f) {
    // The description shown to the player is picked by the same enumerator in SetDateInitTask, so
    // changing a threshold here does not change its text.
    switch (t) {
    case TaskType_OneGame::threeStar: return f.rankMax >= 3;  // rank S or better
    case TaskType_OneGame::combo20: return f.combo >= 20.0f;
    case TaskType_OneGame::dps2000: return f.dps >= 2000.0f;
    case TaskType_OneGame::kill5: return f.kills >= 5;
    case TaskType_OneGame::ultimate3: return f.ultimates >= 3;
    case TaskType_OneGame::skill5: return f.skills >= 5;
    case TaskType_OneGame::count: break;
    }
    return false;
}

// What one battle adds to the running total. The target it counts towards comes from totalTargets,
// not from here.
std::int32_t TotalOf(TaskType_Total t, const BattleTaskFacts& f) {
    switch (t) {
    case TaskType_Total::dps6000: return MyFloat::truncateToInt32(f.dps);
    case TaskType_Total::kill20: return f.kills;
    case TaskType_Total::ultimate10: return f.ultimates;
    case TaskType_Total::skill20: return f.skills;
    case TaskType_Total::count: break;
    }
    return 0;
}

} // namespace

void TaskManager::UpdateTask(const BattleTaskFacts& f) {
    // SendTaskProccess is const and leaves the flag set, so it is cleared here; otherwise one sent
    // battle would make the following ones send too.
    needSend = false;
    // Gives null for a task that is absent or that the server has confirmed complete, so the
    // callers below need a single test.
    const auto open = [this](TaskType t) -> Task* {
        const auto it = tasks.find(t);
        return it != tasks.end() && !it->second.isComplete() ? &it->second : nullptr;
    };
    if (f.victory) {
        if (f.mode >= GameMode::PVE_1 && f.mode <= GameMode::PVE_5) {
            // The range test above keeps k within 0 to 4. PVE_3 gives k = 2 and so Challenge3,
            // which needs the five modes to have consecutive values.
            const int k = static_cast<int>(f.mode) - static_cast<int>(GameMode::PVE_1);
            std::int32_t* const challenge[] = {&Challenge1, &Challenge2, &Challenge3, &Challenge4, &Challenge5};
            std::int32_t* const toSend[] = {&send_Challenge1, &send_Challenge2, &send_Challenge3, &send_Challenge4,
                                            &send_Challenge5};
            // Tests the confirmed flag, not the one to send: a win the server has not confirmed
            // yet is reported again by the next victory in that mode.
            if (*challenge[k] == 0) {
                *toSend[k] = 1;
                needSend = true;
            }
        }
        if (Task* t = open(TaskType::winGameMode); t && f.mode == winGameMode) t->UpdateProccess();
    }
    // From here on the tasks count in a lost battle too; only the challenges and the win task need
    // a victory.
    if (Task* t = open(TaskType::playHero); t && f.hero == playHero) t->UpdateProccess();
    if (Task* t = open(TaskType::oneGame); t && OneGameDone(t_oneGame, f)) t->UpdateProccess();
    // This overload sets needSend even for an add of 0, so a battle is reported whenever the total
    // task is still open.
    if (Task* t = open(TaskType::total)) t->UpdateProccess(TotalOf(t_total, f));
    PlayerInfo& me = *PlayerInfo::Instance();
    // The stored round only rises here; a run that ends at or below it changes nothing and asks
    // for no message.
    if (f.mode == GameMode::PVE_Solo_Limit && me.pve_solo_limit_level < f.round) {
        me.pve_solo_limit_level = f.round;
        needSend = true;
    }
    PlayerPrefsManager::SetString(PlayerPrefsType::Pve_add_point, BattlePlayersInfo::Instance()->pve_add_point_string);
    SendTaskProccess();
}

// [SECTION] The day's tasks and the server's confirmations

void Task::UpdateProccessFromServer(std::int32_t p) {
    // Plain assignment when nothing is newly completed. A task already at -1 that is confirmed
    // again takes this path, so its reward is not given twice.
    if (proccess == complete || p != complete) {
        proccess = p;
        return;
    }
    // Must be set before GetCompletedTaskCount below, which has to count this task as well.
    proccess = complete;
    TaskManager& tm = *TaskManager::Instance();
    PlayerInfo::Instance()->PassEXPAdd(rewardEXP);
    ++tm.completeCountFromServer;
    // The count is -1 once all four are complete, so this is true for the last one: it gives 100
    // more experience and raises the counter a second time.
    if (tm.GetCompletedTaskCount() == complete) {
        PlayerInfo::Instance()->PassEXPAdd(100);
        ++tm.completeCountFromServer;
    }
}

int TaskManager::GetCompletedTaskCount() const {
    int n = 0;
    for (const auto& [type, task] : tasks)
        if (task.isComplete()) ++n;
    // Three confirmed tasks give 3, four give -1, so callers must not use the result as a plain
    // count.
    return n == 4 ? Task::complete : n;
}

namespace {

// The modes a day's win task never names (bit n: mode n).
constexpr std::uint32_t excludedModes = 0x21F7CAFu;
// Indexed by TaskType_Total, so entry 2 is the 10 of ultimate10. The order must follow the enum.
constexpr std::array<std::int32_t, 4> totalTargets = {6000, 20, 10, 20};

// Loads a text table once per language; a table that cannot be read leaves the names empty.
template <class Manager>
const Manager& Loaded() {
    Manager& m = *Manager::Instance();
    if (m.language != LocalizationManager::GetLanguageInt()) {
        // A table error stops here, so the tasks are still drawn and can be played; ModeName and
        // HeroName give an empty string for what they do not find.
        try {
            m.LoadCSV();
        } catch (const tables::TableError& e) {
            platform::log(std::string("task names: ") + e.what());
        }
    }
    return m;
}

std::string ModeName(GameMode mode) {
    const auto& modes = Loaded<GameModeManager>().dic_mode_info;
    const auto it = modes.find(mode);
    return it != modes.end() ? it->second.gname : std::string{};
}

std::string HeroName(UnitName hero) {
    const auto& heroes = Loaded<HeroInfoManager>().dic_uname_heroinfo;
    const auto it = heroes.find(hero);
    return it != heroes.end() ? it->second.real_name : std::string{};
}

std::string Dynamic(std::int32_t id, const std::string& with) {
    return LocalizationManager::GetLocalDynamicText(id, with).value_or("");
}

std::string Local(std::int32_t id) { return LocalizationManager::GetMyLocalText(id).value_or(""); }

} // namespace

void TaskManager::SetDateInitTask(std::int32_t d, std::int32_t p1, std::int32_t p2, std::int32_t p3, std::int32_t p4) {
    // Returns before p1 to p4 are used, so a repeated task list for the same day keeps the pending
    // progress.
    if (d == date) return;
    date = d;
    // The seed makes the draws depend on the date alone. A mode whose bit is set in excludedModes
    // is drawn again, 5 for example, while 4 is kept; each repeat uses up a draw and so shifts the
    // ones after it.
    platform::Random::initState(d);
    // Every client must make exactly these draws in this order to show the same tasks.
    std::int32_t mode = platform::Random::range(0, 26);
    while ((excludedModes >> mode) & 1u) mode = platform::Random::range(0, 26);
    winGameMode = static_cast<GameMode>(mode);
    playHero = static_cast<UnitName>(platform::Random::range(0, 15));
    t_oneGame = static_cast<TaskType_OneGame>(platform::Random::range(0, 6));
    t_total = static_cast<TaskType_Total>(platform::Random::range(0, 4));
    const std::int32_t totalReq = totalTargets[static_cast<std::size_t>(t_total)];

    // Each task takes its progress as both confirmed and pending value, so one that arrives as -1
    // starts complete and gives no reward.
    tasks.clear();
    tasks[TaskType::winGameMode] = Task(TaskType::winGameMode, Dynamic(10213, ModeName(winGameMode)), 1, p1);
    tasks[TaskType::playHero] = Task(TaskType::playHero, Dynamic(10214, HeroName(playHero)), 1, p2);
    // The text ids follow the enum from 10203, so kill5, with value 3, takes 10206.
    tasks[TaskType::oneGame] =
        Task(TaskType::oneGame, Dynamic(10215, Local(10203 + static_cast<std::int32_t>(t_oneGame))), 1, p3);
    tasks[TaskType::total] =
        Task(TaskType::total, Dynamic(10216, Local(10209 + static_cast<std::int32_t>(t_total))), totalReq, p4);
}

void TaskManager::SetChallenge(std::int32_t c1, std::int32_t c2, std::int32_t c3, std::int32_t c4, std::int32_t c5) {
    // Both copies start equal. A victory then raises the one to send, and the server's reply the
    // confirmed one.
    Challenge1 = send_Challenge1 = c1;
    Challenge2 = send_Challenge2 = c2;
    Challenge3 = send_Challenge3 = c3;
    Challenge4 = send_Challenge4 = c4;
    Challenge5 = send_Challenge5 = c5;
    platform::log("challenge");
}

void TaskManager::ReadTaskInfo(const Bytes& msg) {
    // Everything is read into locals first, so a body that breaks off halfway leaves the player's
    // state untouched.
    std::array<std::int32_t, 11> v{};
    std::string locks;
    try {
        ByteStreamBuff body(msg);
        for (std::int32_t& x : v) x = body.Read_Int();
        locks = body.Read_UTF8String();
    } catch (const CodecError& e) {
        platform::log(std::string("task list refused: ") + e.what());
        return;
    }
    // The round, the locks and the challenges are taken from every reply, even when the date is
    // unchanged and the tasks stay.
    PlayerInfo::Instance()->pve_solo_limit_level = v[10];
    PveProgress::Get_All_Hero_Locks(*BattlePlayersInfo::Instance(), locks);
    SetDateInitTask(v[0], v[1], v[2], v[3], v[4]);
    SetChallenge(v[5], v[6], v[7], v[8], v[9]);
}

void TaskManager::ReadTaskProgress(const Bytes& msg) {
    std::array<std::int32_t, 9> v{};
    try {
        ByteStreamBuff body(msg);
        for (std::int32_t& x : v) x = body.Read_Int();
    } catch (const CodecError& e) {
        platform::log(std::string("task progress refused: ") + e.what());
        return;
    }
    // UpdateProccessFromServer counts up from here, so the counter covers the completions of this
    // reply alone.
    completeCountFromServer = 0;
    std::size_t i = 0;
    for (TaskType t : {TaskType::winGameMode, TaskType::playHero, TaskType::oneGame, TaskType::total}) {
        const auto it = tasks.find(t);
        if (it != tasks.end()) it->second.UpdateProccessFromServer(v[i]);
        // Advances for a missing task too, so the next task still reads its own value.
        ++i;
    }
    std::int32_t* const challenge[] = {&Challenge1, &Challenge2, &Challenge3, &Challenge4, &Challenge5};
    constexpr std::array<int, 5> coins = {100, 100, 150, 150, 200};
    for (std::size_t k = 0; k < 5; ++k) {
        // Coins are given only when a flag goes from 0 to a positive value: v[6] = 1 with
        // Challenge3 at 0 gives 150, and the same reply again gives nothing.
        if (v[4 + k] <= 0 || *challenge[k] != 0) continue;
        *challenge[k] = v[4 + k];
        PlayerInfo::Instance()->coin += coins[k];
    }
}
