/*
 * Rebuilds the list of received friend requests from FriendManager's table, numbering the rows
 * from 1 and showing the noRequest object when the table is empty.
 */
#include "lobby/Layer_Request.h"

#include "lobby/FriendManager.h"
#include "lobby/Layer_Friend.h"
#include "lobby/MetaScreens.h"

void Layer_Request::Init() {
    meta::ClearChildren(content);
    const FriendTable& requests = FriendManager::Instance()->dicIntFriendRecive;
    int i = 1;
    for (const Friend& f : requests.all()) {
        platform::SceneObject* row = meta::Make("Button_FriendRequestBar", content);
        // Without the row template the remaining requests would fail too.
        if (!row) break;
        if (auto* bar = row->getComponent<Button_FriendRequestBar>()) bar->SetBar(i, f);
        ++i;
    }
    meta::Show(noRequest, requests.empty());
}
