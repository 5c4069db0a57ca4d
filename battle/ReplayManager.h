#pragma once
// Records, lists, loads and deletes the player's replays: files "*.rpy" in
// <persistent data>/<UID>/replays and any folder below it, at most ten kept.
//
// What the running battle and the lobby add (the roster and frame store of the match state, the
// loading scene, the old-version dialog) stand outside: RecordGame takes the finished ReplayFile,
// LoadReplay hands one back and says whether the file is of another version.
#include "battle/ReplayFile.h"
#include "framework/core/Singleton.h"
#include "platform/core/Files.h"

#include <optional>
#include <string>
#include <vector>

class ReplayManager : public Singleton<ReplayManager> {
public:
    static constexpr int maxReplays = 10;

    std::string replayPath;  // the file most recently recorded; "" until then

    [[nodiscard]] static platform::files::Path ReplayFolder(int uid);
    // "replay_2024_03_07_21_05_09.rpy"
    [[nodiscard]] static std::string ReplayFileName(const ReplayDate& date);
    [[nodiscard]] static ReplayDate LocalNow();

    // Creates the folder when missing; every replay file below it, in name order (which is recording
    // order), each path written to the debug log.
    std::vector<platform::files::Path> GetAllReplays(int uid);
    void DeleteAllReplays(int uid);
    bool DeleteReplay(const platform::files::Path& path);

    // Deletes the oldest files so that ten remain with the new one, then writes `file` (dated
    // `file.date`). Nothing is recorded when either version is empty. The written path, or nullopt.
    std::optional<platform::files::Path> RecordGame(int uid, const ReplayFile& file);

    enum class LoadStatus { ok, cannotOpen, oldVersion, damaged };
    struct Loaded {
        LoadStatus status = LoadStatus::damaged;
        ReplayFile file;  // complete only when status is ok
    };
    // Reads a replay for playing. A file of another app or resource version is reported as
    // oldVersion ("app ver is error" / "res ver is error"); the caller asks before deleting it.
    [[nodiscard]] Loaded LoadReplay(const platform::files::Path& path, const std::string& localAppVer,
                                    const std::string& resVer) const;
};
