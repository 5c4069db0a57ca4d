#include "lobby/TaskManager.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/core/MyFloat.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

void Task::UpdateProccess() {
    tmp_proccess = complete;
    TaskManager::Instance()->needSend = true;
}

void Task::UpdateProccess(std::int32_t add) {
    // Summed wide: a large add must complete the task, not wrap round to a small count.
    const std::int64_t sum = std::int64_t(tmp_proccess) + add;
    tmp_proccess = sum < req ? std::int32_t(sum) : complete;
    TaskManager::Instance()->needSend = true;
}

std::vector<std::uint8_t> TaskManager::TaskProccessBody() const {
    ByteStreamBuff body;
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
    try {
        SendToLobby(updateTaskProccessId, TaskProccessBody());
    } catch (const CodecError& e) {
        platform::log(std::string("task progress not sent: ") + e.what());
    }
}

namespace {

// The one-game task's condition on the battle's facts.
bool OneGameDone(TaskType_OneGame t, const BattleTaskFacts& f) {
    switch (t) {
    case TaskType_OneGame::threeStar: return f.rankMax >= 3;  // rank S or better
    case TaskType_OneGame::combo20: return f.combo >= 20.0f;
    case TaskType_OneGame::dps2000: return f.dps >= 2000.0f;
    case TaskType_OneGame::kill5: return f.kills >= 5;
    case TaskType_OneGame::ultimate3: return f.ultimates >= 3;
    case TaskType_OneGame::skill5: return f.skills >= 5;
    }
    return false;
}

std::int32_t TotalOf(TaskType_Total t, const BattleTaskFacts& f) {
    switch (t) {
    case TaskType_Total::dps6000: return MyFloat::truncateToInt32(f.dps);
    case TaskType_Total::kill20: return f.kills;
    case TaskType_Total::ultimate10: return f.ultimates;
    case TaskType_Total::skill20: return f.skills;
    }
    return 0;
}

} // namespace

void TaskManager::UpdateTask(const BattleTaskFacts& f) {
    needSend = false;
    const auto open = [this](TaskType t) -> Task* {
        const auto it = tasks.find(t);
        return it != tasks.end() && !it->second.isComplete() ? &it->second : nullptr;
    };
    if (f.victory) {
        if (f.mode >= GameMode::PVE_1 && f.mode <= GameMode::PVE_5) {
            const int k = static_cast<int>(f.mode) - static_cast<int>(GameMode::PVE_1);
            std::int32_t* const challenge[] = {&Challenge1, &Challenge2, &Challenge3, &Challenge4, &Challenge5};
            std::int32_t* const toSend[] = {&send_Challenge1, &send_Challenge2, &send_Challenge3, &send_Challenge4,
                                            &send_Challenge5};
            if (*challenge[k] == 0) {
                *toSend[k] = 1;
                needSend = true;
            }
        }
        if (Task* t = open(TaskType::winGameMode); t && f.mode == winGameMode) t->UpdateProccess();
    }
    if (Task* t = open(TaskType::playHero); t && f.hero == playHero) t->UpdateProccess();
    if (Task* t = open(TaskType::oneGame); t && OneGameDone(t_oneGame, f)) t->UpdateProccess();
    if (Task* t = open(TaskType::total)) t->UpdateProccess(TotalOf(t_total, f));
    PlayerInfo& me = *PlayerInfo::Instance();
    if (f.mode == GameMode::PVE_Solo_Limit && me.pve_solo_limit_level < f.round) {
        me.pve_solo_limit_level = f.round;
        needSend = true;
    }
    PlayerPrefsManager::SetString(PlayerPrefsType::Pve_add_point, BattlePlayersInfo::Instance()->pve_add_point_string);
    SendTaskProccess();
}
