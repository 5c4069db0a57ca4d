/*
 * Fills the rows used for players and rankings, and shows the personal and clan rankings on
 * request. A tab button sends an empty request; the reply, observed while the screen is enabled,
 * goes through fill() into that ranking's vector, and showBars() makes one row per entry. Both
 * rankings share one content root, so the latest accepted reply replaces what was shown. Ranking
 * rows carry uid -1, which switches off the actions that need a player.
 */
#include "lobby/Layer_RankingList.h"

#include "framework/data/LobbySend.h"
#include "framework/net/MessageCenter.h"
#include "framework/core/LocalizationManager.h"
#include "lobby/Layer_Friend.h"
#include "lobby/LobbyMatch.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/MetaScreens.h"
#include "platform/core/Log.h"

using platform::Ref;

void Button_FriendBar::SetBar(int i, int _uid, const std::string& _pname, bool isonline, int _lv, int _rank) {
    // Kept because the row's buttons act later and have only these two fields to go by.
    uid = _uid;
    shownName = _pname;
    meta::SetText(num, std::to_string(i));
    meta::SetText(pname, _pname);
    // If text 10146 is missing the label is still readable: level 12 gives "Lv.12".
    meta::SetText(lv, LocalizationManager::GetLocalDynamicText(10146, std::to_string(_lv)).value_or("Lv." + std::to_string(_lv)));
    // Level 0 means there is no level to show, as in the clan ranking, so the label is hidden.
    if (platform::Text* t = lv.get()) t->sceneObject().setActive(_lv != 0);
    meta::SetText(rank, std::to_string(_rank));
    // The online part is a text ("在线" / "离线") where the row has one, else a mark shown while online.
    if (platform::Text* t = online ? online->getComponent<platform::Text>() : nullptr) {
        t->setText(isonline ? "在线" : "离线");
        meta::Show(online, true);
    } else {
        meta::Show(online, isonline);
    }
    meta::Show(invite, isonline);
    // Must stay after the online handling, which may just have shown the invite button; -1 marks a
    // row without a player behind it.
    if (uid == -1) {
        meta::Show(watch, false);
        meta::Show(invite, false);
    }
}

void Button_FriendBar::SetLeader(bool b) { meta::Show(Leader, b); }

void Button_FriendBar::onCreate() {
    // The watch button starts hidden, and SetBar does not show it.
    meta::Show(watch, false);
    // The background at scale one and position zero, as every row of the list has it.
    if (bg_bar_root) (void)meta::Make("Bg_Bar_None", bg_bar_root);
    const Ref<Button_FriendBar> self(this);
    meta::Wire(btn_info, self, &Button_FriendBar::OnClick_Info);
    // These three parts are plain scene objects, so their button component is looked up first; a
    // part without one is left unwired.
    const auto wireObject = [&self](const Ref<platform::SceneObject>& o, void (Button_FriendBar::*op)()) {
        auto* b = o ? o->getComponent<platform::Button>() : nullptr;
        if (b) meta::Wire(Ref<platform::Button>(b), self, op);
    };
    wireObject(invite, &Button_FriendBar::Button_Invite);
    wireObject(delete_, &Button_FriendBar::Button_Delete);
    wireObject(watch, &Button_FriendBar::Button_Watch);
}

void Button_FriendBar::OnClick_Info() {
    platform::log("Show Info");
    if (Layer_FriendManager* screen = Layer_FriendManager::Current()) screen->ShowPlayerInfo(uid);
}

void Button_FriendBar::Button_Invite() {
    // Zero and negative ids name no player, so nothing is sent and no tip appears.
    if (uid <= 0) return;
    LobbyMatch::Invite(uid);
    if (LobbySceneCamera* lobby = LobbySceneCamera::Current()) {
        lobby->AddTip("正在邀请" + shownName);
        lobby->InvitingFriend(shownName, uid);
    }
}

void Button_FriendBar::Button_Delete() {
    // The same limit as for invitations; Layer_FriendManager takes over from here.
    if (uid > 0) Layer_FriendManager::AskDelete(uid);
}

void Layer_RankingList::onCreate() {
    list_personalBars.clear();
    list_clanBars.clear();
    const Ref<Layer_RankingList> self(this);
    meta::Wire(btn_personal, self, &Layer_RankingList::Button_PersonalRank);
    meta::Wire(btn_clan, self, &Layer_RankingList::Button_ClanRank);
}

// Enabling the screen only starts listening. A ranking is requested when its button is pressed, so
// rows from an earlier reply stay until then.
void Layer_RankingList::onEnable() {
    const Ref<Layer_RankingList> self(this);
    MessageCenter& mc = *MessageCenter::Instance();
    mc.addObsever(eProtocal::getPersonalRank,
                  Callback_NetMessage_Handle::Bind(self, &Layer_RankingList::Callback_getPersonalRank));
    mc.addObsever(eProtocal::getClanRank, Callback_NetMessage_Handle::Bind(self, &Layer_RankingList::Callback_getClanRank));
}

void Layer_RankingList::onDisable() {
    const Ref<Layer_RankingList> self(this);
    MessageCenter& mc = *MessageCenter::Instance();
    // Binds the same object and methods as onEnable, so that the removal matches what was added.
    mc.removeObserver(eProtocal::getPersonalRank,
                      Callback_NetMessage_Handle::Bind(self, &Layer_RankingList::Callback_getPersonalRank));
    mc.removeObserver(eProtocal::getClanRank,
                      Callback_NetMessage_Handle::Bind(self, &Layer_RankingList::Callback_getClanRank));
}

void Layer_RankingList::Button_PersonalRank() { SendToLobby(static_cast<int>(eProtocal::getPersonalRank)); }
void Layer_RankingList::Button_ClanRank() { SendToLobby(static_cast<int>(eProtocal::getClanRank)); }

namespace {

// Replaces `list` with the reply's entries; false for a refused reply.
bool fill(const Bytes& body, bool personal, std::vector<RankBar>& list, const Ref<platform::SceneObject>& content) {
    const auto rows = meta::ReadRanks(body, personal);
    // Tested before anything is cleared, so a refused reply leaves both the stored list and the
    // visible rows as they were.
    if (!rows) return false;
    list.clear();
    meta::ClearChildren(content);
    platform::log(personal ? "Callback_getRankingList" : "Callback_getClanRank");
    for (const meta::RankEntry& e : *rows) {
        // Clan entries are stored with level 0, which makes SetBar hide the level label.
        list.push_back({e.name, e.rank, personal ? e.lv : 0});
        platform::log(e.name + std::to_string(e.rank));
    }
    return true;
}

} // namespace

void Layer_RankingList::Callback_getPersonalRank(const Bytes& body) {
    if (fill(body, true, list_personalBars, content)) ShowPersonalBar();
}

void Layer_RankingList::Callback_getClanRank(const Bytes& body) {
    if (fill(body, false, list_clanBars, content)) ShowClanBar();
}

// Adds rows without clearing the content; fill() has emptied it just before. Calling it again on
// its own would append the same rows a second time.
void Layer_RankingList::showBars(const std::vector<RankBar>& bars) {
    int position = 1;
    for (const RankBar& b : bars) {
        platform::SceneObject* row = meta::Make("Button_FriendBar", content);
        // The template is the same for each row, so the first failure ends the loop.
        if (!row) return;
        if (auto* bar = row->getComponent<Button_FriendBar>()) {
            // The position is counted here, while the rank is the reply's own value: the third
            // entry is numbered 3 even if its rank says 2.
            bar->SetBar(position, -1, b.name, false, b.lv, b.rank);
            // Has to follow SetBar, which shows the online part again when it is a text. These
            // parts make no sense for a ranking entry.
            for (auto* part : {&bar->delete_, &bar->watch, &bar->invite, &bar->online, &bar->Leader}) meta::Show(*part, false);
            if (platform::Button* info = bar->btn_info.get()) info->sceneObject().setActive(false);
        }
        // Counted even for a row without a Button_FriendBar, so later numbers still match the
        // places in the list.
        ++position;
    }
}

void Layer_RankingList::ShowPersonalBar() { showBars(list_personalBars); }
void Layer_RankingList::ShowClanBar() { showBars(list_clanBars); }
