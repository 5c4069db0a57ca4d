#pragma once
// The club screen: for a player without a club, the recommended clubs, a search by name and the
// founding page; for a member, the club's page with its members. Its eight reply handlers are
// registered while it is shown. The club page (`Layer_Club_Info`) keeps the last club it showed
// until the player leaves.
#include "framework/net/Frame.h"
#include "lobby/ClubManager.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <optional>
#include <string>

// A recommended club's row (template "Button_ClubBar").
class Button_ClubBar : public platform::Component {
public:
    platform::Ref<platform::Text> clubName, csize, cpoint;
    Club club;

    void SetBar(const Club& c);
    // Tints every row under the same parent as unselected, then this one as selected.
    void Light();
    void UnLight();
};

// A member's row (template "Button_ClubMember"); its `invite` button invites the member.
class Button_ClubMember : public platform::Component {
public:
    platform::Ref<platform::Text> number, playername, online, Leader, ranking;
    platform::Ref<platform::Button> invite;
    int UID = 0;

    void SetBar(int i, const ClubMember& cb);
    void SetLeader(bool b);
    // Invites the member to the player's team, or to the room the player is in.
    void Button_Invite();

protected:
    void onCreate() override;
};

// The club page: name, description and members of `club`, with join or leave.
class Layer_Club_Info : public platform::Component {
public:
    platform::Ref<platform::Text> cname, cinfo;
    platform::Ref<platform::SceneObject> content;
    platform::Ref<platform::Button> leave, enter;
    std::optional<Club> club;

    void Show();
    void SetInfo(Club info);
    void OnClick_Enter();
    void OnClick_Leave();

protected:
    void onCreate() override;
};

class Layer_Club : public platform::Component {
public:
    platform::Ref<platform::SceneObject> layer_find, layer_club_info, layer_club_create, content;
    platform::Ref<platform::InputField> clubname;
    platform::Ref<platform::Text> clubName, clubInfo;
    platform::Ref<platform::Button> btn_mine, btn_find, btn_create, btn_enter, btn_backToRecommend;
    platform::Ref<platform::Button> btn_search, back;  // the search by name and closing the screen
    int cid_selected = 0;

    void OnClick_MyClub();
    void OnClick_FindClub();
    void OnClick_Back2Recommend();
    void OnClick_CreateClub();
    void OnClick_Enter();
    void Button_FindClubName();
    static void FindClub(int cid);
    static void SendRecommendClub();

    void CallBack_RecommendClub(const Bytes& msg);
    void CallBack_FindClub(const Bytes& msg);
    void CallBack_findClubNoName(const Bytes& msg);
    void CallBack_enterClub(const Bytes& msg);
    void CallBack_enterClubFailed(const Bytes& msg);
    void CallBack_createClub(const Bytes& msg);
    void CallBack_leaveClub(const Bytes& msg);
    void CallBack_createClubFailed(const Bytes& msg);

    [[nodiscard]] Layer_Club_Info* Info() const;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    void ShowPages(bool find, bool info, bool create);
    void Select(const platform::Ref<Button_ClubBar>& row);
};

namespace clubs {
// Asks whether to join club `cid` and sends the request when confirmed.
void AskToJoin(int cid);
// Names the club components and their fields for templates (once, at start-up).
void RegisterTypes();
} // namespace clubs
