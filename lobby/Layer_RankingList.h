#pragma once
// The ranking screen: the personal and the club ranking as the lobby server sends them, in its
// order. Rows are "Button_FriendBar" rows with their friend-only parts hidden.
#include "framework/net/Frame.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <string>
#include <vector>

struct RankBar {
    std::string name;
    int rank = 0;  // rank points
    int lv = 0;    // player level; 0 for clubs
};

// One row of a player list: position, name, level and rank points, and the friend list's parts
// (online text, leader mark, the info, invite and delete buttons).
class Button_FriendBar : public platform::Component {
public:
    platform::Ref<platform::Text> num, pname, lv, rank;
    platform::Ref<platform::SceneObject> delete_, watch, invite, online;
    platform::Ref<platform::SceneObject> Leader, bg_bar_root;
    platform::Ref<platform::Button> btn_info;
    int uid = -1;

    // A level of 0 hides the level text; an offline player's row hides its invite button, and a row
    // of no player (uid -1) its watch and invite buttons.
    void SetBar(int i, int _uid, const std::string& _pname, bool isonline, int _lv, int _rank);
    void SetLeader(bool b);
    void OnClick_Info();
    // Invites the row's player to the team, or to the room while in one.
    void Button_Invite();
    void Button_Delete();
    void Button_Watch() {}

protected:
    void onCreate() override;

private:
    std::string shownName;
};

class Layer_RankingList : public platform::Component {
public:
    platform::Ref<platform::Button> btn_personal, btn_clan;
    platform::Ref<platform::SceneObject> content;
    std::vector<RankBar> list_personalBars, list_clanBars;

    void Button_PersonalRank();
    void Button_ClanRank();
    void Callback_getPersonalRank(const Bytes& body);
    void Callback_getClanRank(const Bytes& body);
    void ShowPersonalBar();
    void ShowClanBar();

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    void showBars(const std::vector<RankBar>& bars);
};
