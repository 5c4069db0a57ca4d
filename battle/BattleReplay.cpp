/*
 * Turns the match state into a stored replay and a stored replay back into match state. Both
 * directions pass through the BattlePlayersInfo singleton, which playback must fill before it asks
 * for the replay to start. The list refresh is a callback kept in one shared slot and used after a
 * deletion.
 */
#include "battle/BattleReplay.h"

#include "battle/BattlePlayersInfo.h"
#include "battle/ReplayManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/data/PlayerInfo.h"

namespace battlereplay {

namespace {

std::function<void()>& refreshList() {
    static std::function<void()> f;
    return f;
}

} // namespace

void SetRefreshReplayList(std::function<void()> refresh) { refreshList() = std::move(refresh); }

std::optional<platform::files::Path> RecordGame() {
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    if (bpi.isReplay || bpi.gameMode == GameMode::Adventure) return std::nullopt;
    return ReplayManager::Instance()->RecordGame(PlayerInfo::Instance()->UID,
                                                 bpi.ToReplayFile(ReplayManager::LocalNow()));
}

bool ReplayGame(const platform::files::Path& path) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    const ReplayManager::Loaded loaded = ReplayManager::Instance()->LoadReplay(path, bpi.localAppVer, bpi.resVer);
    switch (loaded.status) {
    case ReplayManager::LoadStatus::ok: break;
    case ReplayManager::LoadStatus::oldVersion:
        // The lambda holds its own copy of `path`, so it stays valid if the dialog is answered
        // after this function and its caller have returned.
        MessageBoxManager::OneButtonSetTextDelegate("此录像是旧版本的，无法在新版本中播放，将自动删除。", std::string("确定"),
                                                    [path] { AutoDeleteOldReplay(path); });
        return false;
    case ReplayManager::LoadStatus::cannotOpen:
    case ReplayManager::LoadStatus::damaged:
        return false;  // the manager has logged why
    }
    PlayerInfo& me = *PlayerInfo::Instance();
    bpi.LoadReplay(loaded.file);
    // The local player takes the position recorded for their UID; if the recording lacks that UID,
    // teamPos keeps its value.
    if (const PlayerHeroInfo* mine = bpi.GetPHIbyUID(me.UID)) me.teamPos = mine->pos;
    bpi.GoToReplay();
    return true;
}

void AutoDeleteOldReplay(const platform::files::Path& path) {
    ReplayManager::Instance()->DeleteReplay(path);
    if (refreshList()) refreshList()();
}

} // namespace battlereplay
