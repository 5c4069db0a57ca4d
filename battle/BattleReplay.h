#pragma once
// The battle's side of replays: recording the battle that just ended from the match state, and
// playing a file through the loading scene in the replay stepping.
#include "platform/core/Files.h"

#include <functional>
#include <optional>

namespace battlereplay {

// Records the finished battle for the local player (at most ten replays kept). Nothing in a replay
// or in the adventure mode. The written path, or nullopt.
std::optional<platform::files::Path> RecordGame();

// Plays `path`: the match state is filled from it and the loading scene loaded. A file of another
// version opens the dialog that deletes it; a file that cannot be opened or read starts nothing.
// True when the replay starts.
bool ReplayGame(const platform::files::Path& path);

// The dialog's answer for a file of another version: the file is deleted and the replay list
// refreshed.
void AutoDeleteOldReplay(const platform::files::Path& path);

// How the lobby's replay list is refreshed after a deletion (set by the lobby).
void SetRefreshReplayList(std::function<void()> refresh);

} // namespace battlereplay
