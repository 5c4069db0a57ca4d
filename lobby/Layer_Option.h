#pragma once
// The lobby's options screen: music and sound volumes, the graphics quality, three battle display
// options, logout, account deletion, and the language page (one Button_Language per language).
#include "framework/core/PlayerPrefsManager.h"
#include "framework/net/Frame.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <string>
#include <vector>

enum class eLanguage : int { SimplifiedChinese = 0, TraditionalChinese = 1, Japanese = 2, Korean = 3, English = 4 };

class Layer_Option : public platform::Component {
public:
    platform::Ref<platform::Button> buttonSetting, logout, setting, button_language, btn_deleteAccount, btn_close;
    platform::Ref<platform::Button> low, medium;
    platform::Ref<platform::Button> redOutline_on, redOutline_off, transparent_on, transparent_off, hit_on, hit_off;
    platform::Ref<platform::Slider> music, sound;
    platform::Ref<platform::SceneObject> buttonSettingLayer, settingLayer, layer_language;
    std::vector<platform::Ref<platform::Button>> List_qualityButtons;

    void Button_Buttons();
    void Button_OnClick_ButtonSetting() { Button_Buttons(); }
    void Button_Setting();
    void Button_ChangeLanguage();
    void Button_OnClick_Cancel();
    void Slider_Music(float value);
    void Slider_Sound(float value);
    void SetQualityButtonTick(int i);
    void Button_OnClick_Low();
    void Button_OnClick_Medium();
    void OnClick_redOutline_on();
    void OnClick_redOutline_off();
    void OnClick_transparent_on();
    void OnClick_transparent_off();
    void OnClick_hit_on();
    void OnClick_hit_off();
    // Asks, then sends 10076 and returns to the login scene.
    void Button_Logout();
    // Asks, then sends 10068; the reply decides (Callback_deleteAccount).
    void Button_DeleteAccount();

    // The deletion reply (10068): 1 returns to the login scene, 0 tells the player it failed, anything
    // else (or a body too short) changes nothing. The lobby driver's handler of 10068 calls this.
    static void Callback_deleteAccount(const Bytes& msg);

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onEnable() override;

private:
    void RefreshDisplayTicks();
    void StoreDisplayOption(PlayerPrefsType key, int value);
};

class Button_Language : public platform::Component {
public:
    eLanguage language = eLanguage::SimplifiedChinese;

    // Asks, then stores the language and returns to the login scene, which shows every text in it.
    void On_Click();

protected:
    void onCreate() override;
};

// Shows, in red, the display text of the chosen language (the `language` preference).
class Text_LanguageUpdate : public platform::Component {
public:
    // One display text per eLanguage value, in order.
    std::vector<std::string> list_language = {"简体中文", "繁體中文", "日本語", "한국어", "English"};

protected:
    void onFrame() override;
};
