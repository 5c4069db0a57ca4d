#pragma once
// The lobby server's player records: career battle statistics (10041), the daily tasks and the five
// challenges (10097, 10096 answered by 10061), and account deletion (10068). Kept in the lobby's
// SQLite file, tables `player_stats` and `player_tasks`.
#include "LobbyFeatures.h"

#include <cstdint>
#include <string>

// Adds one battle to a player's career statistics; `outcome` 1 win, 0 loss, 2 draw. The game-over
// side of matchmaking calls this for each human participant. False with `error` on failure.
struct BattleRecord {
    std::int32_t outcome = 0, kill = 0, assi = 0, combo = 0, dps = 0, post = 0, guard = 0;
};
bool RecordBattle(LobbyDatabase& database, std::int32_t uid, const BattleRecord& record, std::string& error);
// One more praise received (the result screen's praise button, 10042).
bool AddPraise(LobbyDatabase& database, std::int32_t uid, std::string& error);

// Settings: `tasks.date` (a fixed YYYYMMDD date for the daily tasks instead of today's, in UTC).
void RegisterProfileTasks(LobbyFeatures& features, LobbyServices& services);
