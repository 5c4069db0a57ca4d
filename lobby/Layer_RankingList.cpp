#include "lobby/Layer_RankingList.h"

#include "framework/data/LobbySend.h"
#include "framework/net/MessageCenter.h"
#include "lobby/MetaScreens.h"
#include "platform/core/Log.h"

using platform::Ref;

void Button_FriendBar::SetBar(int i, int _uid, const std::string& _pname, bool isonline, int _lv, int _rank) {
    uid = _uid;
    meta::SetText(num, std::to_string(i));
    meta::SetText(pname, _pname);
    meta::SetText(lv, "Lv." + std::to_string(_lv));
    if (platform::Text* t = lv.get()) t->sceneObject().setActive(_lv != 0);
    meta::SetText(rank, std::to_string(_rank));
    meta::Show(online, isonline);
}

void Layer_RankingList::onCreate() {
    list_personalBars.clear();
    list_clanBars.clear();
    const Ref<Layer_RankingList> self(this);
    meta::Wire(btn_personal, self, &Layer_RankingList::Button_PersonalRank);
    meta::Wire(btn_clan, self, &Layer_RankingList::Button_ClanRank);
}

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
    if (!rows) return false;
    list.clear();
    meta::ClearChildren(content);
    platform::log(personal ? "Callback_getRankingList" : "Callback_getClanRank");
    for (const meta::RankEntry& e : *rows) {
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

void Layer_RankingList::showBars(const std::vector<RankBar>& bars) {
    int position = 1;
    for (const RankBar& b : bars) {
        platform::SceneObject* row = meta::Make("Button_FriendBar", content);
        if (!row) return;
        if (auto* bar = row->getComponent<Button_FriendBar>()) {
            bar->SetBar(position, -1, b.name, false, b.lv, b.rank);
            for (auto* part : {&bar->delete_, &bar->watch, &bar->invite, &bar->online}) meta::Show(*part, false);
        }
        ++position;
    }
}

void Layer_RankingList::ShowPersonalBar() { showBars(list_personalBars); }
void Layer_RankingList::ShowClanBar() { showBars(list_clanBars); }
