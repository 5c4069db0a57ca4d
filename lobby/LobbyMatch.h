#pragma once
// The lobby's road into a battle, beside the lobby driver on the lobby's main camera: the start
// button and its checks, the find-game request and its waiting timer, cancelling, the found match
// and the return to a running battle, the server's order to play offline, the repeat-login notice;
// teams (invitations, ready marks, leaving), the hero choice the server confirms, and custom rooms
// (the room view, invitations, seat swaps, leaving).
//
// Handlers: 10011, 10012, 10003, 10016, 10020, 10086, 10025 and 10044 are registered while the
// component is enabled; 10004, 10028, 10040, 10043, 10090, 10093, 10094 and 10098 stay registered
// for the rest of the login. Every handler finds the component through the current main camera and,
// where it is absent (loading and battle scenes), does only its part on the match state.
#include "framework/core/UnitName.h"
#include "framework/net/Frame.h"
#include "framework/rules/GameMode.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <functional>
#include <optional>
#include <string>

class Layer_CustomRoom;
class LobbySceneCamera;
class MessageCenter;

// What the lobby's other parts do for this one: the hero models and their name bars, the queued
// toast, the friend records and screen. An unset hook does nothing (the toast falls back to a tip
// under "Canvas", the friend name to none).
struct LobbyMatchHooks {
    std::function<void(const std::string&)> addTip;
    std::function<void()> createMyHero, showHeroBar, hideHeroBar;
    std::function<void()> destroyTeamModels;       // the left and right models and their panels
    std::function<void(int uid)> remakeTeammate;   // the model of a team member whose hero changed
    std::function<void(int uid, bool)> readyMark;  // the ready mark of a member's name bar
    std::function<void()> showFriendScreen;        // the friend screen on its friend tab
    std::function<std::optional<std::string>(int uid)> friendName;
    std::function<void()> clearChat;               // the team's chat lines
};

class LobbyMatch : public platform::Component {
public:
    // [SECTION] The driver's widgets this part works
    platform::Ref<platform::Button> button_GameStart, button_GetReady, button_CancelStart;
    platform::Ref<platform::Button> leaveTeam;
    platform::Ref<platform::SceneObject> button_gameMode, btn_createRoom, right_invite;
    platform::Ref<platform::SceneObject> myHeroBar, resourceBar;
    platform::Ref<platform::SceneObject> layer_gameMode, layer_createRoom, layer_customRoom, layer_selectHero;
    platform::Ref<platform::SceneObject> layer_friend;
    platform::Ref<platform::Text> findTime;  // the waiting timer, "mm:ss"
    float findDeltaTime = 0.0f;              // unscaled time at the start of the current wait
    LobbyMatchHooks hooks;

    // The friend list has been asked for in this login (the first hero reply asks for it).
    static inline bool friendListRequested = false;

    // The component on the current main camera, or nullptr outside the lobby.
    [[nodiscard]] static LobbyMatch* Current();
    // Takes the driver's screens (made on its first frame) and has its toasts, hero models and name
    // bars do this part's showing.
    void JoinDriver(LobbySceneCamera& driver);

    // [SECTION] Matchmaking
    void OnClick_GameStart();
    static void FindGame(GameMode mode);
    static void SendFindGame(GameMode mode);
    static void ShowWaitingTime();
    void OnClick_CancelStart();
    void gameIsPlaying();

    // [SECTION] Teams
    void OnClick_GetReady();
    void Button_LeaveTeam();
    void TeamCancel();
    void TeammateIsReady(int uid);
    void TeammateCancelReady(int uid);
    void TeammateReady(int uid, bool ready);
    // The hero choice, sent as selectHero 10043.
    static void SendChangeHeroAndSkin(UnitName hero, int skin, int color);

    // [SECTION] Rooms and invitations
    void ShowCustomRoom();
    // Invites `uid` to the player's team, or to the player's room while in one.
    static void Invite(int uid);
    void InvitingFriend(const std::string& name, int uid);
    [[nodiscard]] Layer_CustomRoom* CustomRoom() const;

    // [SECTION] Handlers
    static void CallBack_findGameWaiting(const Bytes& msg);     // 10011
    static void CallBack_findGameSucceed(const Bytes& msg);     // 10012
    static void cancelFindGameSuccessful(const Bytes& msg);     // 10016
    static void CallBack_returnGameSucceed(const Bytes& msg);   // 10003
    static void CallBack_returnGameFailed(const Bytes& msg);    // 10004
    static void CallBack_playOffline(const Bytes& msg);         // 10086
    static void repeatLogin(const Bytes& msg);                  // 10020
    static void CallBack_inviteFriend(const Bytes& msg);        // 10025
    static void CallBack_inviteFriendRefuse(const Bytes& msg);  // 10044
    static void CallBack_teamCancel(const Bytes& msg);          // 10028
    static void CallBack_teammateIsReady(const Bytes& msg);     // 10098
    static void CallBack_teammateCancelReady(const Bytes& msg); // 10040
    static void CallBack_selectHero(const Bytes& msg);          // 10043
    static void CallBack_LeaveRoom(const Bytes& msg);           // 10090
    static void CallBack_inviteToRoom(const Bytes& msg);        // 10093
    static void CallBack_changeRoomPos(const Bytes& msg);       // 10094

    static void RegisterHandlers(MessageCenter& mc);
    static void RemoveHandlers(MessageCenter& mc);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    void AddTip(const std::string& text);
    [[nodiscard]] std::optional<std::string> FriendName(int uid) const;
};
