/*
 * Lists the player's recorded replays and runs the play and delete buttons of each row. The page
 * asks the ReplayManager for the files, makes a row from a template for each one it keeps, and
 * hands the row its file and a Ref back to the page. The buttons that play or delete ask first and
 * act in the dialog's callback; row or page may be gone by then, so the callbacks hold a Ref and
 * test it before touching the object. Deleting one replay rebuilds the whole list through the
 * page.
 */
#include "lobby/Layer_Replay.h"

#include "battle/BattlePlayersInfo.h"
#include "battle/BattleReplay.h"
#include "battle/ReplayManager.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/data/PlayerInfo.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/LobbyWidgets.h"
#include "lobby/ScreenText.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <vector>

using namespace platform;

// [SECTION] Row

void Button_Replay::onCreate() {
    const Ref<Button_Replay> self(this);
    if (Button* b = btn_play.get())
        b->onClick.addListener([self] {
            if (Button_Replay* r = self.get()) r->Button_Play();
        });
    if (Button* b = btn_delete.get())
        b->onClick.addListener([self] {
            if (Button_Replay* r = self.get()) r->Button_Delete();
        });
}

// Splits at '_' and '.', so "replay_2024_03_05_09_07_02.rpy" gives eight parts: the prefix at 0,
// the date at 1 to 3, the time at 4 to 6 and the extension at 7. Fewer than seven parts would
// leave index 6 out of range, so such a name is returned unchanged.
std::string Button_Replay::TimeText(const std::string& fileName) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : fileName) {
        if (c == '_' || c == '.') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part has no separator after it, so the loop leaves it in `part`.
    parts.push_back(part);
    if (parts.size() < 7) return fileName;  // not a name the replay store writes
    return parts[1] + "/" + parts[2] + "/" + parts[3] + "  " + parts[4] + ":" + parts[5] + ":" + parts[6];
}

void Button_Replay::SetBar(int _num, const files::Path& file) {
    screentext::Set(num, std::to_string(_num));
    replayPath = file.string();
    screentext::Set(time, TimeText(file.filename().string()));
}

void Button_Replay::Button_Play() {
    const Ref<Button_Replay> self(this);
    MessageBoxManager::TwoButtonSetTextDelegate("是否播放此录像？", "返回", "播放", {}, [self] {
        Button_Replay* r = self.get();
        // On false the file is loaded once more just to learn why, since the bool does not tell an
        // old version from an unreadable file.
        if (!r || battlereplay::ReplayGame(files::Path(r->replayPath))) return;
        // A file of another version has had its own dialog; one that cannot be read is told here.
        const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
        const auto status = ReplayManager::Instance()->LoadReplay(files::Path(r->replayPath), bpi.localAppVer, bpi.resVer).status;
        if (status == ReplayManager::LoadStatus::oldVersion) return;
        if (Layer_Replay* l = r->list.get()) AutoTips::Set(l->transform(), "录像文件已损坏，无法播放。");
    });
}

void Button_Replay::Button_Delete() {
    const Ref<Button_Replay> self(this);
    MessageBoxManager::TwoButtonSetTextDelegate("是否删除此录像？", "返回", "删除", {}, [self] {
        Button_Replay* r = self.get();
        if (!r) return;
        // Copied before the deletion, which can itself refresh the page through refreshReplayList
        // and destroy this row; `r` must not be read after it.
        const Ref<Layer_Replay> page = r->list;
        ReplayManager::Instance()->DeleteReplay(files::Path(r->replayPath));
        if (Layer_Replay* l = page.get()) l->RefreshBar();  // destroys this row
    });
}

// [SECTION] Page

void Layer_Replay::onCreate() {
    const Ref<Layer_Replay> self(this);
    if (Button* b = btn_deleteAll.get())
        b->onClick.addListener([self] {
            if (Layer_Replay* l = self.get()) l->Button_DeleteAll();
        });
    if (Button* b = btn_close.get())
        b->onClick.addListener([self] {
            if (Layer_Replay* l = self.get()) l->Button_Close();
        });
    ConnectToLobby();
}

void Layer_Replay::onEnable() {
    ConnectToLobby();
    RefreshBar();
}

// Runs from both onCreate and onEnable. Each call overwrites the one callback slot, so repeats do
// not pile up; without a main camera carrying a LobbySceneCamera nothing is connected until a
// later enable tries again.
void Layer_Replay::ConnectToLobby() {
    Camera* cam = Camera::main();
    LobbySceneCamera* lobby = cam ? cam->getComponent<LobbySceneCamera>() : nullptr;
    if (!lobby) return;
    const Ref<Layer_Replay> self(this);
    lobby->refreshReplayList = [self] {
        if (Layer_Replay* l = self.get()) l->RefreshBar();
    };
}

void Layer_Replay::RefreshBar() {
    // The order is oldest first, so a surplus is cut from the front: of twelve files the first two
    // go. The reverse loop below then puts the newest in row 1.
    std::vector<files::Path> replays = ReplayManager::Instance()->GetAllReplays(PlayerInfo::Instance()->UID);
    // The store keeps ten; files put in the folder by hand beyond that are not listed.
    if (replays.size() > std::size_t(ReplayManager::maxReplays))
        replays.erase(replays.begin(), replays.end() - ReplayManager::maxReplays);
    screentext::Show(noreplay, replays.empty());
    screentext::ClearChildren(content);
    SceneObject* parent = content.get();
    if (!parent) return;
    int n = 1;
    for (auto it = replays.rbegin(); it != replays.rend(); ++it) {
        SceneObject* row = AssetBundleLoader::Instance()->GetPrefabPosZero("Button_Replay", &parent->transform());
        Button_Replay* bar = row ? row->getComponent<Button_Replay>() : nullptr;
        if (!bar) {
            log("replay list: no template \"Button_Replay\"");
            return;
        }
        bar->list = Ref<Layer_Replay>(this);
        bar->SetBar(n++, *it);
    }
}

void Layer_Replay::Button_DeleteAll() {
    const Ref<Layer_Replay> self(this);
    MessageBoxManager::TwoButtonSetTextDelegate("是否删除所有录像？", LocalizationManager::Cancel(),
                                                LocalizationManager::Confirm(), {}, [self] {
                                                    // The files are deleted even if the page has gone;
                                                    // only emptying the list needs the page.
                                                    ReplayManager::Instance()->DeleteAllReplays(PlayerInfo::Instance()->UID);
                                                    Layer_Replay* l = self.get();
                                                    if (!l) return;
                                                    screentext::Show(l->noreplay, true);
                                                    screentext::ClearChildren(l->content);
                                                });
}

void Layer_Replay::Button_Close() { sceneObject().setActive(false); }
