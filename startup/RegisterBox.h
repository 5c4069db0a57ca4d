#pragma once
// The registration box of the login scene: a verification code sent to a phone number or e-mail
// address proves the account, then account, new password and code set the password on the web host
// (a new account or a changed password alike). The send-code button then waits 60 s.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Controls.h"

#include <functional>
#include <optional>
#include <string>

// An account POST to the web host's HTTPS base: the plain content enciphered with the web cipher,
// the time stamp and the signature of tag, body and time stamp in the headers. `done` gets the reply
// text, or nullopt (logged) when none came or the host answered with an error status.
void WebPost(const std::string& path, const std::string& tag, const std::string& plain,
             std::function<void(std::optional<std::string>)> done);

class RegisterBox : public platform::Component {
public:
    platform::Ref<platform::InputField> account, password1, password2, verification_code;
    platform::Ref<platform::Text> alert2, alert3;
    platform::Ref<platform::Button> submit, sendCode, close, userAgreement;
    platform::Ref<platform::Toggle> toggle_agree;
    float sendCodeCD = 0.0f;

    void OnClick_SendCode();
    void PostCodeRequest();
    void OnClick_Regist();
    void Post_Regist(const std::string& account, const std::string& pwd, const std::string& code);
    void OnInputValueChanged();
    void Toggle_Agree();
    void Button_OnClick_UserAgreement();
    void CloseRegistBox();

    // The plain content of the password request.
    [[nodiscard]] static std::string RegistJson(const std::string& account, const std::string& pwd, const std::string& code);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    [[nodiscard]] std::string Text(const platform::Ref<platform::InputField>& f) const;
    void ShowSendCodeText(const std::string& text);
    bool wired = false;
};

namespace registerbox {
void RegisterTypes();
}
