#pragma once
// The login scene ("LoginScene"): where the client starts and where it comes back after a logout, a
// lost connection or a refused re-login. Its driver, on the main camera, empties the message table,
// registers the login handlers and those of the profile chain (which outlive the scene), lets the
// player choose a login method, sends the login request and loads the lobby when it is accepted.
//
// The handlers never hold the driver: the reply handlers are static and look for the driver on the
// current main camera, doing only their part on the shared records when it is absent.
#include "framework/assets/AssetBundleLoader.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/Frame.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"

#include <string>
#include <string_view>

class VersionUpdater;

// Classifies a login account: a mainland mobile number, an e-mail address, or neither.
class CheckAccount {
public:
    CheckAccount() = delete;
    [[nodiscard]] static bool IsChinaPhoneNumber(const std::string& str);
    [[nodiscard]] static bool IsEmailAddress(const std::string& str);
    [[nodiscard]] static LoginMethod IsAccountValid(const std::string& str);
};

class LoginSceneCamera : public LoginSceneDriverBase {
public:
    platform::Ref<platform::InputField> account;
    platform::Ref<platform::InputField> password;
    platform::Ref<platform::Button> regist;
    platform::Ref<platform::Button> login;
    platform::Ref<platform::Text> tip;
    platform::Ref<platform::Text> txt_qqwx_uname;
    platform::Ref<platform::SceneObject> HealthAdvice;
    platform::Ref<platform::SceneObject> realName;
    platform::Ref<platform::SceneObject> versionUpdater;
    platform::Ref<platform::Button> btn_QQ, btn_WX, btn_Phone, btn_email, btn_SwitchMethod, btn_QQWXLogin;
    platform::Ref<platform::Button> btn_AgeTips;
    platform::Ref<platform::SceneObject> login_Method, login_detail, login_phone, login_QQWX;

    // The driver of the current login scene (on the main camera), or nullptr.
    [[nodiscard]] static LoginSceneCamera* Current();
    // The login scene's updater (through `versionUpdater`), or nullptr.
    [[nodiscard]] VersionUpdater* Updater() const;
    [[nodiscard]] std::vector<std::string>* UpdaterBundleNames() override;

    void ShowMethodOrDetail();
    void ShowMethod();
    void HideMethod();
    void OnClick_PhoneEmail();
    void LoginEvent();
    void InputEvent();
    void ShowAccount();
    void OnClick_QQ();
    void OnClick_WX();
    void OnClick_SwitchMethod();
    void OnClick_QQWXLogin();
    void ShowQQWXLogin(const std::string& unionID);
    void QQLogin(const std::string& unionID);
    void WXLogin(const std::string& unionID);
    void ShowNickName(const std::string& userName);
    void ShowLogin(const std::string& str);
    void HideLogin(const std::string& str);
    void ShowRegisterBox();
    void HideRegisterBox();
    void Button_OnClick_AgeTips();
    void HideHealthAdvice();
    // The platform side's answers, by method name (unknown names are logged).
    void BridgeAnswer(std::string_view method, std::string_view argument);

    // The login replies.
    static void CallBack_loginSuccessful(const Bytes& msg);
    static void CallBack_loginGameIsPlaying(const Bytes& msg);
    static void CallBack_loginFailed(const Bytes& msg);
    static void loginSuccessfulNoName(const Bytes& msg);
    static void loginRepeat(const Bytes& msg);

    // The texts of the two fields at the last login request of this run; what an accepted login
    // stores as the remembered entries, also when it arrives after the scene is gone.
    static std::string lastAccountText, lastPasswordText;

protected:
    void onCreate() override;
    void onEnable() override;
    void onFirstFrame() override;
    void onDestroy() override;

private:
    static void loginGame(const Bytes& msg);
    platform::SceneObject* ButtonObject(const platform::Ref<platform::Button>& b) const;
};

namespace loginscene {
// Characters of a UTF-8 text, as the input limits count them.
[[nodiscard]] std::size_t CharCount(std::string_view text);
void RegisterTypes();
// Makes "LoginScene" loadable by name: it is read from the app's own bundle "scene/loginscene" in
// the streaming-assets folder, apart from the thirteen bundles that the scene unloads and loads.
void Install();
}
