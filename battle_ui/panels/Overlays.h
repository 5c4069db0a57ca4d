#pragma once
// Small overlays of the battle scene: the re-challenge prompt of the stages, the hero picker of
// the rotation modes, the adventure hero switch bar and the button that leaves the battle. Their
// buttons only queue input commands; the battle changes when the input frame carrying them runs.
#include "framework/core/UnitName.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <array>

class BattleManager;
class Hero;

class Layer_Rechallenge : public platform::Component {
public:
    platform::Ref<platform::Button> btn_confirm;
    platform::Ref<platform::Text> cd, txt_msg;

    // A player with a membership may confirm; the others wait for a member of the team.
    void SetMsg(bool isVip);
    // The countdown of the battle's ready time; each rendered frame.
    void Refresh();

protected:
    void onCreate() override;
    void onFrame() override;
};

class Layer_Wheel_SelectHero : public platform::Component {
public:
    platform::Ref<platform::SceneObject> content;           // the 15 hero heads
    platform::Ref<platform::SceneObject> root_selectHeros;  // the chosen rotation
    platform::Ref<platform::SceneObject> root_select, root_random;
    platform::Ref<platform::Button> btn_select;
    platform::Ref<platform::Text> cd_time, cd_time2;
    UnitName selectUName = UnitName::SwordMaster;
    int frame = 0;

    // Rebuilds the rotation row from the local player's picks.
    void RefreshSelectHeros();
    // The select button: sends the tapped hero unless the rotation is full or holds it already.
    void Select();
    void Tap(UnitName hero);
    // The countdowns of the battle's ready time; each rendered frame.
    void Refresh();

protected:
    void onCreate() override;
    void onFrame() override;

private:
    void buildHeads();
};

class Button_AD_Change : public platform::Component {
public:
    platform::Ref<platform::SceneObject> root_icon;
    platform::Ref<platform::Image> img_cd;
    platform::Ref<platform::Text> txt_cd;
    platform::Ref<Hero> hero;
    platform::Ref<BattleManager> bm;

    // Binds the button to `allHero` entry `i` (refused with a log line when there is none) and
    // shows the icon of `un`.
    void SetIcon(UnitName un, int i);
    // The switch cooldown shown; each rendered frame.
    void Refresh();

protected:
    void onFrame() override;
};

class Bar_Adventure_ChangeHero : public platform::Component {
public:
    platform::Ref<platform::Button> hero1, hero2, hero3;

protected:
    // Outside adventure stages the bar hides itself.
    void onCreate() override;
};

// Its button leaves the battle for the lobby, without a result.
class UI_Button_ExitGame : public platform::Component {
public:
    static void ReturnLobbyFromGame();

protected:
    void onCreate() override;
};
