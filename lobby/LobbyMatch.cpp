/*
 * Drives the lobby's path into a battle: choosing and searching a mode, teams, custom rooms, and
 * the return to a running battle. Clicks mostly just send a request; the shared records in
 * BattlePlayersInfo and the screen change when the server's message reaches one of the static
 * handlers. These handlers look up the screen through Current() and mostly still update the
 * records when there is none. Work on hero models, tips and chat goes through hooks that
 * JoinDriver fills from LobbySceneCamera.
 */
#include "lobby/LobbyMatch.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"
#include "lobby/ChatManager.h"
#include "lobby/FriendManager.h"
#include "lobby/Layer_CustomRoom.h"
#include "lobby/Layer_GameMode.h"
#include "lobby/LobbyMatchUi.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/LobbyWidgets.h"
#include "lobby/MatchStart.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cstdio>

using namespace platform;

// Index: [SECTION] Helpers, [SECTION] Start and search, [SECTION] Teams, [SECTION] Rooms,
// [SECTION] Handlers, [SECTION] Registration

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------

namespace {

BattlePlayersInfo& Bpi() { return *BattlePlayersInfo::Instance(); }
PlayerInfo& Me() { return *PlayerInfo::Instance(); }

using matchui::SendInt;
using matchui::Show;

// The caption (the child text) of a button.
void SetCaption(const Ref<Button>& b, const std::string& text) {
    if (Button* button = b.get())
        if (auto* t = button->sceneObject().getComponentInChildren<Text>(true)) t->setText(text);
}

std::string ReadyWord() { return LocalizationManager::GetMyLocalText(10043).value_or(""); }

bool IsMine(int uid) { return uid == Me().UID; }

// A roomNum of -1 means no room. Many handlers use this test to choose between the lobby's models
// and the custom room's seats.
bool InRoom() { return Bpi().roomNum != -1; }

// A battle mode or tutorial the client knows; anything else from outside is refused.
bool KnownMode(int v) {
    // GameMode_count is the end of the range and is itself refused. Tutorial modes are tested
    // apart, so they may lie outside that range.
    return (v >= static_cast<int>(GameMode::Standard) && v < static_cast<int>(GameMode::GameMode_count)) ||
           isTutorialMode(static_cast<GameMode>(v));
}

std::string ModeName(GameMode mode) {
    // A mode without a name is shown as its number, so the log line still identifies it.
    const std::string_view name = enumName(mode);
    return name.empty() ? std::to_string(static_cast<int>(mode)) : std::string(name);
}

// Pads to two digits but does not cut: 7 gives "07" and 125 gives "125". The buffer holds any
// 32-bit int with its sign.
std::string TwoDigits(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", v);
    return text;
}

// The found match or the granted return: the battle server's address from the message, then the
// first message to it. An address that cannot be one (a port outside 1 to 65535) is logged and
// goes no further.
void EnterBattle(GameMode mode, int key, const std::string& ip, int port, bool rejoin) {
    // Must come before the cast to 16 bits below, which would turn 70000 into 4464 and connect to
    // a wrong port.
    if (port < 1 || port > 65535) {
        log("battle server port out of range: " + std::to_string(port));
        return;
    }
    matchstart::EnterOnlineBattle({.mode = mode, .roomKey = key, .relayHost = ip,
                                   .relayPort = static_cast<std::uint16_t>(port), .rejoin = rejoin},
                                  *MessageCenter::Instance());
}

} // namespace

// The component is found on the main camera. The result is null while there is no such camera or
// it carries no LobbyMatch, so handlers ask again on each message and do not keep the pointer.
LobbyMatch* LobbyMatch::Current() {
    Camera* cam = Camera::main();
    return cam ? cam->getComponent<LobbyMatch>() : nullptr;
}

void LobbyMatch::JoinDriver(LobbySceneCamera& driver) {
    layer_gameMode = driver.layer_gameMode;
    layer_createRoom = driver.layer_createRoom;
    layer_customRoom = driver.layer_customRoom;
    layer_selectHero = driver.layer_selectHero;
    layer_friend = driver.layer_Friend;
    // The search's timer is this part's: it starts, shows and stops it. The driver's copy of the
    // same text would be written a second time each frame from a clock this part never restarts.
    driver.findTime = nullptr;
    // The driver sits on the same camera and goes with it, so the hooks reach it through a handle.
    const platform::Ref<LobbySceneCamera> lobby(&driver);
    // Wraps a step so that it first resolves the handle and does nothing once the driver is gone.
    // The hook's own arguments follow the driver: addTip("x") ends in d.AddTip("x").
    const auto with = [lobby](auto step) {
        return [lobby, step](auto... args) {
            if (LobbySceneCamera* d = lobby.get()) step(*d, args...);
        };
    };
    hooks.addTip = with([](LobbySceneCamera& d, const std::string& text) { d.AddTip(text); });
    hooks.createMyHero = with([](LobbySceneCamera& d) { d.CreateMyHero(); });
    hooks.showHeroBar = with([](LobbySceneCamera& d) { d.ShowHeroBar(); });
    hooks.hideHeroBar = with([](LobbySceneCamera& d) { d.HideHeroBar(); });
    hooks.destroyTeamModels = with([](LobbySceneCamera& d) {
        LobbySceneCamera::DestroyHero(d.leftHero.get());
        LobbySceneCamera::DestroyHero(d.rightHero.get());
        // Emptying the slots matters as much as destroying the models: ShowHeroBar shows the panel
        // of each slot that is filled.
        d.leftHero = nullptr;
        d.rightHero = nullptr;
        d.team_left_uid = d.team_right_uid = 0;
        for (auto* panel : {&d.leftHeroBar, &d.rightHeroBar})
            if (SceneObject* p = panel->get()) p->setActive(false);
    });
    // The uid is ignored, because sides are given out by order in the team map and the whole team
    // is therefore rebuilt.
    hooks.remakeTeammate = with([](LobbySceneCamera& d, int) { d.ShowTeamHero(); });
    hooks.readyMark = with([](LobbySceneCamera& d, int uid, bool ready) { d.TeammateReady(uid, ready); });
    hooks.showFriendScreen = with([](LobbySceneCamera& d) { d.Button_OnClick_Invite_Friend(); });
    // This hook and clearChat use shared managers, not the driver, so they need no handle.
    hooks.friendName = [](int uid) -> std::optional<std::string> {
        const Friend* f = FriendManager::Instance()->dicIntFriend.find(uid);
        return f ? std::optional<std::string>(f->name) : std::nullopt;
    };
    hooks.clearChat = [] { ChatManager::Instance()->ClearTeamLines(); };
}

// Without a driver's hook the tip is logged and, if a Canvas exists, shown there directly.
void LobbyMatch::AddTip(const std::string& text) {
    if (hooks.addTip) {
        hooks.addTip(text);
        return;
    }
    log("tip: " + text);
    if (SceneObject* canvas = SceneObject::find("Canvas")) AutoTips::Set(canvas->transform(), text);
}

std::optional<std::string> LobbyMatch::FriendName(int uid) const {
    return hooks.friendName ? hooks.friendName(uid) : std::nullopt;
}

void LobbyMatch::onCreate() {
    matchui::Wire(button_GameStart, this, &LobbyMatch::OnClick_GameStart);
    matchui::Wire(button_CancelStart, this, &LobbyMatch::OnClick_CancelStart);
    matchui::Wire(button_GetReady, this, &LobbyMatch::OnClick_GetReady);
    matchui::Wire(leaveTeam, this, &LobbyMatch::Button_LeaveTeam);
}

void LobbyMatch::onEnable() {
    RegisterHandlers(*MessageCenter::Instance());
    BattlePlayersInfo::RegisterLobbyHandlers(*MessageCenter::Instance());
    // A search can outlive the screen, since its flag is in the shared records. The waiting
    // display is then put up again, with its clock starting from zero.
    if (Bpi().isSearchingGame) ShowWaitingTime();
    // Set while a battle from an earlier login may still be running; the player is then offered
    // the way back.
    if (Bpi().isLoginGamePlay) gameIsPlaying();
}

// Takes off only the handlers of the lobbyOnly table; those for the team and room stay registered.
void LobbyMatch::onDisable() { RemoveHandlers(*MessageCenter::Instance()); }

void LobbyMatch::onFrame() {
    if (!Bpi().isSearchingGame || !findTime) return;
    // Whole seconds since ShowWaitingTime, on a clock that ignores the time scale. 125.9 s is cut
    // to 125 and shown as "02:05".
    const int seconds = std::max(0, static_cast<int>(Time::unscaledTime() - findDeltaTime));
    findTime->setText(TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60));
}

//-----------------------------------------------------------------------------
// [SECTION] Start and search
//-----------------------------------------------------------------------------

void LobbyMatch::OnClick_GameStart() {
    BattlePlayersInfo& bpi = Bpi();
    // Outside a room the button starts a search for the chosen mode; inside one it asks the server
    // to start the room's own game.
    if (bpi.roomNum == -1) {
        const int selected = Me().selectGameMode;
        const auto mode = static_cast<GameMode>(selected);
        if (selected == -1) {
            MessageBoxManager::OneButtonSetTextDelegate(LocalizationManager::GetMyLocalText(10069).value_or(""),
                                                        LocalizationManager::Confirm());
            return;
        }
        // These modes are refused as soon as a team exists, whatever its size. Duo counts the
        // members instead: two ids pass, three are refused. Other modes have no limit here.
        const bool aloneOnly = mode == GameMode::Solo || mode == GameMode::Solo_Wheel ||
                               mode == GameMode::PVE_Solo_Limit || mode == GameMode::Solo_Wheel_Random ||
                               mode == GameMode::Adventure;
        const bool teamTooBig = aloneOnly ? bpi.teamLeaderID != -1
                                          : mode == GameMode::Duo && bpi.list_TeamUIDs.size() > 2;
        if (teamTooBig) {
            MessageBoxManager::OneButtonSetTextDelegate(LocalizationManager::GetMyLocalText(10070).value_or(""),
                                                        LocalizationManager::Confirm());
            return;
        }
        FindGame(mode);
        return;
    }
    bool hasComputerSeat = false, othersReady = true;
    int humans = 0;
    for (const auto& [uid, phi] : bpi.dic_UID_PlayerHeroInfo) {
        // Negative ids are computer seats. They do not count as humans and are not asked whether
        // they are ready.
        if (uid < 0) {
            hasComputerSeat = true;
            continue;
        }
        ++humans;
        // The player's own state is left out, as pressing start is the consent.
        if (!IsMine(uid) && phi.state != ClientState::ClientState_Ready) othersReady = false;
    }
    // The checks run in this order, so a lone player is told about the missing players first. Two
    // ready humans and a computer seat lead to the question below, and the start is sent only on
    // agreement.
    if (humans <= 1) {
        AddTip("不能少于两位玩家。");
    } else if (!othersReady) {
        AddTip("等待队友准备就绪。");
    } else if (!hasComputerSeat) {
        SendToLobby(static_cast<int>(eProtocal::startMyGame));
    } else {
        MessageBoxManager::TwoButtonSetTextDelegate("空位是否用人机代替？", "取消", "开始游戏", {},
                                                    [] { SendToLobby(static_cast<int>(eProtocal::startMyGame)); });
    }
}

void LobbyMatch::FindGame(GameMode mode) {
    // The mode is stored first, so it is kept even if SendFindGame then refuses to search.
    StoreSearchedMode(mode);
    SendFindGame(mode);
}

void LobbyMatch::SendFindGame(GameMode mode) {
    BattlePlayersInfo& bpi = Bpi();
    // Only a leader may search; for others the call ends without a message.
    if (!bpi.isLeader) return;
    // These modes are played without the server's matchmaking, so they leave before the search and
    // team checks.
    if (mode == GameMode::PVE_Solo_Limit || mode == GameMode::Adventure) {
        Layer_GameMode::EnterGameOffline(mode);
        return;
    }
    if (isTutorialMode(mode)) {
        MessageBoxManager::OneButtonSetTextDelegate("请更换模式。", std::string("确定"));
        return;
    }
    bpi.Sockets().InitRUDP();
    if (bpi.isSearchingGame) {
        MessageBoxManager::OneButtonSetTextDelegate("已经在匹配中...\n要重新匹配，请先取消", LocalizationManager::Confirm());
        return;
    }
    if (bpi.teamLeaderID != -1) {
        // The first member with a reason to refuse stops the search, and only that reason is
        // shown. Members without a record are passed over.
        for (int uid : bpi.list_TeamUIDs) {
            if (IsMine(uid)) continue;
            const PlayerHeroInfo* phi = bpi.GetPHIbyUID(uid);
            if (!phi) continue;
            // Readiness is tested first because pve_locks arrives together with the ready message.
            // If the mode requires 5, a ready teammate with 3 is refused and one with 5 passes.
            const std::string refusal = phi->state != ClientState::ClientState_Ready ? "等待队友准备就绪。"
                                        : phi->pve_locks < GetPVELockReq(mode)       ? "队友未解锁该挑战难度。"
                                                                                     : "";
            if (refusal.empty()) continue;
            if (LobbyMatch* lobby = Current())
                lobby->AddTip(refusal);
            else
                log("tip: " + refusal);
            return;
        }
    }
    // The search is not marked as running here. That happens in ShowWaitingTime, once the server
    // has answered with findGameWaiting.
    SendInt(eProtocal::findGame, static_cast<int>(mode));
}

void LobbyMatch::ShowWaitingTime() {
    // Set before the lobby is looked up, so a screen enabled later still learns of the search from
    // the flag.
    Bpi().isSearchingGame = true;
    LobbyMatch* lobby = Current();
    if (!lobby) return;
    // The starting point from which onFrame counts the waiting time.
    lobby->findDeltaTime = Time::unscaledTime();
    Show(lobby->button_GameStart, false);
    Show(lobby->button_GetReady, false);
    Show(lobby->button_CancelStart, true);
    if (Text* t = lobby->findTime.get()) t->setText("00:00");
}

void LobbyMatch::OnClick_CancelStart() {
    if (Bpi().isLeader)
        SendToLobby(static_cast<int>(eProtocal::cancelFindGame));
    else
        AddTip("您不是队长");
}

// The single button sends the request to return. The answer comes as returnGameSucceed, which
// enters the battle, or as returnGameFailed, which clears the login flag.
void LobbyMatch::gameIsPlaying() {
    MessageBoxManager::OneButtonSetTextDelegate(LocalizationManager::GetMyLocalText(10140).value_or(""),
                                                LocalizationManager::Confirm(),
                                                [] { SendToLobby(static_cast<int>(eProtocal::returnPlayingGame)); });
}

//-----------------------------------------------------------------------------
// [SECTION] Teams
//-----------------------------------------------------------------------------

void LobbyMatch::OnClick_GetReady() {
    BattlePlayersInfo& bpi = Bpi();
    const PlayerHeroInfo* me = bpi.GetPHIbyUID(Me().UID);
    if (!me) return;
    // The same button sets and withdraws readiness, depending on the recorded state; any other
    // state sends nothing. The record itself changes only when the server's message comes back.
    // The points sent along let the leader check the mode's requirement.
    if (me->state == ClientState::ClientState_Ready)
        SendToLobby(static_cast<int>(eProtocal::teammateCancelReady));
    else if (me->state == ClientState::ClientState_idle)
        SendInt(eProtocal::teammateIsReady_new, bpi.pve_points);
}

void LobbyMatch::Button_LeaveTeam() { SendToLobby(static_cast<int>(eProtocal::teamMemberLeft)); }

// Returns the screen to a player alone. CallBack_teamCancel resets the records before calling it,
// because the new hero model takes its leader mark from them.
void LobbyMatch::TeamCancel() {
    if (hooks.createMyHero) hooks.createMyHero();
    Show(button_GameStart, true);
    Show(button_GetReady, false);
    Show(button_gameMode, true);
    Show(btn_createRoom, true);
    Show(leaveTeam, false);
    if (hooks.destroyTeamModels) hooks.destroyTeamModels();
    Show(right_invite, true);
}

void LobbyMatch::TeammateIsReady(int uid) {
    if (!InRoom())
        TeammateReady(uid, true);
    else if (Layer_CustomRoom* room = CustomRoom())
        room->Ready(uid, true);
    // For the player the button now withdraws readiness, so its caption changes to match.
    if (IsMine(uid)) SetCaption(button_GetReady, LocalizationManager::Cancel());
}

void LobbyMatch::TeammateCancelReady(int uid) {
    // CallBack_teammateCancelReady has already done this, but cancelFindGameSuccessful calls this
    // method directly and relies on it here.
    Bpi().SetPlayerIdle(uid);
    if (!InRoom())
        TeammateReady(uid, false);
    else if (Layer_CustomRoom* room = CustomRoom())
        room->Ready(uid, false);
    if (IsMine(uid)) SetCaption(button_GetReady, ReadyWord());
}

void LobbyMatch::TeammateReady(int uid, bool ready) {
    if (hooks.readyMark) hooks.readyMark(uid, ready);
}

// Only asks for the change. The records, the saved choice and the models follow in
// CallBack_selectHero when the server sends the choice back.
void LobbyMatch::SendChangeHeroAndSkin(UnitName hero, int skin, int color) {
    ByteStreamBuff body;
    body.Write_Int(static_cast<int>(hero));
    body.Write_Int(skin);
    body.Write_Int(color);
    SendToLobby(static_cast<int>(eProtocal::selectHero), body.ToArray());
    body.Close();
}

//-----------------------------------------------------------------------------
// [SECTION] Rooms
//-----------------------------------------------------------------------------

Layer_CustomRoom* LobbyMatch::CustomRoom() const {
    // The room screen is reached through its layer object; without the layer or the component the
    // result is null, and callers then skip the room's update.
    SceneObject* o = layer_customRoom.get();
    return o ? o->getComponent<Layer_CustomRoom>() : nullptr;
}

void LobbyMatch::ShowCustomRoom() {
    Show(button_gameMode, false);
    if (hooks.hideHeroBar) hooks.hideHeroBar();
    Show(right_invite, false);
    Show(btn_createRoom, false);
    Show(layer_createRoom, false);
    Show(layer_customRoom, true);
    Show(myHeroBar, false);
    // The refresh comes after the layer is shown, so the seats are drawn from the current records.
    if (Layer_CustomRoom* room = CustomRoom()) room->Refresh();
}

void LobbyMatch::Invite(int uid) {
    // Only a positive room number sends a room invitation; -1 and 0 send one to the team.
    SendInt(Bpi().roomNum <= 0 ? eProtocal::inviteFriend : eProtocal::inviteToRoom, uid);
}

void LobbyMatch::InvitingFriend(const std::string& /*name*/, int /*uid*/) { Show(layer_friend, false); }

//-----------------------------------------------------------------------------
// [SECTION] Handlers
//-----------------------------------------------------------------------------

void LobbyMatch::CallBack_findGameWaiting(const Bytes& msg) {
    ByteStreamBuff body(msg);
    const int mode = body.Read_Int();
    body.Close();
    // An unknown mode leaves the previous gameMode in place. The waiting display starts all the
    // same, since the server has reported a running search.
    if (KnownMode(mode))
        Bpi().gameMode = static_cast<GameMode>(mode);
    else
        log("find-game waiting for an unknown mode " + std::to_string(mode));
    ShowWaitingTime();
}

void LobbyMatch::CallBack_findGameSucceed(const Bytes& msg) {
    BattlePlayersInfo& bpi = Bpi();
    bpi.isSearchingGame = false;
    bpi.isBattleOnline = true;
    // Clears the earlier match's data before EnterBattle begins the new one.
    bpi.ClearMatch();
    ByteStreamBuff body(msg);
    // The fields must be read in the order they were written: key, address, port. The mode is not
    // among them, so EnterBattle uses the gameMode stored by CallBack_findGameWaiting.
    const int key = body.Read_Int();
    const std::string ip = body.Read_UTF8String();
    const int port = body.Read_Int();
    body.Close();
    log("key is " + std::to_string(key) + "ip is " + ip + " port is " + std::to_string(port));
    EnterBattle(bpi.gameMode, key, ip, port, false);
}

void LobbyMatch::cancelFindGameSuccessful(const Bytes& /*msg*/) {
    BattlePlayersInfo& bpi = Bpi();
    bpi.isSearchingGame = false;
    LobbyMatch* lobby = Current();
    if (lobby) {
        Show(lobby->button_CancelStart, false);
        // A leader gets the start button back and the others get the ready button.
        Show(lobby->button_GameStart, bpi.isLeader);
        Show(lobby->button_GetReady, !bpi.isLeader);
    }
    // The loop runs over a copy, so a change to the team list by one of the calls cannot
    // invalidate it.
    const std::vector<int> members = bpi.list_TeamUIDs;
    for (int uid : members) {
        // The leader starts the search and does not use the ready state, so there is nothing to
        // withdraw.
        if (uid == bpi.teamLeaderID) continue;
        // With a screen the marks and captions change too; without one only the state is reset.
        if (lobby)
            lobby->TeammateCancelReady(uid);
        else
            bpi.SetPlayerIdle(uid);
    }
}

void LobbyMatch::CallBack_returnGameSucceed(const Bytes& msg) {
    BattlePlayersInfo& bpi = Bpi();
    bpi.isSearchingGame = false;
    bpi.isBattleOnline = true;
    bpi.ClearMatch();
    ByteStreamBuff body(msg);
    // Unlike the message for a new match, this one begins with the mode, as the client may have
    // just logged in and not know it.
    const int mode = body.Read_Int();
    const int key = body.Read_Int();
    const std::string ip = body.Read_UTF8String();
    const int port = body.Read_Int();
    body.Close();
    // A battle cannot be entered without a valid mode, so the return stops here, whereas the
    // waiting message only logs the same case.
    if (!KnownMode(mode)) {
        log("return to a battle of an unknown mode " + std::to_string(mode));
        return;
    }
    bpi.gameMode = static_cast<GameMode>(mode);
    log("return game mode is " + ModeName(bpi.gameMode));
    log("key is " + std::to_string(key) + "ip is " + ip + " port is " + std::to_string(port));
    EnterBattle(bpi.gameMode, key, ip, port, true);
}

void LobbyMatch::CallBack_returnGameFailed(const Bytes& /*msg*/) {
    // Cleared so that the next onEnable does not offer the ended battle again.
    Bpi().isLoginGamePlay = false;
    MessageBoxManager::OneButtonSetTextDelegate("比赛已经结束。", std::string("确定"));
}

void LobbyMatch::CallBack_playOffline(const Bytes& /*msg*/) {
    Bpi().isSearchingGame = false;
    if (!Current()) return;
    // The message's body is not read: the mode is the one the player last chose, and -1 means none
    // was.
    const int selected = Me().selectGameMode;
    if (selected == -1) {
        log("play offline without a chosen mode");
        return;
    }
    Layer_GameMode::EnterGameOffline(static_cast<GameMode>(selected));
}

// The only way on from this message is its button, which leads to the login scene.
void LobbyMatch::repeatLogin(const Bytes& /*msg*/) {
    MessageBoxManager::OneButtonSetTextDelegate(LocalizationManager::GetMyLocalText(10141).value_or(""),
                                                LocalizationManager::Confirm(),
                                                [] { Scenes::loadScene("LoginScene"); });
}

void LobbyMatch::CallBack_inviteFriend(const Bytes& msg) {
    ByteStreamBuff body(msg);
    const int inviter = body.Read_Int();
    body.Close();
    LobbyMatch* lobby = Current();
    // The name comes from the friend list. For an inviter not found there it is empty, and the
    // question is still asked.
    const std::string name = lobby ? lobby->FriendName(inviter).value_or("") : std::string();
    log(name + " invite you play game");
    if (!lobby) return;
    // Both answers carry the inviter's id, so a refusal is reported as well as an acceptance.
    MessageBoxManager::TwoButtonSetTextDelegate(
        name + "邀请你一起游戏。", "拒绝", "加入", [inviter] { SendInt(eProtocal::inviteFriendRefuse, inviter); },
        [inviter] { SendInt(eProtocal::inviteFriendConfirm, inviter); });
}

void LobbyMatch::CallBack_inviteFriendRefuse(const Bytes& msg) {
    ByteStreamBuff body(msg);
    const int uid = body.Read_Int();
    body.Close();
    LobbyMatch* lobby = Current();
    if (!lobby) return;
    // A refusal by someone not in the friend list gives no tip, since there is no name to show.
    if (const auto name = lobby->FriendName(uid)) lobby->AddTip(*name + "拒绝了邀请。");
}

void LobbyMatch::CallBack_teamCancel(const Bytes& /*msg*/) {
    BattlePlayersInfo& bpi = Bpi();
    // A player without a team counts as its own leader, which lets SendFindGame pass. These resets
    // come before TeamCancel, and they happen even when no lobby is on screen.
    bpi.isLeader = true;
    bpi.teamLeaderID = -1;
    bpi.list_TeamUIDs.clear();
    bpi.dic_UID_PlayerHeroInfo.clear();
    LobbyMatch* lobby = Current();
    if (lobby && lobby->hooks.clearChat) lobby->hooks.clearChat();
    if (lobby) lobby->TeamCancel();
}

void LobbyMatch::CallBack_teammateIsReady(const Bytes& msg) {
    ByteStreamBuff body(msg);
    const int uid = body.Read_Int();
    const int stars = body.Read_Int();
    body.Close();
    // The record is updated whether or not the lobby is shown, because SendFindGame reads the
    // state and pve_locks from it. A uid without a record changes nothing.
    if (PlayerHeroInfo* phi = Bpi().GetPHIbyUID(uid)) {
        phi->state = ClientState::ClientState_Ready;
        phi->pve_locks = stars;
    }
    if (LobbyMatch* lobby = Current()) lobby->TeammateIsReady(uid);
}

void LobbyMatch::CallBack_teammateCancelReady(const Bytes& msg) {
    ByteStreamBuff body(msg);
    const int uid = body.Read_Int();
    body.Close();
    // Done here as well so that the state is right when there is no lobby to pass the message to.
    Bpi().SetPlayerIdle(uid);
    if (LobbyMatch* lobby = Current()) lobby->TeammateCancelReady(uid);
}

void LobbyMatch::CallBack_selectHero(const Bytes& msg) {
    BattlePlayersInfo& bpi = Bpi();
    LobbyMatch* lobby = Current();
    if (InRoom() && lobby) lobby->ShowCustomRoom();
    ByteStreamBuff body(msg);
    const int uid = body.Read_Int();
    const int heroValue = body.Read_Int();
    const int skin = body.Read_Int();
    const int color = body.Read_Int();
    body.Close();
    // Checked before the cast, so no value outside the enum reaches the records, the saved
    // settings or the prefab names. The valid range is 0 to unitNameCount - 1.
    if (heroValue < 0 || heroValue >= unitNameCount) {
        log("hero choice of an unknown hero " + std::to_string(heroValue));
        return;
    }
    const auto hero = static_cast<UnitName>(heroValue);
    if (IsMine(uid)) {
        // The choice is kept in two places: the team's record and, further down, myPHI. The first
        // may be missing when there is no team or room; the second is always set.
        if (PlayerHeroInfo* phi = bpi.GetPHIbyUID(uid)) {
            phi->HeroName = hero;
            phi->SkinCode = skin;
            phi->ColorCode = color;
        }
        // Saved on the server's confirmation, not on the click, so a refused choice does not reach
        // the settings.
        PlayerPrefsManager::SetInt(PlayerPrefsType::SelectHero, heroValue);
        PlayerPrefsManager::SetInt(PlayerPrefsType::HeroSkin, skin);
        PlayerPrefsManager::SetInt(PlayerPrefsType::HeroColor, color);
        PlayerPrefsManager::SetHeroSkin(hero, skin, color);
        // Must be filled before createMyHero is called, because the new model and portrait are
        // built from myPHI.
        PlayerHeroInfo& mine = Me().myPHI;
        mine.UID = uid;
        mine.HeroName = hero;
        mine.SkinCode = skin;
        mine.ColorCode = color;
        if (lobby) {
            Show(lobby->layer_selectHero, false);
            Show(lobby->layer_gameMode, false);
            if (!InRoom()) {
                if (lobby->hooks.createMyHero) lobby->hooks.createMyHero();
                if (lobby->hooks.showHeroBar) lobby->hooks.showHeroBar();
            } else {
                Show(lobby->resourceBar, true);
                if (Layer_CustomRoom* room = lobby->CustomRoom()) room->ChangeHero(mine);
            }
        }
    } else if (PlayerHeroInfo* phi = bpi.GetPHIbyUID(uid)) {
        // The teammate's record is changed first, since remakeTeammate rebuilds the models from
        // the records.
        phi->HeroName = hero;
        phi->SkinCode = skin;
        phi->ColorCode = color;
        if (lobby) {
            if (InRoom()) {
                if (Layer_CustomRoom* room = lobby->CustomRoom()) room->ChangeHero(*phi);
            } else if (lobby->hooks.remakeTeammate) {
                lobby->hooks.remakeTeammate(uid);
            }
        }
    }
    // The friend list is asked for once, after the first valid hero choice. The flag is set before
    // sending, so later choices do not repeat the request.
    if (!friendListRequested) {
        friendListRequested = true;
        SendToLobby(static_cast<int>(eProtocal::getFriendList));
    }
}

void LobbyMatch::CallBack_LeaveRoom(const Bytes& /*msg*/) {
    BattlePlayersInfo& bpi = Bpi();
    // Reset first, so that InRoom() is false for everything that follows.
    bpi.roomNum = -1;
    bpi.list_RoomUIDs.clear();
    bpi.SetPlayerIdle(Me().UID);
    LobbyMatch* lobby = Current();
    if (!lobby) return;
    if (lobby->hooks.showHeroBar) lobby->hooks.showHeroBar();
    Show(lobby->button_gameMode, true);
    Show(lobby->layer_customRoom, false);
    Show(lobby->btn_createRoom, true);
    Show(lobby->right_invite, true);
    Show(lobby->button_GameStart, true);
    Show(lobby->button_GetReady, false);
    // The player may have left while ready, with the button still reading as a cancel; the state
    // was set to idle above, so the caption must follow.
    SetCaption(lobby->button_GetReady, ReadyWord());
    if (lobby->hooks.createMyHero) lobby->hooks.createMyHero();
}

void LobbyMatch::CallBack_inviteToRoom(const Bytes& msg) {
    ByteStreamBuff body(msg);
    const int inviter = body.Read_Int();
    const int room = body.Read_Int();
    body.Close();
    LobbyMatch* lobby = Current();
    const std::string name = lobby ? lobby->FriendName(inviter).value_or("") : std::string();
    log(name + " invite you play game");
    if (!lobby) return;
    // Accepting sends the room number, not the inviter's id. Refusing sends nothing, unlike the
    // refusal of a team invitation.
    MessageBoxManager::TwoButtonSetTextDelegate(name + "邀请你加入房间。", "拒绝", "加入", {},
                                                [room] { SendInt(eProtocal::enterRoom, room); });
}

void LobbyMatch::CallBack_changeRoomPos(const Bytes& msg) {
    ByteStreamBuff body(msg);
    const int asker = body.Read_Int();
    body.Close();
    // The name is looked up in the team and room records; without a record the question appears
    // with an empty name.
    const PlayerHeroInfo* phi = Bpi().GetPHIbyUID(asker);
    const std::string name = phi ? phi->PlayerName : std::string();
    MessageBoxManager::TwoButtonSetTextDelegate(name + "想和你交换位置？", "拒绝", "同意", {},
                                                [asker] { SendInt(eProtocal::confirmChangeRoomPos, asker); });
}

// Sends a message whose whole body is one int, the form shared by most requests here.
void matchui::SendInt(eProtocal id, int value) {
    ByteStreamBuff body;
    body.Write_Int(value);
    SendToLobby(static_cast<int>(id), body.ToArray());
    body.Close();
}

//-----------------------------------------------------------------------------
// [SECTION] Registration
//-----------------------------------------------------------------------------

namespace {

// One row of the tables below. The name identifies the registration, so it has to be unique for
// its message id.
struct HandlerEntry {
    eProtocal id;
    const char* name;
    void (*handler)(const Bytes&);
};

// Removed when the lobby is left.
constexpr HandlerEntry lobbyOnly[] = {
    {eProtocal::findGameWaiting, "LobbyMatch::CallBack_findGameWaiting", &LobbyMatch::CallBack_findGameWaiting},
    {eProtocal::findGameSucceed, "LobbyMatch::CallBack_findGameSucceed", &LobbyMatch::CallBack_findGameSucceed},
    {eProtocal::returnGameSucceed, "LobbyMatch::CallBack_returnGameSucceed", &LobbyMatch::CallBack_returnGameSucceed},
    {eProtocal::cancelFindGameSuccessful, "LobbyMatch::cancelFindGameSuccessful", &LobbyMatch::cancelFindGameSuccessful},
    {eProtocal::repeatLogin, "LobbyMatch::repeatLogin", &LobbyMatch::repeatLogin},
    {eProtocal::playOffline, "LobbyMatch::CallBack_playOffline", &LobbyMatch::CallBack_playOffline},
    {eProtocal::inviteFriend, "LobbyMatch::CallBack_inviteFriend", &LobbyMatch::CallBack_inviteFriend},
    {eProtocal::inviteFriendRefuse, "LobbyMatch::CallBack_inviteFriendRefuse", &LobbyMatch::CallBack_inviteFriendRefuse},
};

// Registered for the rest of the login.
constexpr HandlerEntry wholeLogin[] = {
    {eProtocal::returnGameFailed, "LobbyMatch::CallBack_returnGameFailed", &LobbyMatch::CallBack_returnGameFailed},
    {eProtocal::teamCancel, "LobbyMatch::CallBack_teamCancel", &LobbyMatch::CallBack_teamCancel},
    {eProtocal::teammateIsReady_new, "LobbyMatch::CallBack_teammateIsReady", &LobbyMatch::CallBack_teammateIsReady},
    {eProtocal::teammateCancelReady, "LobbyMatch::CallBack_teammateCancelReady", &LobbyMatch::CallBack_teammateCancelReady},
    {eProtocal::selectHero, "LobbyMatch::CallBack_selectHero", &LobbyMatch::CallBack_selectHero},
    {eProtocal::leaveRoom, "LobbyMatch::CallBack_LeaveRoom", &LobbyMatch::CallBack_LeaveRoom},
    {eProtocal::inviteToRoom, "LobbyMatch::CallBack_inviteToRoom", &LobbyMatch::CallBack_inviteToRoom},
    {eProtocal::changeRoomPos, "LobbyMatch::CallBack_changeRoomPos", &LobbyMatch::CallBack_changeRoomPos},
};

} // namespace

void LobbyMatch::RegisterHandlers(MessageCenter& mc) {
    for (const HandlerEntry& e : lobbyOnly) mc.addObsever(e.id, Callback_NetMessage_Handle(e.name, e.handler));
    // These handlers go on receiving messages after the screen is disabled, which is why they
    // update the records first or check Current() before touching a widget.
    for (const HandlerEntry& e : wholeLogin) mc.addObsever(e.id, Callback_NetMessage_Handle(e.name, e.handler));
}

void LobbyMatch::RemoveHandlers(MessageCenter& mc) {
    // The null function shows that the name is what identifies the handler to remove, so it must
    // be the same text as at registration. Taking it from the same table ensures that.
    for (const HandlerEntry& e : lobbyOnly) mc.removeObserver(e.id, Callback_NetMessage_Handle(e.name, nullptr));
}
