// The lobby's component types, by the names the lobby scene and its templates use.
#include "lobby/LobbyHeroModels.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/LobbySceneTopBar.h"
#include "lobby/LobbyWidgets.h"
#include "lobby/Toast.h"
#include "platform/assets/ComponentRegistry.h"

namespace lobbyscene {

// Ties each component type and its fields to the text names that scene and template data use. The
// compiler checks the member pointers but not the strings: a misspelled string still builds and
// simply fails to match the data. A member can therefore be renamed freely as long as its string
// stays.
void RegisterTypes() {
    using platform::assets::ComponentRegistry;
    // Each string repeats its member's spelling exactly, including the mix of button_ and btn_
    // prefixes and the capital in GameModeButtonText. A new reference needs both the member and a
    // line here. The currency buttons pass layer_store to ShowScreen when clicked.
    ComponentRegistry::define<LobbySceneCamera>("LobbySceneCamera")
        .field("layer_PlayerInfo", &LobbySceneCamera::layer_PlayerInfo)
        .field("layer_Friend", &LobbySceneCamera::layer_Friend)
        .field("layer_Club", &LobbySceneCamera::layer_Club)
        .field("layer_PassTask", &LobbySceneCamera::layer_PassTask)
        .field("layer_store", &LobbySceneCamera::layer_store)
        .field("layer_gameMode", &LobbySceneCamera::layer_gameMode)
        .field("layer_createName", &LobbySceneCamera::layer_createName)
        .field("layer_option", &LobbySceneCamera::layer_option)
        .field("layer_selectHero", &LobbySceneCamera::layer_selectHero)
        .field("layer_rankingList", &LobbySceneCamera::layer_rankingList)
        .field("layer_talk", &LobbySceneCamera::layer_talk)
        .field("friendPoint", &LobbySceneCamera::friendPoint)
        .field("layer_treasure", &LobbySceneCamera::layer_treasure)
        .field("layer_mail", &LobbySceneCamera::layer_mail)
        .field("layer_lobby", &LobbySceneCamera::layer_lobby)
        .field("layer_activity", &LobbySceneCamera::layer_activity)
        .field("layer_createRoom", &LobbySceneCamera::layer_createRoom)
        .field("layer_customRoom", &LobbySceneCamera::layer_customRoom)
        .field("layer_rollSkin", &LobbySceneCamera::layer_rollSkin)
        .field("layer_adventure", &LobbySceneCamera::layer_adventure)
        .field("layer_rollPiece", &LobbySceneCamera::layer_rollPiece)
        .field("playerName", &LobbySceneCamera::playerName)
        .field("leaveTeam", &LobbySceneCamera::leaveTeam)
        .field("myHero", &LobbySceneCamera::myHero)
        .field("leftHero", &LobbySceneCamera::leftHero)
        .field("rightHero", &LobbySceneCamera::rightHero)
        .field("right_invite", &LobbySceneCamera::right_invite)
        .field("team_left_uid", &LobbySceneCamera::team_left_uid)
        .field("team_right_uid", &LobbySceneCamera::team_right_uid)
        .field("button_GameStart", &LobbySceneCamera::button_GameStart)
        .field("button_GetReady", &LobbySceneCamera::button_GetReady)
        .field("button_CancelStart", &LobbySceneCamera::button_CancelStart)
        .field("button_gameMode", &LobbySceneCamera::button_gameMode)
        .field("button_treasure", &LobbySceneCamera::button_treasure)
        .field("button_mail", &LobbySceneCamera::button_mail)
        .field("button_PlayerInfo", &LobbySceneCamera::button_PlayerInfo)
        .field("button_SelectHero", &LobbySceneCamera::button_SelectHero)
        .field("button_activity", &LobbySceneCamera::button_activity)
        .field("button_updateLog", &LobbySceneCamera::button_updateLog)
        .field("btn_createRoom", &LobbySceneCamera::btn_createRoom)
        .field("btn_adventure", &LobbySceneCamera::btn_adventure)
        .field("btn_rollPiece", &LobbySceneCamera::btn_rollPiece)
        .field("findTime", &LobbySceneCamera::findTime)
        .field("passLv", &LobbySceneCamera::passLv)
        .field("lv", &LobbySceneCamera::lv)
        .field("exp_bar", &LobbySceneCamera::exp_bar)
        .field("vip_icon", &LobbySceneCamera::vip_icon)
        .field("blue_pass", &LobbySceneCamera::blue_pass)
        .field("tips_root", &LobbySceneCamera::tips_root)
        .field("GameModeButtonText", &LobbySceneCamera::GameModeButtonText)
        .field("leftHeroBar", &LobbySceneCamera::leftHeroBar)
        .field("myHeroBar", &LobbySceneCamera::myHeroBar)
        .field("rightHeroBar", &LobbySceneCamera::rightHeroBar)
        .field("resourceBar", &LobbySceneCamera::resourceBar)
        .field("onlineFriendCount", &LobbySceneCamera::onlineFriendCount)
        .field("chatLine", &LobbySceneCamera::chatLine)
        .field("screensRoot", &LobbySceneCamera::screensRoot)
        .field("heroSize", &LobbySceneCamera::heroSize);
    // Field names belong to their type, so playerName here does not clash with the field of the
    // same name on LobbySceneCamera.
    ComponentRegistry::define<LobbyPlayerBar>("LobbyPlayerBar")
        .field("playerName", &LobbyPlayerBar::playerName)
        .field("master", &LobbyPlayerBar::master)
        .field("ready", &LobbyPlayerBar::ready);
    // AutoTips::Set makes an object from the template of this name and writes to txt; if txt is
    // unset, it falls back to a text found among the object's children.
    ComponentRegistry::define<Bar_LobbyTips>("Bar_LobbyTips")
        .field("txt", &Bar_LobbyTips::txt)
        .field("lifetime", &Bar_LobbyTips::lifetime);
    // Defined without fields, so data can name this type but set nothing on it through this entry.
    ComponentRegistry::define<UI_LoadingCircle>("UI_LoadingCircle");
    // The four currency buttons are registered one by one because CurrencyButton has pure virtual
    // functions and cannot be created. Each names its label differently, and its Label() returns
    // that member; with the label unset, the button still opens the store but shows no number.
    ComponentRegistry::define<Button_Coin>("Button_Coin").field("coin", &Button_Coin::coin);
    ComponentRegistry::define<Button_Gem>("Button_Gem").field("gem", &Button_Gem::gem);
    // The store tab comes from the class and not from data: this button opens "gem", the same tab
    // as Button_Gem.
    ComponentRegistry::define<Button_Exp_Stone>("Button_Exp_Stone").field("stone", &Button_Exp_Stone::stone);
    ComponentRegistry::define<Button_Ticket>("Button_Ticket").field("ticket", &Button_Ticket::ticket);
    // Only color is exposed. _color is worked out from it by GetColor, so a value set there from
    // data would be overwritten for any colour within the palette.
    ComponentRegistry::define<ButtonColor>("ButtonColor").field("color", &ButtonColor::color);
    // dot may stay unset: Light and Dark then switch the image alone.
    ComponentRegistry::define<Banner_Button>("Banner_Button").field("dot", &Banner_Button::dot);
    // Each of the three may be unset. Without grid no tab is wired, without back there is no back
    // click, and without go the back click hides the banner's parent.
    ComponentRegistry::define<Banner_Left>("Banner_Left")
        .field("grid", &Banner_Left::grid)
        .field("back", &Banner_Left::back)
        .field("go", &Banner_Left::go);
    ComponentRegistry::define<Button_Back>("Button_Back");
    // Behaves exactly as Button_Back, which it inherits, but needs its own entry because templates
    // find a type by its string.
    ComponentRegistry::define<UI_Button_Close_Parent>("UI_Button_Close_Parent");
    // With go unset the click has no effect; unlike Banner_Left, there is no fallback to the
    // parent.
    ComponentRegistry::define<UI_Close>("UI_Close").field("go", &UI_Close::go);
    // Needs no field because it looks for the InputField on its own object.
    ComponentRegistry::define<MyInputField>("MyInputField");
    // ri is left out because the first frame fills it from the same object. speed defaults to 0,
    // which leaves the picture still.
    ComponentRegistry::define<UI_Earth_Move>("UI_Earth_Move").field("speed", &UI_Earth_Move::speed);
    ComponentRegistry::define<Button_Light>("Button_Light");
    // The text must be a key of LobbySceneCamera::SceneActions. It is read once, on the first
    // frame, so changing it later does not rewire the button.
    ComponentRegistry::define<LobbySceneButton>("LobbySceneButton").field("action", &LobbySceneButton::action);
}

} // namespace lobbyscene
