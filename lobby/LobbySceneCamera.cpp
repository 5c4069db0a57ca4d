#include "lobby/LobbySceneCamera.h"

#include "battle/BattleManager.h"
#include "battle/BattleReplay.h"
#include "battle/modes/BattleEnd.h"
#include "lobby/TaskManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/net/MessageCenter.h"
#include "platform/core/Camera.h"
#include "platform/core/Scene.h"

using namespace platform;

void LobbySceneCamera::Callback_RoomOver(const Bytes& /*msg*/) {
    BattleManager* bm = BattleManager::Find();
    if (!bm || bm->isGameOver) return;
    bm->isGameOver = true;
    MessageBoxManager::OneButtonSetTextDelegate("比赛已经结束，返回大厅。", std::string("确定"),
                                                [] { Scenes::loadScene("LobbyScene"); });
}

void LobbySceneCamera::RefreshReplay() {
    if (refreshReplayList) refreshReplayList();
}

void LobbySceneCamera::onCreate() {
    // Bound to no owner: the handler must keep working in the battle scene. Registered once; later
    // lobbies find it in place.
    MessageCenter::Instance()->addObsever(
        eProtocal::roomOver, Callback_NetMessage_Handle("LobbySceneCamera::Callback_RoomOver", &Callback_RoomOver));
    BattleEndServices::Instance()->updateTask = [](const BattleTaskFacts& f) { TaskManager::Instance()->UpdateTask(f); };
    battlereplay::SetRefreshReplayList([] {
        Camera* cam = Camera::main();
        if (auto* lobby = cam ? cam->getComponent<LobbySceneCamera>() : nullptr) lobby->RefreshReplay();
    });
}
