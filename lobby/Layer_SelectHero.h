#pragma once
// The lobby's hero selection screen and the small widgets it shares with other screens: the hero
// grid cell, the skin row, the hero portrait, the star row, the description and skin panels and a
// slowly turning object. The choice reaches the server only through the select button (10043); a
// skin is bought for coins or gems (10059), and the client changes its records when the reply comes.
//
// Index: [Widgets] [Layer_SelectHero]
#include "framework/core/UnitName.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <string>

//-----------------------------------------------------------------------------
// [Widgets]
//-----------------------------------------------------------------------------

// The hero portrait: the template "Img_" + hero + "_" + skin under its object, its first child
// showing the sprite of the skin name (dimmed for a background copy).
class ChangeHeroImg : public platform::Component {
public:
    void Change(UnitName un, int skin, int color, bool isBG);
};

// A cell of the hero grid.
class Button_HeroIcon : public platform::Component {
public:
    platform::Ref<platform::SceneObject> image_lock, selectLight, root_head;
    UnitName uname = UnitName::SwordMaster;  // the hero shown (set by ShowIcon)

    void SelectLight();
    void UnSelectLight();
    void Lock();
    void Unlock();
    // The hero's icon template "Icon_" + hero under `root_head`; `i` and `j` are not read.
    void ShowIcon(UnitName un, int i = 0, int j = 0);
};

// A row of the skin list: its price or "owned" mark, and a lock while a required skin is missing.
class Button_HeroSkin : public platform::Component {
public:
    platform::Ref<platform::SceneObject> gem, stone, coin, check, _lock;
    platform::Ref<platform::Text> txt, txt_sid;

    void Set(const std::string& str, const std::string& num, int skin, int color, bool isLock);
};

// Three stars, the first `c` shown.
class Bar_HeroStar : public platform::Component {
public:
    platform::Ref<platform::SceneObject> grid;
    void SetStar(int c);
};

class Layer_HeroInfo : public platform::Component {
public:
    platform::Ref<platform::Button> back;
    platform::Ref<platform::Text> posture, talent, skill, ultimate;
    UnitName selectHero = UnitName::SwordMaster;

    void ShowHeroInfo(UnitName un);

protected:
    void onEnable() override { ShowHeroInfo(selectHero); }
    void onFirstFrame() override;
};

class Layer_Skin : public platform::Component {
public:
    platform::Ref<platform::Button> back;

protected:
    void onFirstFrame() override;
};

// Turns its object about its own vertical axis, `speed` degrees a second of frame time.
class CameraRotator : public platform::Component {
public:
    float speed = 30.0f;

protected:
    void onFrame() override;
};

//-----------------------------------------------------------------------------
// [Layer_SelectHero]
//-----------------------------------------------------------------------------

class Layer_SelectHero : public platform::Component {
public:
    platform::Ref<platform::SceneObject> viewContent, heroInfo, skin_ViewContent;
    platform::Ref<platform::Text> heroName, heroNickName, talent;
    UnitName selectHero = UnitName::SwordMaster;
    int skin = 0, color = 0;
    platform::Ref<platform::Button> confirmBtn;
    platform::Ref<platform::SceneObject> layer_skin;
    platform::Ref<platform::Button> btn_passUnlock, btn_coinUnlock, btn_gemUnlock, btn_rollUnlock;
    platform::Ref<ChangeHeroImg> img_hero, img_hero_bg;
    platform::Ref<platform::Button> btn_skin, back;
    platform::Ref<Bar_HeroStar> bar_HeroStar_combo, bar_HeroStar_range, bar_HeroStar_dodge, bar_HeroStar_diff;
    platform::Ref<Button_HeroIcon> prev_btn;
    // The description and practice buttons (their click actions are wired here on the first frame).
    platform::Ref<platform::Button> btn_showHeroInfo, btn_practise;

    void ShowSelectHero(UnitName un, int skin, int color);
    void Button_Hero();
    void ShowHeroSKin();
    void Enable_SelectButton();
    void Disable_SelectButton();
    void RefreshViewContentSize();

    void Button_Select();
    void Button_Back();
    void OnClick_Skin();
    void OnClick_ToRollPage();
    void Button_PassUnlock();
    void Button_ShowHeroInfo();
    void Button_Practise();

    // The screen of the current scene, or null (the purchase reply refreshes it when it is there).
    [[nodiscard]] static Layer_SelectHero* Find();

protected:
    void onEnable() override;
    void onFirstFrame() override;

private:
    void OnClickHero(Button_HeroIcon& cell);
    void OnClickSkin(int p, int q);
    void HideUnlockButtons();
    void OfferPurchase(const std::string& name, bool gems);
};

namespace selecthero {
void RegisterTypes();
}
