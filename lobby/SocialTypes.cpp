// The template names and fields of the friend and chat screens, and what the lobby's other parts
// ask of the friend and chat records.
#include "lobby/ChatManager.h"
#include "lobby/FriendManager.h"
#include "lobby/Layer_AddFriend.h"
#include "lobby/Layer_Friend.h"
#include "lobby/Layer_Request.h"
#include "lobby/Layer_Talk.h"
#include "lobby/LobbySceneCamera.h"
#include "platform/assets/ComponentRegistry.h"

using platform::assets::ComponentRegistry;

// Registers the friend and chat components, then gives the lobby camera its way to ask for the
// number of friends online. Both are done in one call, so leaving it out would lose the hook as
// well as the types.
void registerSocialComponents() {
    using M = Layer_FriendManager;
    // The key "friend" goes to the member friend_, because friend is a reserved word in C++ and
    // cannot name a member. The key has no underscore and must stay so for templates that use it.
    // "recieveCount" likewise keeps the member's spelling.
    ComponentRegistry::define<M>("Layer_FriendManager")
        .presentation()
        .field("layer_friend", &M::layer_friend).field("layer_request", &M::layer_request)
        .field("layer_addfriend", &M::layer_addfriend).field("layer_info", &M::layer_info)
        .field("layer_detail", &M::layer_detail).field("recieveCount", &M::recieveCount).field("friend", &M::friend_)
        .field("request", &M::request).field("add", &M::add).field("btn_delete", &M::btn_delete)
        .field("btn_closeInfo", &M::btn_closeInfo).field("infoName", &M::infoName);
    ComponentRegistry::define<Layer_Friend>("Layer_Friend")
        .presentation()
        .field("content", &Layer_Friend::content).field("nofriend", &Layer_Friend::nofriend);
    ComponentRegistry::define<Layer_Request>("Layer_Request")
        .presentation()
        .field("content", &Layer_Request::content).field("noRequest", &Layer_Request::noRequest);
    // The same pairing of "friend" with friend_ as above, but on another class: the two members
    // are unrelated.
    ComponentRegistry::define<Layer_AddFriend>("Layer_AddFriend")
        .presentation()
        .field("friend", &Layer_AddFriend::friend_).field("btn_add", &Layer_AddFriend::btn_add);
    using R = Button_FriendRequestBar;
    // The row of one request, with its own accept and decline fields, while Layer_Request holds
    // only the list's parent and the notice for an empty list.
    ComponentRegistry::define<R>("Button_FriendRequestBar")
        .presentation()
        .field("number", &R::number).field("playername", &R::playername).field("ranking", &R::ranking)
        .field("accept", &R::accept).field("decline", &R::decline);

    using T = Layer_Talk;
    // The keys "rapidChat" and "chatlog" are separate from "layer_rapid" and "layer_log", and the
    // contents are separate again as "rapidContent" and "logContent". Each channel button has its
    // own member too, so a further channel needs a new member and a new field here.
    ComponentRegistry::define<T>("Layer_Talk")
        .presentation()
        .field("rapidChat", &T::rapidChat).field("chatlog", &T::chatlog).field("layer_rapid", &T::layer_rapid)
        .field("layer_log", &T::layer_log).field("rapidContent", &T::rapidContent).field("logContent", &T::logContent)
        .field("nolog", &T::nolog).field("newChatPoint", &T::newChatPoint).field("input", &T::input)
        .field("send", &T::send).field("close", &T::close).field("scrollbar", &T::scrollbar)
        .field("btn_team", &T::btn_team).field("btn_world", &T::btn_world).field("btn_club", &T::btn_club)
        .field("btn_whisper", &T::btn_whisper).field("channelName", &T::channelName).field("target", &T::target);
    // Registered by name alone, with no data field for a template to set.
    ComponentRegistry::define<Button_RapidChatItem>("Button_RapidChatItem").presentation();
    using C = Button_ChatLogItem;
    // Name, content and background each exist twice, once for the left side and once for the
    // right. The two sides must keep their own members: a key paired with the other side's pointer
    // could still compile and would swap them.
    ComponentRegistry::define<C>("Button_ChatLogItem")
        .presentation()
        .field("leftname", &C::leftname).field("rightname", &C::rightname).field("leftcontent", &C::leftcontent)
        .field("rightcontent", &C::rightcontent).field("leftBG", &C::leftBG).field("rightBG", &C::rightBG);

    // The lambda captures nothing and looks the manager up on each call, so the camera gets the
    // count of that moment and not the one at registration. FriendManager::Instance() is therefore
    // not called here, only when the hook is run.
    LobbySceneCamera::Hooks().onlineFriendCount = [] { return FriendManager::Instance()->onlineFriendCount; };
}

// ---------------------------------------------------------------------------------------------------
// The lobby's chat button

void LobbySceneCamera::Button_Talk() {
    // Every channel but the team's works out of a team too: the screen opens on the world then.
    ShowScreen(layer_talk.get());
}
