#pragma once
// The profile requests after a login: friend list, task list, item ownership, adventure state and
// mail, each asked by the handler of the previous reply while its record is not yet filled; and the
// team, room, task-progress and adventure-result messages that arrive later in the lobby and in
// battles. The login scene registers these handlers and never removes them; they work on the shared
// records and touch a scene only through the driver on the current main camera.
#include "framework/net/Frame.h"

#include <array>
#include <string>
#include <vector>

class MessageCenter;

// What the chain has filled this run beside the records of their own owners.
struct ProfileChainRecords {
    bool friendsInitialized = false;  // the friend list was asked for since the last login scene
    bool tasksInitialized = false;    // the task list was asked for
    bool skinsInitialized = false;    // the item ownership was asked for
    int taskDate = 0;                 // the date of the daily tasks
    std::array<int, 4> taskProgress{};  // winGameMode, playHero, oneGame, total
    std::vector<int> skinOwn;           // ownership by skin index, from 0

    static ProfileChainRecords& Current();
};

namespace profilechain {

// On the login scene's creation: the friend, task and skin records start again (the adventure
// state and mail stay as they are).
void ResetRecords();
void RegisterHandlers(MessageCenter& center);
// The start of the chain, once per login: asks the lobby server for the friend list unless it has
// been asked since the login scene was last created.
void AskFriendList();

void OnFriendList(const Bytes& msg);
void CallBack_taskInfo(const Bytes& msg);
void CallBack_itemInfo(const Bytes& msg);
void CallBack_adventure_info(const Bytes& msg);
void CallBack_updateTaskProccess(const Bytes& msg);
void CallBack_teamInfo(const Bytes& msg);
void CallBack_roomInfo(const Bytes& msg);
void CallBack_adventure_result(const Bytes& msg);
// Adds a reward ("ad_<n>_<UnitName>", "eq_<n>_<Equipment>", "roll...") to the records.
void GetReward(const std::string& item, int cnt);

} // namespace profilechain
