#pragma once
// The adventure combo rewards: the twelve rewards of the table "combo_reward" with the combo count
// each needs, up to three of them equipped; the equipped list is the match state's
// `ad_combo_rewards`, stored in the player's "ad_combo_reward" after every change.
#include "framework/data/ComboRewardSingleton.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <functional>

class Button_AD_Combo_Reward : public platform::Component {
public:
    platform::Ref<platform::Image> img_check, img_light;
    platform::Ref<platform::Text> txt_combo, txt_lv;
    sComboReward sCR;
    AD_Combo_Reward reward = AD_Combo_Reward::count;

    void Set(const sComboReward& scr);
    void Check();
    void UnCheck();
    void Light();
    void UnLight();

protected:
    void onCreate() override;
};

class SV_AD_Combo_Reward : public platform::Component {
public:
    using Callback_SelectComboReward = std::function<void(AD_Combo_Reward)>;
    platform::Ref<platform::SceneObject> content;
    Callback_SelectComboReward callback;
    platform::Ref<Button_AD_Combo_Reward> prev_btn;

    void CheckReward(AD_Combo_Reward cr);
    void UnCheckReward(AD_Combo_Reward cr);

protected:
    void onCreate() override;

private:
    [[nodiscard]] Button_AD_Combo_Reward* Row(AD_Combo_Reward cr) const;
};

class Layer_ComboReward : public platform::Component {
public:
    platform::Ref<platform::Button> btn_lvUp, btn_equip;
    platform::Ref<platform::SceneObject> layer_lvUp, layer_replace, grid_replace;
    platform::Ref<SV_AD_Combo_Reward> sv_ad_combo_reward;
    AD_Combo_Reward selectReward = AD_Combo_Reward::hp1;

    void Callback_selectComboReward(AD_Combo_Reward cr);
    void OnClick_EquipReward();
    void SaveComboReward();

protected:
    void onCreate() override;

private:
    void Label(const char* text);
    void Replace(AD_Combo_Reward rn);
};

// The row of `cr` made from the template under `parent` and filled from the table; nullptr (logged)
// when the table or the template lacks it.
Button_AD_Combo_Reward* MakeComboRewardRow(AD_Combo_Reward cr, const platform::Ref<platform::SceneObject>& parent);
