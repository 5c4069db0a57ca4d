#pragma once
// The lobby scene's driver, on the lobby's main camera. Other code reaches the lobby through the
// driver of the current main camera and takes its absence to mean that the lobby is not shown.
//
// It registers the lobby's message handlers when enabled (and removes eight of them when disabled),
// prepares the scene on its first frame (tables, name, hero, team, the anti-addiction notice), keeps
// the top bar current every frame, opens the screens from its buttons, runs the lobby's toast queue,
// shows the red dots, the update log and the notice board, and makes the lobby hero models.
//
// Matchmaking, teams, rooms and the game-mode screen hang their work on `Hooks()`: the driver calls
// each hook that is set at its place in the lifecycle and from its buttons.
//
// Index: [Fields] [Lifecycle hooks] [Screens] [Toasts] [Top bar] [Hero models] [Messages]
#include "battle/BattlePlayersInfo.h"
#include "framework/data/PlayerHeroInfo.h"
#include "framework/net/Callbacks.h"
#include "framework/net/Frame.h"
#include "framework/net/eProtocal.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class LobbySceneCamera;
class MessageCenter;

// Work of the lobby that other files add to the driver. Every hook may be unset.
struct LobbyDriverHooks {
    using Step = std::function<void(LobbySceneCamera&)>;
    Step registerHandlers;  // when enabled, after the driver's own handlers
    Step removeHandlers;    // when disabled
    Step onFirstActive;     // at the end of the first frame's preparation
    Step ShowWaitingTime;   // enabled while a search runs: restart the waiting display
    Step gameIsPlaying;     // enabled while a game of the player still runs
    Step OnClick_GetReady, OnClick_CancelStart, OnClick_GameStart, Button_LeaveTeam;
    Step SendChangeHeroAndSkin;          // replaces the driver's plain selectHero request when set
    std::function<int()> onlineFriendCount;  // friends online; 0 when unset
};

class LobbySceneCamera : public platform::Component {
public:
    using ObjectRef = platform::Ref<platform::SceneObject>;
    using ButtonRef = platform::Ref<platform::Button>;
    using TextRef = platform::Ref<platform::Text>;
    using ImageRef = platform::Ref<platform::Image>;

    // -----------------------------------------------------------------------------------------------
    // [Fields] Set in the scene, except the screens, which the driver makes from their templates
    // when the scene leaves them unset.
    ObjectRef layer_PlayerInfo, layer_Friend, layer_Club, layer_PassTask, layer_store, layer_gameMode,
        layer_createName, layer_option, layer_selectHero, layer_rankingList, layer_talk, friendPoint,
        layer_treasure, layer_mail, layer_lobby, layer_activity, layer_createRoom, layer_customRoom,
        layer_rollSkin, layer_adventure, layer_rollPiece;
    TextRef playerName;
    ObjectRef leaveTeam;
    ObjectRef myHero, leftHero, rightHero;
    ButtonRef right_invite;
    int team_left_uid = 0, team_right_uid = 0;
    ButtonRef button_GameStart, button_GetReady, button_CancelStart, button_gameMode, button_treasure,
        button_mail, button_PlayerInfo, button_SelectHero, button_activity, button_updateLog, btn_createRoom,
        btn_adventure, btn_rollPiece;
    TextRef findTime, passLv, lv;
    ImageRef exp_bar, vip_icon, blue_pass;
    ObjectRef tips_root;  // parent of the toast
    TextRef GameModeButtonText;
    ObjectRef leftHeroBar, myHeroBar, rightHeroBar;
    ObjectRef resourceBar;
    TextRef onlineFriendCount;
    TextRef chatLine;
    ObjectRef screensRoot;  // where the screens made from templates go (the scene's "Canvas" when unset)
    float heroSize = 0.46f;
    std::chrono::system_clock::time_point findDeltaTime;

    // The web host of the update log and the notice board ("http://host:port", no trailing slash).
    static std::string webHost;

    // -----------------------------------------------------------------------------------------------
    // [Lifecycle hooks]
    [[nodiscard]] static LobbyDriverHooks& Hooks();
    // The driver of the current main camera, or null when the lobby is not the current scene.
    [[nodiscard]] static LobbySceneCamera* Current();

    // -----------------------------------------------------------------------------------------------
    // [Screens]
    struct ScreenSlot {
        ObjectRef LobbySceneCamera::*field;
        std::string_view templateName;
    };
    // The screens the driver makes, by field and template name ("res/prefabs").
    [[nodiscard]] static const std::vector<ScreenSlot>& ScreenTable();
    // Makes each screen the scene leaves unset from its template, hidden; a missing template is
    // skipped with one log line. Runs once.
    void CreateScreens();
    // Shows `screen` and presses its tab button named `tab` (a descendant with a button), if any.
    static void ShowScreen(platform::SceneObject* screen, std::string_view tab = {});

    void OnClick_RollSkin();
    void OnClick_Mail();
    void OnClick_PlayerInfo();
    void OnClick_SelectHero();
    void OnClick_Activity();
    void OnClick_UpdateLog();
    void OnClick_createRoom();
    void OnClick_GetReady();
    void OnClick_CancelStart();
    void OnClick_GameStart();
    void OnClick_Adventure();
    void OnClick_RollPiece();
    void OnClick_Treasure();
    void Button_Task();
    void Button_Pass();
    void Button_VIP();
    void Button_Store();
    void Button_Option();
    void Button_Club();
    void Button_OnClick_Invite_Friend();
    void Button_Talk();  // the chat screen (SocialTypes.cpp)
    void Button_GameMode();
    void Button_LeaveTeam();
    void Button_Rank();
    void Button_Replay();
    void Button_Board();
    void SelectHero(UnitName hero);
    void InvitingFriend(const std::string& name, int uid);
    // The operations that the scene's own buttons call, by name.
    using Action = void (LobbySceneCamera::*)();
    [[nodiscard]] static const std::map<std::string, Action, std::less<>>& SceneActions();

    // -----------------------------------------------------------------------------------------------
    // [Toasts]
    void AddTip(const std::string& text);
    void SetTip();
    void ShowNextTip();

    // -----------------------------------------------------------------------------------------------
    // [Top bar]
    void RefreshPlayerInfo();
    void ShowGoldenPass();
    void ShowPlayerName();
    void ShowReddot();
    void ShowAnti_addiction();
    void RefreshReplay();
    // The update-log and activity keys: the app version text followed by "updateLog" / "activity".
    [[nodiscard]] static std::string UpdateLogKey();
    [[nodiscard]] static std::string ActivityKey();
    // The matchmaking timer text of `elapsed`: minutes of the hour and seconds, "mm:ss".
    [[nodiscard]] static std::string WaitingText(std::chrono::seconds elapsed);

    // -----------------------------------------------------------------------------------------------
    // [Hero models]
    void CreateHero(const PlayerHeroInfo& phi, ObjectRef& slot, platform::Vec3 position, bool isMaster);
    void CreateMyHero();
    void CreateLeftHero(const PlayerHeroInfo& phi);
    void CreateRightHero(const PlayerHeroInfo& phi);
    static void DestroyHero(platform::SceneObject* model);
    void CreateHeroBar(platform::SceneObject* panel, const PlayerHeroInfo& phi);
    void ShowHeroBar();
    void HideHeroBar();
    void ShowTeamHero();
    void TeammateReady(int uid, bool ready);
    // The selectHero request (10043) with the stored hero, skin and colour.
    void SendChangeHeroAndSkin();

    // -----------------------------------------------------------------------------------------------
    // [Messages]
    // Room over (its body is not read). It arrives in the battle scene, after the lobby is gone, so it
    // uses no state of the driver: a battle that is not over yet ends, and a dialog leads back to the
    // lobby.
    static void Callback_RoomOver(const Bytes& msg);
    // The ids removed when the driver is disabled.
    [[nodiscard]] static const std::vector<eProtocal>& RemovedWhenDisabled();
    // Registers `handler` for `id` on behalf of this driver; when the driver is disabled, those of
    // the ids of RemovedWhenDisabled are removed again (the others stay, as the dispatcher keeps them).
    void Observe(eProtocal protocal, Callback_NetMessage_Handle handler);

    // The profile screen's replay list reads the replay files again (set by that list).
    std::function<void()> refreshReplayList;

protected:
    void onCreate() override;
    void onEnable() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDisable() override;

private:
    void ButtonAddListener();
    void LoadAllCSV();
    void StepHeroModels(float unscaledDt);
    bool screensMade = false;
    std::vector<std::pair<eProtocal, Callback_NetMessage_Handle>> observed;
};

// The lobby's component types, for content.
namespace lobbyscene {
void RegisterTypes();
}
