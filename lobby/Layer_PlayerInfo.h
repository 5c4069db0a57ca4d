#pragma once
// The profile screen: name, level, experience and name-bar background of the player, the six-axis
// polygon of the career statistics (asked of the lobby with 10041 each time the screen is shown), and
// its pages: the statistics averages, the replay list and the head screen.
#include "framework/net/Callbacks.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

class UI_PlayerInfoPolygon : public platform::Component {
public:
    platform::Ref<platform::Polygon> poly1, poly2;
    platform::Ref<platform::SceneObject> texts;  // parent of the six axis texts, in axis order

    // Each axis value (ShowPlayerInfo::GetPolygonValues) as the distance of vertex i of both polygons,
    // and text i as the percentage cut to one decimal.
    void ShowAverageInfo(bool isAverage);
};

class Layer_BattleInfo : public platform::Component {
public:
    platform::Ref<platform::Text> winpercent, dps, combo, kill, assi, all, praise, rank, pve_solo;

protected:
    // Shows what the record holds now; a reply arriving later does not refresh the page.
    void onEnable() override;
};

class Layer_PlayerInfo : public platform::Component {
public:
    platform::Ref<platform::SceneObject> layer_battleInfo, layer_replay, layer_head;
    platform::Ref<platform::SceneObject> root_bg;  // parent of the name-bar background
    platform::Ref<platform::Button> battle, replay, btn_changeHead;
    platform::Ref<platform::Text> nameInfo, lv;
    platform::Ref<UI_PlayerInfoPolygon> polygon;
    platform::Ref<platform::Image> exp;  // the experience bar's fill

    void Button_BattleInfo();
    void OnClick_Replay();
    void OnClick_ChangeHead();
    // Sends 10041 with the player's own UID.
    static void GetMyInfo();
    // The template of the player's name-bar background under `root_bg`, alone.
    void RefreshBg();
    // Reply 10041: rank, win, lose, draw, kill, assi, combo, dps, post, guard, praise (int32), name.
    // A short or damaged reply is logged and changes nothing.
    void CallBack_RefreshPlayerInfo(const Bytes& msg);

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onEnable() override;
    void onDestroy() override;

private:
    [[nodiscard]] Callback_NetMessage_Handle Handler() const;
};
