/*
 * Registers the component types of the profile, replay, task and option screens under the names
 * their templates use, with a text key for each data field. registerProfileScreenTypes is the
 * entry point and runs three file-local helpers, one for each group of screens. Each helper hands
 * its types to ComponentRegistry and keeps nothing itself, so the result lives wholly in the
 * registry. A member pointer is checked by the compiler, but a key is plain text and has to agree
 * with the templates by hand.
 */
#include "lobby/ScreenTypes.h"

#include "lobby/Layer_Option.h"
#include "lobby/Layer_PlayerInfo.h"
#include "lobby/Layer_Replay.h"
#include "lobby/Layer_Task.h"
#include "platform/assets/ComponentRegistry.h"

using platform::assets::ComponentRegistry;

namespace {

// Covers the profile screen with its inner pages and the replay list with its rows. Types that
// belong together are registered side by side, but each stands alone: a field of Layer_PlayerInfo
// such as "layer_replay" is only a key and a member, and does not register Layer_Replay.
void registerProfile() {
    ComponentRegistry::define<UI_PlayerInfoPolygon>("UI_PlayerInfoPolygon")
        .presentation()
        .field("poly1", &UI_PlayerInfoPolygon::poly1)
        .field("poly2", &UI_PlayerInfoPolygon::poly2)
        .field("texts", &UI_PlayerInfoPolygon::texts);
    // These keys are the bare member names, short ones such as "all" and "kill" included. They are
    // given for this one type, so the same word can serve another component without a clash of
    // members.
    ComponentRegistry::define<Layer_BattleInfo>("Layer_BattleInfo")
        .presentation()
        .field("winpercent", &Layer_BattleInfo::winpercent)
        .field("dps", &Layer_BattleInfo::dps)
        .field("combo", &Layer_BattleInfo::combo)
        .field("kill", &Layer_BattleInfo::kill)
        .field("assi", &Layer_BattleInfo::assi)
        .field("all", &Layer_BattleInfo::all)
        .field("praise", &Layer_BattleInfo::praise)
        .field("rank", &Layer_BattleInfo::rank)
        .field("pve_solo", &Layer_BattleInfo::pve_solo);
    ComponentRegistry::define<Layer_PlayerInfo>("Layer_PlayerInfo")
        .presentation()
        .field("layer_battleInfo", &Layer_PlayerInfo::layer_battleInfo)
        .field("layer_replay", &Layer_PlayerInfo::layer_replay)
        .field("layer_head", &Layer_PlayerInfo::layer_head)
        .field("root_bg", &Layer_PlayerInfo::root_bg)
        .field("battle", &Layer_PlayerInfo::battle)
        .field("replay", &Layer_PlayerInfo::replay)
        .field("btn_changeHead", &Layer_PlayerInfo::btn_changeHead)
        .field("nameInfo", &Layer_PlayerInfo::nameInfo)
        .field("lv", &Layer_PlayerInfo::lv)
        .field("polygon", &Layer_PlayerInfo::polygon)
        .field("exp", &Layer_PlayerInfo::exp);
    // The row type of the replay list has its own play and delete buttons; deleting all is a field
    // of Layer_Replay below, so the two must not be mixed up when a template is edited.
    ComponentRegistry::define<Button_Replay>("Button_Replay")
        .presentation()
        .field("num", &Button_Replay::num)
        .field("time", &Button_Replay::time)
        .field("btn_play", &Button_Replay::btn_play)
        .field("btn_delete", &Button_Replay::btn_delete);
    ComponentRegistry::define<Layer_Replay>("Layer_Replay")
        .presentation()
        .field("noreplay", &Layer_Replay::noreplay)
        .field("content", &Layer_Replay::content)
        .field("btn_deleteAll", &Layer_Replay::btn_deleteAll)
        .field("btn_close", &Layer_Replay::btn_close);
}

// A task row and the two screens of this group. The row is a type of its own, so its fields are
// written once here however many rows a screen holds.
void registerTasks() {
    // The key "proccess" is spelled as the member is. Correcting it here alone would part it from
    // templates that use this spelling.
    ComponentRegistry::define<Bar_TaskItem>("Bar_TaskItem")
        .presentation()
        .field("info", &Bar_TaskItem::info)
        .field("proccess", &Bar_TaskItem::proccess)
        .field("_lock", &Bar_TaskItem::_lock)
        .field("_check", &Bar_TaskItem::_check);
    ComponentRegistry::define<Layer_Task>("Layer_Task")
        .presentation()
        .field("content", &Layer_Task::content)
        .field("alltask", &Layer_Task::alltask);
    // Five single members with a key each, so the number of bars is fixed by the class and a sixth
    // needs a change in both places.
    ComponentRegistry::define<Layer_Challenge>("Layer_Challenge")
        .presentation()
        .field("bar1", &Layer_Challenge::bar1)
        .field("bar2", &Layer_Challenge::bar2)
        .field("bar3", &Layer_Challenge::bar3)
        .field("bar4", &Layer_Challenge::bar4)
        .field("bar5", &Layer_Challenge::bar5);
}

// Covers the option screen, its language button and the language text.
void registerOptions() {
    // Several keys differ only by an ending: "buttonSetting" and "setting" are separate members
    // from "buttonSettingLayer" and "settingLayer". The outline, transparency and hit choices have
    // two members each, one for on and one for off, rather than a single switch.
    ComponentRegistry::define<Layer_Option>("Layer_Option")
        .presentation()
        .field("buttonSetting", &Layer_Option::buttonSetting)
        .field("logout", &Layer_Option::logout)
        .field("setting", &Layer_Option::setting)
        .field("button_language", &Layer_Option::button_language)
        .field("btn_deleteAccount", &Layer_Option::btn_deleteAccount)
        .field("btn_close", &Layer_Option::btn_close)
        .field("low", &Layer_Option::low)
        .field("medium", &Layer_Option::medium)
        .field("redOutline_on", &Layer_Option::redOutline_on)
        .field("redOutline_off", &Layer_Option::redOutline_off)
        .field("transparent_on", &Layer_Option::transparent_on)
        .field("transparent_off", &Layer_Option::transparent_off)
        .field("hit_on", &Layer_Option::hit_on)
        .field("hit_off", &Layer_Option::hit_off)
        .field("music", &Layer_Option::music)
        .field("sound", &Layer_Option::sound)
        .field("buttonSettingLayer", &Layer_Option::buttonSettingLayer)
        .field("settingLayer", &Layer_Option::settingLayer)
        .field("layer_language", &Layer_Option::layer_language);
    ComponentRegistry::define<Button_Language>("Button_Language")
        .presentation()
        .field("language", &Button_Language::language);
    // Has no fields to fill, yet is still registered so that a template can name it.
    ComponentRegistry::define<Text_LanguageUpdate>("Text_LanguageUpdate").presentation();
}

} // namespace

// A type left out of the three helpers is not registered by this call, so a new component of these
// screens belongs in one of them.
void registerProfileScreenTypes() {
    registerProfile();
    registerTasks();
    registerOptions();
}
