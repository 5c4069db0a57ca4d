#pragma once
// The friend screen: three pages (friends, requests received, add a friend), a panel about one
// player with its delete button, and the rows of the first two pages. The records are
// FriendManager's; the pages rebuild their rows from them each time they are shown or a friend
// message arrives.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <string>

struct Friend;

class Layer_FriendManager : public platform::Component {
public:
    platform::Ref<platform::SceneObject> layer_friend, layer_request, layer_addfriend;
    platform::Ref<platform::SceneObject> layer_info, layer_detail;
    platform::Ref<platform::Text> recieveCount;
    platform::Ref<platform::Button> friend_, request, add;
    platform::Ref<platform::Button> btn_delete, btn_closeInfo;
    platform::Ref<platform::Text> infoName;  // the panel's player name
    int uid = 0;  // the player shown in the panel

    void Button_Friend();
    void Button_Request();
    void Button_Add();
    void OnClick_CloseInfo();
    void ShowPlayerInfo(int _uid);
    void OnClick_DeleteFriend();
    // The two-button delete dialog; confirming sends deleteFriend for `uid`.
    static void AskDelete(int uid);
    // The number of requests received, or the empty text when there is none.
    void ShowRecieveCount();

    // The friend screen of the current lobby, if one exists.
    [[nodiscard]] static Layer_FriendManager* Current();

protected:
    void onCreate() override;
    void onEnable() override;

private:
    void ShowPage(platform::SceneObject* page);
};

// The friend page.
class Layer_Friend : public platform::Component {
public:
    platform::Ref<platform::SceneObject> content, nofriend;
    void Init();

protected:
    void onEnable() override { Init(); }
};

// One request received: accept or decline it.
class Button_FriendRequestBar : public platform::Component {
public:
    platform::Ref<platform::Text> number, playername, ranking;
    platform::Ref<platform::Button> accept, decline;
    int UID = 0;

    void SetBar(int i, const Friend& f);
    void Button_Accept();
    void Button_Decline();

protected:
    void onCreate() override;
};

void registerSocialComponents();
