#pragma once
// The custom-room screen: the room's number and mode, six seat bars (three a side) of which the
// mode uses two, four or six, and the leave button.
#include "framework/data/PlayerHeroInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <string>
#include <vector>

// One seat: its occupant's skin picture, name, ready mark and the room master's crown; an empty or
// computer seat (id 0 or below) shows the invite button instead.
class Bar_CustomRoomHero : public platform::Component {
public:
    int uid = 0;
    platform::Ref<platform::Image> heroImg;
    platform::Ref<platform::Button> invite, change;
    platform::Ref<platform::SceneObject> ready;  // the ready mark
    platform::Ref<platform::Text> playerName;
    platform::Ref<platform::SceneObject> crown;
    platform::Ref<platform::SceneObject> root;  // the occupant's area
    std::string shownSkin;                      // the skin picture shown, "Spear_0_3"

    // An absent occupant is shown as an empty computer seat.
    void SetPHI(const PlayerHeroInfo* phi);
    void SetCrown(bool isMaster);
    void Ready(bool isReady);
    void SetReady(bool isReady);
    void ChangeHero(UnitName hero, int skin, int color);
    void OnClick_Invite();
    void OnClick_Change();

protected:
    void onCreate() override;
};

class Layer_CustomRoom : public platform::Component {
public:
    platform::Ref<platform::Button> leave;
    platform::Ref<platform::Text> gameMode, roomNum;
    platform::Ref<Bar_CustomRoomHero> L1, L2, L3, R1, R2, R3;
    std::vector<platform::Ref<Bar_CustomRoomHero>> bars;  // the seats in use, in seat order

    void Refresh();
    void ChangeHero(const PlayerHeroInfo& phi);
    void Ready(int uid, bool isReady);
    void OnClick_Leave();
    void SetMode(const std::string& text);
    void SetRoomNum(const std::string& text);

protected:
    void onCreate() override;
};
