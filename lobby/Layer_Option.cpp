/*
 * Turns clicks and slider moves into stored preferences and redraws the ticks from them. onCreate
 * hooks the controls up, onFirstFrame fills the quality list, and onEnable reloads what the screen
 * shows each time it is enabled. PlayerPrefsManager is the shared state: the display ticks, the
 * sliders and the language text read their values from it, so a handler has to store before it
 * redraws. Logout, account deletion and a language change pass through a two-button box first and
 * lead back to the login scene, deletion only after the server's reply.
 */
#include "lobby/Layer_Option.h"

#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/LobbySend.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/eProtocal.h"
#include "lobby/ScreenText.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using namespace platform;

namespace {

// Indexed by the number of an eLanguage value, so the order has to follow that enum. The names go
// to the log; the player sees the texts of Text_LanguageUpdate instead.
constexpr std::string_view languageNames[] = {"SimplifiedChinese", "TraditionalChinese", "Japanese", "Korean",
                                              "English"};

// A missing text id gives an empty string, so the message box still opens, without its text.
std::string Local(std::int32_t id) { return LocalizationManager::GetMyLocalText(id).value_or(""); }

// An unset button, or one without a child "tick", is skipped, so a layout may leave options out.
void ShowTick(const Ref<Button>& b, bool shown) {
    Button* button = b.get();
    SceneObject* tick = button ? button->sceneObject().findChild("tick") : nullptr;
    if (tick) tick->setActive(shown);
}

} // namespace

// [SECTION] Screen

void Layer_Option::onCreate() {
    const Ref<Layer_Option> self(this);
    // The listener holds a Ref and a member pointer rather than a bare `this`, and asks the Ref at
    // click time; when get() gives null the click does nothing. Unset buttons are passed over.
    const auto wire = [&](const Ref<Button>& b, void (Layer_Option::*op)()) {
        if (Button* button = b.get())
            button->onClick.addListener([self, op] {
                if (Layer_Option* o = self.get()) (o->*op)();
            });
    };
    wire(buttonSetting, &Layer_Option::Button_Buttons);
    wire(logout, &Layer_Option::Button_Logout);
    wire(setting, &Layer_Option::Button_Setting);
    wire(button_language, &Layer_Option::Button_ChangeLanguage);
    wire(btn_deleteAccount, &Layer_Option::Button_DeleteAccount);
    wire(btn_close, &Layer_Option::Button_OnClick_Cancel);
    wire(low, &Layer_Option::Button_OnClick_Low);
    wire(medium, &Layer_Option::Button_OnClick_Medium);
    wire(redOutline_on, &Layer_Option::OnClick_redOutline_on);
    wire(redOutline_off, &Layer_Option::OnClick_redOutline_off);
    wire(transparent_on, &Layer_Option::OnClick_transparent_on);
    wire(transparent_off, &Layer_Option::OnClick_transparent_off);
    wire(hit_on, &Layer_Option::OnClick_hit_on);
    wire(hit_off, &Layer_Option::OnClick_hit_off);
    // Same pattern as `wire`, but the slider's new value is handed on to the member function.
    const auto wireSlider = [&](const Ref<Slider>& s, void (Layer_Option::*op)(float)) {
        if (Slider* slider = s.get())
            slider->onValueChanged.addListener([self, op](float v) {
                if (Layer_Option* o = self.get()) (o->*op)(v);
            });
    };
    wireSlider(music, &Layer_Option::Slider_Music);
    wireSlider(sound, &Layer_Option::Slider_Sound);
}

// The position in the list is the stored Graphic number: 0 is low, 1 is medium. The list must be
// filled before the tick is set, because SetQualityButtonTick loops over it and does nothing while
// it is empty.
void Layer_Option::onFirstFrame() {
    List_qualityButtons = {low, medium};
    SetQualityButtonTick(PlayerPrefsManager::GetInt(PlayerPrefsType::Graphic, 0));
}

// Reopening starts on the settings page even if the language page was showing when the screen was
// closed. A volume that was never stored counts as 1.0.
void Layer_Option::onEnable() {
    screentext::Show(settingLayer, true);
    screentext::Show(layer_language, false);
    if (Slider* s = music.get()) s->setValue(PlayerPrefsManager::GetFloat(PlayerPrefsType::Music, 1.0f));
    if (Slider* s = sound.get()) s->setValue(PlayerPrefsManager::GetFloat(PlayerPrefsType::Sound, 1.0f));
    RefreshDisplayTicks();
}

void Layer_Option::Button_Buttons() { screentext::Show(buttonSettingLayer, true); }

void Layer_Option::Button_Setting() {
    screentext::Show(layer_language, false);
    screentext::Show(settingLayer, true);
}

void Layer_Option::Button_ChangeLanguage() {
    screentext::Show(settingLayer, false);
    screentext::Show(layer_language, true);
}

void Layer_Option::Button_OnClick_Cancel() { sceneObject().setActive(false); }

void Layer_Option::Slider_Music(float value) {
    PlayerPrefsManager::SetFloat(PlayerPrefsType::Music, value);
    // The music plays from the AudioSource on the main camera. The preference keeps the raw slider
    // value and only the source gets the scaled one: a slider at 0.5 stores 0.5 and plays at 0.2,
    // and full volume is 0.4. Storing the scaled value would make the slider jump back on the next
    // onEnable.
    Camera* cam = Camera::main();
    if (audio::AudioSource* audio = cam ? cam->getComponent<audio::AudioSource>() : nullptr) audio->volume = value * 0.4f;
}

// Only the preference changes here; unlike the music slider, no audio source is touched.
void Layer_Option::Slider_Sound(float value) { PlayerPrefsManager::SetFloat(PlayerPrefsType::Sound, value); }

// [SECTION] Quality and display options

void Layer_Option::SetQualityButtonTick(int i) {
    // Lights the tick at index i and clears the others, so at most one quality is marked. An i
    // outside the list clears them all.
    for (std::size_t k = 0; k < List_qualityButtons.size(); ++k) ShowTick(List_qualityButtons[k], int(k) == i);
}

void Layer_Option::Button_OnClick_Low() {
    SetQualityButtonTick(0);
    PlayerPrefsManager::SetInt(PlayerPrefsType::Graphic, 0);
}

void Layer_Option::Button_OnClick_Medium() {
    SetQualityButtonTick(1);
    PlayerPrefsManager::SetInt(PlayerPrefsType::Graphic, 1);
}

// Each option is one stored number shown by two buttons: non-zero ticks "on", zero ticks "off". A
// preference never stored reads as 0 and therefore as off.
void Layer_Option::RefreshDisplayTicks() {
    const auto pair = [](PlayerPrefsType key, const Ref<Button>& on, const Ref<Button>& off) {
        const bool set = PlayerPrefsManager::GetInt(key, 0) != 0;
        ShowTick(on, set);
        ShowTick(off, !set);
    };
    pair(PlayerPrefsType::RedOutLine, redOutline_on, redOutline_off);
    pair(PlayerPrefsType::OverlapTransparent, transparent_on, transparent_off);
    pair(PlayerPrefsType::LessHitParticle, hit_on, hit_off);
}

// The store comes first because RefreshDisplayTicks reads the preference back; in the other order
// the ticks would show the previous choice.
void Layer_Option::StoreDisplayOption(PlayerPrefsType key, int value) {
    PlayerPrefsManager::SetInt(key, value);
    RefreshDisplayTicks();
}

void Layer_Option::OnClick_redOutline_on() { StoreDisplayOption(PlayerPrefsType::RedOutLine, 1); }
void Layer_Option::OnClick_redOutline_off() { StoreDisplayOption(PlayerPrefsType::RedOutLine, 0); }
void Layer_Option::OnClick_transparent_on() { StoreDisplayOption(PlayerPrefsType::OverlapTransparent, 1); }
void Layer_Option::OnClick_transparent_off() { StoreDisplayOption(PlayerPrefsType::OverlapTransparent, 0); }
void Layer_Option::OnClick_hit_on() { StoreDisplayOption(PlayerPrefsType::LessHitParticle, 1); }
void Layer_Option::OnClick_hit_off() { StoreDisplayOption(PlayerPrefsType::LessHitParticle, 0); }

// [SECTION] Logout and account deletion

void Layer_Option::Button_Logout() {
    // The empty callback belongs to the Cancel button, so cancelling does nothing further. On
    // confirmation the logout message is sent before the scene change is requested, and no reply
    // is awaited.
    MessageBoxManager::TwoButtonSetTextDelegate(Local(10118), LocalizationManager::Cancel(), LocalizationManager::Confirm(),
                                                {}, [] {
                                                    SendToLobby(static_cast<int>(eProtocal::logout));
                                                    Scenes::loadScene("LoginScene");
                                                });
}

void Layer_Option::Button_DeleteAccount() {
    MessageBoxManager::TwoButtonSetTextDelegate(
        Local(10182), LocalizationManager::Cancel(), LocalizationManager::Confirm(), {}, [] {
            log("Delete Account");
            // The lobby driver registers the reply's handler; a screen shown without it still hears it.
            MessageCenter& center = *MessageCenter::Instance();
            // Without this check a second confirmation would register the handler again beside the
            // first. Registration comes before the send so that the reply finds a handler. The
            // callback is static and needs no living screen.
            if (!center.HasObserver(eProtocal::deleteAccount))
                center.addObsever(eProtocal::deleteAccount,
                                  Callback_NetMessage_Handle("Layer_Option::Callback_deleteAccount", &Callback_deleteAccount));
            SendToLobby(static_cast<int>(eProtocal::deleteAccount));
        });
}

void Layer_Option::Callback_deleteAccount(const Bytes& msg) {
    std::int32_t result = 0;
    // Read_Int throws CodecError when the body is too short; catching it here keeps a bad reply
    // from reaching the message dispatch.
    try {
        ByteStreamBuff body(msg);
        result = body.Read_Int();
    } catch (const CodecError& e) {
        log(std::string("account deletion reply refused: ") + e.what());
        return;
    }
    if (result == 0) MessageBoxManager::OneButtonSetTextDelegate("注销账号失败", std::string("确定"));
    else if (result == 1) Scenes::loadScene("LoginScene");
}

// [SECTION] Language

void Button_Language::onCreate() {
    // The row listens to the Button on its own object; without one it cannot be clicked.
    if (Button* b = getComponent<Button>()) {
        const Ref<Button_Language> self(this);
        b->onClick.addListener([self] {
            if (Button_Language* l = self.get()) l->On_Click();
        });
    }
}

void Button_Language::On_Click() {
    // The cast turns a negative value into a very large index, so one comparison covers both ends.
    // Value 3 logs "Korean", while 7 is outside the five names and logs "7".
    const auto index = static_cast<std::size_t>(language);
    log(index < std::size(languageNames) ? std::string(languageNames[index]) : std::to_string(int(language)));
    // Copied by value so that the confirmation stores the language that was asked about, without
    // needing this row to exist by then.
    const eLanguage chosen = language;
    MessageBoxManager::TwoButtonSetTextDelegate(Local(10132), LocalizationManager::Cancel(), LocalizationManager::Confirm(),
                                                {}, [chosen] {
                                                    PlayerPrefsManager::SetInt(PlayerPrefsType::language, int(chosen));
                                                    Scenes::loadScene("LoginScene");
                                                });
}

// Reads the preference every frame, so the text follows a new choice without being told about it.
// With nothing stored, index 0 shows the first entry of list_language.
void Text_LanguageUpdate::onFrame() {
    Text* text = getComponent<Text>();
    if (!text) return;
    const int i = PlayerPrefsManager::GetInt(PlayerPrefsType::language, 0);
    // A preference out of range (edited by hand) shows nothing rather than reading past the list.
    text->setText(i >= 0 && std::size_t(i) < list_language.size() ? list_language[std::size_t(i)] : std::string{});
    text->color = Color{1.0f, 0.0f, 0.0f, 1.0f};
}
