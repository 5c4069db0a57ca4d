/*
 * Ties the lobby's matchmaking, game-mode and room components to text names, so that code holding
 * only a name can reach the C++ type and its members. One function makes a separate chained
 * registration for each component type, and each chain pairs text keys with pointers to members of
 * that type. It creates no components and fills in no widgets. The registration is an ordinary
 * function, not a static initialiser, so nothing is registered until it is called.
 */
#include "lobby/LobbyMatchTypes.h"

#include "lobby/Layer_CreateRoom.h"
#include "lobby/Layer_CustomRoom.h"
#include "lobby/Layer_GameMode.h"
#include "lobby/LobbyMatch.h"
#include "platform/assets/ComponentRegistry.h"

using platform::assets::ComponentRegistry;

// The compiler checks each member pointer against its class but never compares it with the text
// beside it. Renaming a member therefore forces an edit to the pointer, while a stale or misspelt
// key still builds. For example, "btn_hero" would go on naming &Layer_GameMode::btn_hero after a
// typo in the string, only under the wrong key.
void registerLobbyMatchComponents() {
    // The prefixes are not uniform here: "button_pve" and "button_pvp" stand beside
    // "btn_entertainment" and "btn_moba". Copy the member's exact spelling when adding a key.
    ComponentRegistry::define<Layer_GameMode>("Layer_GameMode")
        .presentation()
        .field("scrollview_pve", &Layer_GameMode::scrollview_pve)
        .field("scrollview_pvp", &Layer_GameMode::scrollview_pvp)
        .field("sv_entertainment", &Layer_GameMode::sv_entertainment)
        .field("scrollview_tutor", &Layer_GameMode::scrollview_tutor)
        .field("layer_pve_point", &Layer_GameMode::layer_pve_point)
        .field("layer_mode", &Layer_GameMode::layer_mode)
        .field("layer_customSet", &Layer_GameMode::layer_customSet)
        .field("button_pve", &Layer_GameMode::button_pve)
        .field("button_pvp", &Layer_GameMode::button_pvp)
        .field("btn_entertainment", &Layer_GameMode::btn_entertainment)
        .field("button_tutor", &Layer_GameMode::button_tutor)
        .field("btn_moba", &Layer_GameMode::btn_moba)
        .field("btn_pve_point", &Layer_GameMode::btn_pve_point)
        .field("btn_point_back", &Layer_GameMode::btn_point_back)
        .field("btn_back", &Layer_GameMode::btn_back)
        .field("btn_customSet", &Layer_GameMode::btn_customSet)
        .field("btn_basic", &Layer_GameMode::btn_basic)
        .field("btn_medium", &Layer_GameMode::btn_medium)
        .field("btn_advance", &Layer_GameMode::btn_advance)
        .field("btn_hero", &Layer_GameMode::btn_hero);
    // The key "_lock" keeps the member's leading underscore.
    ComponentRegistry::define<Button_GameMode>("Button_GameMode")
        .presentation()
        .field("info", &Button_GameMode::info)
        .field("_lock", &Button_GameMode::_lock)
        .field("mode", &Button_GameMode::mode);
    // "create" and "layer_create" are different members, as are "enter" and "layer_enter", so
    // neither of a pair can stand in for the other.
    ComponentRegistry::define<Layer_CreateRoom>("Layer_CreateRoom")
        .presentation()
        .field("create", &Layer_CreateRoom::create)
        .field("enter", &Layer_CreateRoom::enter)
        .field("banner_create", &Layer_CreateRoom::banner_create)
        .field("banner_enter", &Layer_CreateRoom::banner_enter)
        .field("solo", &Layer_CreateRoom::solo)
        .field("duo", &Layer_CreateRoom::duo)
        .field("btn_solo_wheel", &Layer_CreateRoom::btn_solo_wheel)
        .field("btn_solo_wheel_random", &Layer_CreateRoom::btn_solo_wheel_random)
        .field("mode_moba", &Layer_CreateRoom::mode_moba)
        .field("mode_ball", &Layer_CreateRoom::mode_ball)
        .field("mode_wagon", &Layer_CreateRoom::mode_wagon)
        .field("roomNum", &Layer_CreateRoom::roomNum)
        .field("layer_create", &Layer_CreateRoom::layer_create)
        .field("layer_enter", &Layer_CreateRoom::layer_enter)
        .field("grid", &Layer_CreateRoom::grid);
    // This type has its own chain, apart from the room view's, so a new member of the bar is added
    // here.
    ComponentRegistry::define<Bar_CustomRoomHero>("Bar_CustomRoomHero")
        .presentation()
        .field("heroImg", &Bar_CustomRoomHero::heroImg)
        .field("invite", &Bar_CustomRoomHero::invite)
        .field("change", &Bar_CustomRoomHero::change)
        .field("ready", &Bar_CustomRoomHero::ready)
        .field("playerName", &Bar_CustomRoomHero::playerName)
        .field("crown", &Bar_CustomRoomHero::crown)
        .field("root", &Bar_CustomRoomHero::root);
    // "roomNum" is also a key of Layer_CreateRoom; each chain binds it to its own class's member.
    ComponentRegistry::define<Layer_CustomRoom>("Layer_CustomRoom")
        .presentation()
        .field("leave", &Layer_CustomRoom::leave)
        .field("gameMode", &Layer_CustomRoom::gameMode)
        .field("roomNum", &Layer_CustomRoom::roomNum)
        .field("L1", &Layer_CustomRoom::L1)
        .field("L2", &Layer_CustomRoom::L2)
        .field("L3", &Layer_CustomRoom::L3)
        .field("R1", &Layer_CustomRoom::R1)
        .field("R2", &Layer_CustomRoom::R2)
        .field("R3", &Layer_CustomRoom::R3);
    // Unlike the other chains, this one does not call presentation(). The members findDeltaTime,
    // hooks and friendListRequested have no key: they hold a wait's start time, callbacks and a
    // static flag for the login, all set while running.
    ComponentRegistry::define<LobbyMatch>("LobbyMatch")
        .field("button_GameStart", &LobbyMatch::button_GameStart)
        .field("button_GetReady", &LobbyMatch::button_GetReady)
        .field("button_CancelStart", &LobbyMatch::button_CancelStart)
        .field("leaveTeam", &LobbyMatch::leaveTeam)
        .field("button_gameMode", &LobbyMatch::button_gameMode)
        .field("btn_createRoom", &LobbyMatch::btn_createRoom)
        .field("right_invite", &LobbyMatch::right_invite)
        .field("myHeroBar", &LobbyMatch::myHeroBar)
        .field("resourceBar", &LobbyMatch::resourceBar)
        .field("layer_gameMode", &LobbyMatch::layer_gameMode)
        .field("layer_createRoom", &LobbyMatch::layer_createRoom)
        .field("layer_customRoom", &LobbyMatch::layer_customRoom)
        .field("layer_selectHero", &LobbyMatch::layer_selectHero)
        .field("layer_friend", &LobbyMatch::layer_friend)
        .field("findTime", &LobbyMatch::findTime);
}
