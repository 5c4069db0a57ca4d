/*
 * Runs the friend screen: it switches between three pages, shows a panel about one player and
 * sends friend requests, answers and deletions as messages carrying a uid. Names, rows and counts
 * are read from FriendManager. The buttons here send a message and leave those records as they
 * are, so a row does not vanish by the click itself. ShowPlayerInfo has to come before the panel's
 * delete button, which acts on the uid stored there.
 */
#include "lobby/Layer_Friend.h"

#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/net/ByteStreamBuff.h"
#include "lobby/FriendManager.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/Layer_RankingList.h"
#include "lobby/MetaScreens.h"
#include "framework/data/LobbySend.h"

using platform::Ref;
using platform::SceneObject;

namespace social {

// The body is the uid alone; what is to happen to that player is told by the message id.
void SendFriendId(eProtocal id, int uid) {
    ByteStreamBuff body;
    body.Write_Int(uid);
    SendToLobby(static_cast<int>(id), body.ToArray());
}

} // namespace social

// ---------------------------------------------------------------------------------------------------
// The screen

Layer_FriendManager* Layer_FriendManager::Current() {
    // Gives null at each missing step: no lobby, no friend screen in it, or no such component on
    // the screen.
    LobbySceneCamera* lobby = LobbySceneCamera::Current();
    SceneObject* screen = lobby ? lobby->layer_Friend.get() : nullptr;
    return screen ? screen->getComponent<Layer_FriendManager>() : nullptr;
}

// Starts with the detail area in view and the info panel closed; these two take turns on the
// screen.
void Layer_FriendManager::onCreate() {
    meta::Show(layer_info, false);
    meta::Show(layer_detail, true);
    const Ref<Layer_FriendManager> self(this);
    meta::Wire(friend_, self, &Layer_FriendManager::Button_Friend);
    meta::Wire(request, self, &Layer_FriendManager::Button_Request);
    meta::Wire(add, self, &Layer_FriendManager::Button_Add);
    meta::Wire(btn_closeInfo, self, &Layer_FriendManager::OnClick_CloseInfo);
    meta::Wire(btn_delete, self, &Layer_FriendManager::OnClick_DeleteFriend);
}

void Layer_FriendManager::onEnable() { ShowRecieveCount(); }

void Layer_FriendManager::ShowRecieveCount() {
    const std::size_t n = FriendManager::Instance()->dicIntFriendRecive.size();
    meta::SetText(recieveCount, n == 0 ? std::string() : std::to_string(n));
}

void Layer_FriendManager::ShowPage(SceneObject* page) {
    // Shows the page whose pointer matches and hides the other two, so a single call does the
    // whole switch.
    for (const Ref<SceneObject>* p : {&layer_friend, &layer_request, &layer_addfriend}) meta::Show(*p, p->get() == page);
    // The panel belongs to a player picked earlier, so it is closed with every change of page.
    OnClick_CloseInfo();
}

void Layer_FriendManager::Button_Friend() { ShowPage(layer_friend.get()); }
void Layer_FriendManager::Button_Request() { ShowPage(layer_request.get()); }
void Layer_FriendManager::Button_Add() { ShowPage(layer_addfriend.get()); }

void Layer_FriendManager::OnClick_CloseInfo() {
    meta::Show(layer_info, false);
    meta::Show(layer_detail, true);
}

void Layer_FriendManager::ShowPlayerInfo(int _uid) {
    uid = _uid;
    // A uid without a known name leaves the label blank, but the panel still opens and keeps the
    // uid.
    meta::SetText(infoName, FriendManager::Instance()->NameOf(_uid).value_or(""));
    meta::Show(layer_info, true);
    meta::Show(layer_detail, false);
}

void Layer_FriendManager::AskDelete(int uid) {
    // The lambda copies the uid, so opening the panel for another player while the dialog waits
    // does not change who is deleted. Cancelling sends nothing.
    MessageBoxManager::TwoButtonSetTextDelegate("要删除好友吗？", LocalizationManager::Cancel(), LocalizationManager::Confirm(), {},
                                                [uid] { social::SendFriendId(eProtocal::deleteFriend, uid); }, "");
}

void Layer_FriendManager::OnClick_DeleteFriend() { AskDelete(uid); }

// ---------------------------------------------------------------------------------------------------
// The friend page and the request rows

void Layer_Friend::Init() {
    // Old rows go first; otherwise each showing of the page would add the whole list again.
    meta::ClearChildren(content);
    const FriendTable& friends = FriendManager::Instance()->dicIntFriend;
    int i = 1;
    for (const Friend& f : friends.all()) {
        SceneObject* row = meta::Make("Button_FriendBar", content);
        // One failed row ends the loop, since the following ones would ask for the same prefab.
        if (!row) break;
        if (auto* bar = row->getComponent<Button_FriendBar>()) bar->SetBar(i, f.uid, f.name, f.isOnline, f.lv, f.rank);
        ++i;
    }
    // Depends on the records, not on the rows made, so the "no friends" notice stays hidden if
    // rows failed to build.
    meta::Show(nofriend, friends.empty());
}

void Button_FriendRequestBar::onCreate() {
    const Ref<Button_FriendRequestBar> self(this);
    meta::Wire(accept, self, &Button_FriendRequestBar::Button_Accept);
    meta::Wire(decline, self, &Button_FriendRequestBar::Button_Decline);
}

void Button_FriendRequestBar::SetBar(int i, const Friend& f) {
    // Both buttons send this id, so SetBar has to run before the row can be used.
    UID = f.uid;
    meta::SetText(number, std::to_string(i));
    meta::SetText(playername, f.name);
    meta::SetText(ranking, std::to_string(f.rank));
}

void Button_FriendRequestBar::Button_Accept() { social::SendFriendId(eProtocal::confirmFriendRequest, UID); }
// Declining uses the same message as deleting a friend.
void Button_FriendRequestBar::Button_Decline() { social::SendFriendId(eProtocal::deleteFriend, UID); }
