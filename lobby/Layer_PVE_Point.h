#pragma once
// The PvE talent page of the game-mode screen: the fifteen talents, raised and lowered with the stars
// that the heroes' cleared difficulties earn, and the heroes' cleared difficulties, from which the
// player may switch to a hero.
#include "framework/core/UnitName.h"
#include "framework/rules/HeroEnums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

// One talent: its level as five stars, its title and its text at that level.
class Bar_PVE_Point : public platform::Component {
public:
    int lv = 0;
    ePvePoint PointName = ePvePoint::PvePoint_HP;
    platform::Ref<platform::Text> txt_title, txt_info, txt_req;
    platform::Ref<platform::Button> btn_add, btn_subtract;
    platform::Ref<platform::SceneObject> grid;      // five star images as its first children
    platform::Ref<platform::SceneObject> img_lock;  // the lock cover
    platform::Ref<platform::SceneObject> attr;      // the talent's content

    void SetBar(ePvePoint pname, int i);
    void SetLv(int i);
    // Refused changes show the check's tip on the game-mode screen and change nothing.
    void OnClick_Add();
    void OnClick_Subtract();
    void Unlock();
    void Lock();

protected:
    void onFirstFrame() override;
};

// One hero: its portrait and its highest cleared difficulty as five stars.
class Bar_PVE_Hero_Lock : public platform::Component {
public:
    platform::Ref<platform::SceneObject> root;  // holds the portrait
    platform::Ref<platform::SceneObject> star_grid;
    platform::Ref<platform::Image> txtBg;
    UnitName unitname = UnitName::SwordMaster;

    void SetHero(UnitName uname, int lv);
    // Asks whether to switch to this hero; "是" runs ChangeHero.
    void ShowBox();
    // Sends the hero choice with the hero's stored skin and colour.
    void ChangeHero();

protected:
    void onFirstFrame() override;
};

class Layer_PVE_Point : public platform::Component {
public:
    platform::Ref<platform::SceneObject> scrollview_pve_point, scrollview_pve_hero, content_pve_point, content_hero_lock;
    platform::Ref<platform::Button> btn_pve_add_point, btn_pve_hero_lock;
    platform::Ref<platform::Text> txt_all_point;  // the stars not spent

    void OnClick_btn_pve_add_point();
    void Refresh_PVE_Point();
    void OnClick_btn_pve_hero_lock();
    void Refresh_PVE_Hero_Lock();

protected:
    void onCreate() override;
    void onFrame() override;
};
