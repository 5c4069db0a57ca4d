/*
 * Keeps the player's friends in three tables, accepted, received and sent, and moves entries
 * between them as lobby messages arrive. A message that carries data goes through a `social`
 * reader first, and a refused body ends the handler before a record changes. The full list
 * rebuilds all three tables; later messages change single entries. A confirm, a delete or a change
 * of presence then brings the pages and the online count into line with the tables, so the records
 * have to be edited before the refresh is called.
 */
#include "lobby/FriendManager.h"

#include "framework/core/MessageBoxManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/MessageCenter.h"
#include "lobby/Layer_Friend.h"
#include "lobby/Layer_Request.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/MetaScreens.h"
#include "platform/core/Scene.h"

#include <algorithm>

using platform::log;

// ---------------------------------------------------------------------------------------------------
// [Records]

Friend* FriendTable::find(int uid) {
    // The result points into the vector, so an add, remove or clear on this table can leave it
    // dangling; use it at once or copy the entry.
    const auto it = std::find_if(entries.begin(), entries.end(), [uid](const Friend& f) { return f.uid == uid; });
    return it == entries.end() ? nullptr : &*it;
}

// Scans by itself because `find` is not const.
bool FriendTable::contains(int uid) const {
    return std::any_of(entries.begin(), entries.end(), [uid](const Friend& f) { return f.uid == uid; });
}

// Keeps ids unique within a table: a second entry for the same id is dropped and the first keeps
// its data and place.
void FriendTable::add(Friend f) {
    if (!contains(f.uid)) entries.push_back(std::move(f));
}

// The remaining entries keep their order. An absent id changes nothing and gives false.
bool FriendTable::remove(int uid) {
    return std::erase_if(entries, [uid](const Friend& f) { return f.uid == uid; }) != 0;
}

// Leaves `onlineFriendCount` as it was; SetFriendList resets it separately.
void FriendManager::ClearAllFriendDic() {
    dicIntFriend.clear();
    dicIntFriendRecive.clear();
    dicIntFriendSend.clear();
}

// Searches accepted friends, then received, then sent requests, and the first hit wins. The name
// is returned as a copy, so it outlives later changes to the tables.
std::optional<std::string> FriendManager::NameOf(int uid) {
    for (FriendTable* t : {&dicIntFriend, &dicIntFriendRecive, &dicIntFriendSend})
        if (const Friend* f = t->find(uid)) return f->name;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------
// [Replies]

namespace social {

namespace {
// Names are at most 10 characters: 40 bytes of UTF-8; a little room for what the server stored.
constexpr std::size_t maxNameBytes = 64;
} // namespace

// The limit counts bytes, not characters: with a limit of 64, 21 Chinese characters of 3 bytes
// each (63) pass and 22 (66) throw.
std::string ReadText(ByteStreamBuff& in, std::size_t limit) {
    std::string s = in.Read_UTF8String();
    if (s.size() > limit) throw ArgumentError("text of " + std::to_string(s.size()) + " bytes");
    return s;
}

std::optional<std::vector<FriendListEntry>> ReadFriendList(const Bytes& body) {
    using Out = std::vector<FriendListEntry>;
    return ReadReply<Out>(body, "friendListResult", [](ByteStreamBuff& in) -> std::optional<Out> {
        const std::int32_t count = in.Read_Int();
        // The smallest entry takes 28 bytes, so a count of 3 needs at least 84 bytes left.
        // Checking this before the loop stops a false count early; longer names can still run past
        // the end and are caught by the reads themselves.
        constexpr std::size_t least = 7 * 4;  // six int32 fields and an empty name
        if (count < 0 || count > maxFriendEntries || in.Remaining() < std::size_t(count) * least) return std::nullopt;
        Out entries;
        for (std::int32_t i = 0; i < count; ++i) {
            FriendListEntry e;
            // The reads follow the order of the fields in the body, with the name between `online`
            // and `rank`; changing it shifts every later field.
            e.a = in.Read_Int();
            e.b = in.Read_Int();
            e.relation = in.Read_Int();
            e.online = in.Read_Int();
            e.name = ReadText(in, maxNameBytes);
            e.rank = in.Read_Int();
            e.lv = in.Read_Int();
            entries.push_back(std::move(e));
        }
        return entries;
    });
}

std::optional<FriendInfo> ReadAddFriend(const Bytes& body) {
    return ReadReply<FriendInfo>(body, "addFriend", [](ByteStreamBuff& in) -> std::optional<FriendInfo> {
        FriendInfo f;
        f.uid = in.Read_Int();
        f.online = in.Read_Int();
        f.name = ReadText(in, maxNameBytes);
        f.rank = in.Read_Int();
        f.lv = in.Read_Int();
        return f;
    });
}

std::optional<FriendInfo> ReadFriendRequest(const Bytes& body) {
    return ReadReply<FriendInfo>(body, "reciveFriendAdd", [](ByteStreamBuff& in) -> std::optional<FriendInfo> {
        FriendInfo f;
        f.uid = in.Read_Int();
        // This body has no online field, unlike the one of addFriend, so the sender is taken to be
        // online.
        f.online = 1;
        f.name = ReadText(in, maxNameBytes);
        f.rank = in.Read_Int();
        f.lv = in.Read_Int();
        return f;
    });
}

// `what` only names the reply in the log. The number is not range-checked, and for addFriendFailed
// it is a reason rather than a player id.
std::optional<std::int32_t> ReadFriendId(const Bytes& body, const char* what) {
    return ReadReply<std::int32_t>(body, what, [](ByteStreamBuff& in) -> std::optional<std::int32_t> { return in.Read_Int(); });
}

// Reasons 3 and 5 share one text; a reason outside 1 to 5 falls to the default.
std::string AddFriendFailedText(std::int32_t reason) {
    switch (reason) {
    case 1: return "不能添加自己。";
    case 2: return "您的好友数已上限。";
    case 3:
    case 5: return "对方好友数已满。";
    case 4: return "已添加过对方。";
    default: return "";
    }
}

} // namespace social

void FriendManager::SetFriendList(const std::vector<social::FriendListEntry>& entries, int me) {
    // The list is complete, so the old entries go first; otherwise `add` would keep stale ones in
    // place of the new.
    ClearAllFriendDic();
    onlineFriendCount = 0;
    for (const social::FriendListEntry& e : entries) {
        // An entry names both players, and the other one is whichever is not `me`. With `me` 7,
        // the pairs (7, 9) and (9, 7) both give 9.
        const int other = e.a == me ? e.b : e.a;
        // Relation 1 means that `a` asked and 2 that `b` asked. With `me` 7 and the pair (7, 9),
        // relation 1 is a request sent to 9, and relation 2 one received from 9.
        const bool iAsked = (e.relation == 1 && e.a == me) || (e.relation == 2 && e.b == me);
        if (iAsked) {
            dicIntFriendSend.add(Friend(other, e.name, e.online, FriendState::send, e.rank, e.lv));
        } else if (e.relation == 3) {
            dicIntFriend.add(Friend(other, e.name, e.online, FriendState::confirm, e.rank, e.lv));
            if (e.online == 1) ++onlineFriendCount;
        } else {
            // Takes whatever is left: requests the other player made, and also a relation value
            // other than 1, 2 or 3.
            dicIntFriendRecive.add(Friend(other, e.name, e.online, FriendState::recive, e.rank, e.lv));
        }
    }
}

void FriendManager::GetFriendInfo(const Bytes& msg) {
    // A refused body leaves the previous tables untouched.
    const auto entries = social::ReadFriendList(msg);
    if (!entries) return;
    log("friend");
    FriendManager& fm = *Instance();
    // The player's own id must be known by now, since it decides which side of each entry is the
    // friend.
    fm.SetFriendList(*entries, PlayerInfo::Instance()->UID);
    if (!fm.dicIntFriendRecive.empty())
        if (LobbySceneCamera* lobby = LobbySceneCamera::Current()) meta::Show(lobby->friendPoint, true);
    RefreshFriend();
}

// ---------------------------------------------------------------------------------------------------
// [Handlers]

namespace {

// Tests the active scene by name, where the other handlers ask for a current LobbySceneCamera.
bool InLobbyScene() {
    const platform::Scene* scene = platform::Scenes::activeScene();
    return scene && scene->name() == "LobbyScene";
}

// After a confirm or a delete: the pages, the red dot and the online count.
void AfterChange() {
    // RefreshFriend doesn't look for a lobby itself, so the check is made here. The count is taken
    // from the table even without a lobby.
    if (LobbySceneCamera::Current()) FriendManager::RefreshFriend();
    FriendManager::ShowFriendRecivePoint();
    FriendManager::Instance()->RefreshFriendOnlineCount();
}

} // namespace

void FriendManager::Callback_addFriend(const Bytes& msg) {
    const auto f = social::ReadAddFriend(msg);
    if (!f) return;
    // Only the dialog depends on the lobby; the sent request is recorded in any case.
    if (LobbySceneCamera::Current()) MessageBoxManager::OneButtonSetTextDelegate("已发送申请。", "确定");
    Instance()->dicIntFriendSend.add(Friend(f->uid, f->name, f->online, FriendState::send, f->rank, f->lv));
}

void FriendManager::Callback_addFriendFailed(const Bytes& msg) {
    const auto reason = social::ReadFriendId(msg, "addFriendFailed");
    if (!reason) return;
    if (InLobbyScene()) MessageBoxManager::OneButtonSetTextDelegate(social::AddFriendFailedText(*reason), "确定");
}

void FriendManager::Callback_reciveFriendAdd(const Bytes& msg) {
    const auto f = social::ReadFriendRequest(msg);
    if (!f) return;
    // Recorded before the pages are refreshed, so that they can show the new request. A repeated
    // request from the same player leaves the first entry.
    Instance()->dicIntFriendRecive.add(Friend(f->uid, f->name, 1, FriendState::recive, f->rank, f->lv));
    if (LobbySceneCamera* lobby = LobbySceneCamera::Current()) {
        meta::Show(lobby->friendPoint, true);
        RefreshFriend();
    }
}

void FriendManager::Callback_confirmFriendRequest(const Bytes& msg) {
    const auto p = social::ReadFriendId(msg, "confirmFriendRequest");
    if (!p) return;
    FriendManager& fm = *Instance();
    // The confirmed player may be in either table, depending on who asked. If both hold the id,
    // both entries go and `add` keeps just the first.
    for (FriendTable* from : {&fm.dicIntFriendSend, &fm.dicIntFriendRecive}) {
        if (Friend* f = from->find(*p)) {
            // Copied because `remove` destroys the entry `f` points to; the state changes on the
            // copy before it enters the accepted table.
            Friend moved = *f;
            moved.state = FriendState::confirm;
            fm.dicIntFriend.add(std::move(moved));
            from->remove(*p);
        }
    }
    AfterChange();
}

// The server refused the confirmation: the request stays where it was, the pages are shown afresh.
void FriendManager::Callback_confirmFriendRequestFail(const Bytes& msg) {
    const auto p = social::ReadFriendId(msg, "confirmFriendRequestFail");
    if (!p) return;
    log("confirmFriendRequestFail " + std::to_string(*p));
    AfterChange();
}

void FriendManager::Callback_deleteFriend(const Bytes& msg) {
    const auto p = social::ReadFriendId(msg, "deleteFriend");
    if (!p) return;
    FriendManager& fm = *Instance();
    // The id is removed wherever it stands, so the same message ends a friendship or a pending
    // request; tables without it are unaffected.
    for (FriendTable* t : {&fm.dicIntFriend, &fm.dicIntFriendRecive, &fm.dicIntFriendSend}) t->remove(*p);
    AfterChange();
}

// Nothing changed locally, so the body is not read and the pages stay as they are.
void FriendManager::Callback_deleteFriendFail(const Bytes&) { log("Callback_deleteFriendFail"); }

void FriendManager::SetOnline(int uid, bool isOnline) {
    // The accepted table is tried first, then the received one. Sent requests are not looked at
    // and keep the online state they were added with.
    if (Friend* f = dicIntFriend.find(uid)) f->isOnline = isOnline;
    else if (Friend* r = dicIntFriendRecive.find(uid)) r->isOnline = isOnline;
    if (LobbySceneCamera::Current()) RefreshFriendOnlineOffline();
    RefreshFriendOnlineCount();
}

void FriendManager::CallBack_friendOnline(const Bytes& msg) {
    if (const auto p = social::ReadFriendId(msg, "friendOnline")) Instance()->SetOnline(*p, true);
}

void FriendManager::CallBack_friendOffline(const Bytes& msg) {
    if (const auto p = social::ReadFriendId(msg, "friendOffline")) Instance()->SetOnline(*p, false);
}

void FriendManager::RegisterLobbyHandlers(MessageCenter& mc) {
    struct Entry {
        eProtocal id;
        const char* name;
        void (*handler)(const Bytes&);
    };
    // The names carry the prefix LobbySceneCamera although the functions belong to FriendManager.
    // The friend-list reply is not in this table, as the login scene registers it.
    static constexpr Entry handlers[] = {
        {eProtocal::friendOnline, "LobbySceneCamera::CallBack_friendOnline", &CallBack_friendOnline},
        {eProtocal::friendOffline, "LobbySceneCamera::CallBack_friendOffline", &CallBack_friendOffline},
        {eProtocal::deleteFriend, "LobbySceneCamera::Callback_deleteFriend", &Callback_deleteFriend},
        {eProtocal::confirmFriendRequest, "LobbySceneCamera::Callback_confirmFriendRequest", &Callback_confirmFriendRequest},
        {eProtocal::deleteFriendFail, "LobbySceneCamera::Callback_deleteFriendFail", &Callback_deleteFriendFail},
        {eProtocal::confirmFriendRequestFail, "LobbySceneCamera::Callback_confirmFriendRequestFail",
         &Callback_confirmFriendRequestFail},
        {eProtocal::addFriend, "LobbySceneCamera::Callback_addFriend", &Callback_addFriend},
        {eProtocal::addFriendFailed, "LobbySceneCamera::Callback_addFriendFailed", &Callback_addFriendFailed},
        {eProtocal::reciveFriendAdd, "LobbySceneCamera::Callback_reciveFriendAdd", &Callback_reciveFriendAdd},
    };
    for (const Entry& e : handlers) mc.addObsever(e.id, Callback_NetMessage_Handle(e.name, e.handler));
}

// ---------------------------------------------------------------------------------------------------
// The lobby's friend operations

void FriendManager::RefreshFriend() {
    Layer_FriendManager* screen = Layer_FriendManager::Current();
    // With no friend screen there is nothing to redraw. Either page may be unset or lack its
    // component, and the other is still rebuilt.
    if (!screen) return;
    if (auto* page = screen->layer_request ? screen->layer_request->getComponent<Layer_Request>() : nullptr) page->Init();
    if (auto* page = screen->layer_friend ? screen->layer_friend->getComponent<Layer_Friend>() : nullptr) page->Init();
}

void FriendManager::ShowFriendRecivePoint() {
    LobbySceneCamera* lobby = LobbySceneCamera::Current();
    if (!lobby) return;
    // Sets the dot both ways, so it goes out once the last received request is confirmed or
    // removed.
    meta::Show(lobby->friendPoint, !Instance()->dicIntFriendRecive.empty());
    if (Layer_FriendManager* screen = Layer_FriendManager::Current()) screen->ShowRecieveCount();
}

void FriendManager::RefreshFriendOnlineCount() {
    // Counts afresh instead of adding or subtracting one, so a repeated online message can't make
    // the number drift.
    onlineFriendCount = static_cast<std::int32_t>(
        std::count_if(dicIntFriend.all().begin(), dicIntFriend.all().end(), [](const Friend& f) { return f.isOnline; }));
}

void FriendManager::RefreshFriendOnlineOffline() {
    Layer_FriendManager* screen = Layer_FriendManager::Current();
    // A hidden screen or page is skipped, unlike in RefreshFriend, which rebuilds both pages
    // whether shown or not.
    if (!screen || !screen->sceneObject().isActiveInTree()) return;
    platform::SceneObject* page = screen->layer_friend.get();
    if (!page || !page->isActiveInTree()) return;
    if (auto* friends = page->getComponent<Layer_Friend>()) friends->Init();
}
