#include "lobby/TaskManager.h"

#include "battle/BattlePlayersInfo.h"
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
