/*
 * Signs and sends account requests to the web host, and drives the form that asks for a
 * verification code and sets a password with it. Edits and the agreement toggle decide whether
 * submit can be clicked; the click checks the upper lengths and posts account, password and code.
 * Sending a code starts sendCodeCD, which onFrame counts down while it keeps the button's label
 * and lock in step. Replies arrive in callbacks that may outlive the box, so the one that closes
 * it goes through a Ref. WebPost also serves callers outside this form.
 */
#include "startup/RegisterBox.h"

#include "framework/core/Ciphers.h"
#include "framework/core/MessageBoxManager.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "startup/LoginScene.h"
#include "startup/VersionCheck.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>

void WebPost(const std::string& path, const std::string& tag, const std::string& plain,
             std::function<void(std::optional<std::string>)> done) {
    using EncryptDecrypt::EncryptDecryptTool;
    platform::net::HttpRequest request;
    request.method = "POST";
    request.url = StartupSettings::Current().webHttps + path;
    request.timeoutMs = StartupSettings::Current().postTimeoutMs;
    request.caCertificate = StartupSettings::Current().webCa;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    // The same string goes into the signature and the timestamps header, so it is made once; a
    // second reading of the clock could differ and the two would no longer match.
    const std::string timestamp = std::to_string(now);
    try {
        // The body must be enciphered before the headers are built, because the signature covers
        // the enciphered text and not the plain one.
        request.body = EncryptDecryptTool::Encrypt(plain);
    } catch (const std::exception& e) {
        platform::log(std::string("web request not sent: ") + e.what());  // the key setting is wrong
        // Here done runs before WebPost returns, while a reply from the host reaches it later;
        // callers must cope with both.
        done(std::nullopt);
        return;
    }
    request.headers = {{"Content-Type", "application/json"},
                       {"timestamps", timestamp},
                       {"sign", EncryptDecryptTool::GetSign(tag + request.body + timestamp)}};
    SendForText(std::move(request), path, std::move(done));
}

namespace {

void Box(const std::string& text) { MessageBoxManager::OneButtonSetTextDelegate(text, "确定"); }

} // namespace

// A field that is not set reads as empty text, so the length checks treat it like one left blank.
std::string RegisterBox::Text(const platform::Ref<platform::InputField>& f) const {
    const platform::InputField* field = f.get();
    return field ? field->text() : std::string();
}

std::string RegisterBox::RegistJson(const std::string& account, const std::string& pwd, const std::string& code) {
    nlohmann::ordered_json body;
    body["account"] = account;
    body["pwd"] = pwd;
    body["code"] = code;
    // Texts that are not UTF-8 are written with replacement characters rather than refused.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void RegisterBox::onFirstFrame() {
    // Without this guard a second call would add the listeners again, and one click on submit
    // would post twice.
    if (wired) return;
    wired = true;
    const platform::Ref<RegisterBox> self(this);
    // Turns a member function into a click handler that does nothing once the box is gone.
    const auto on = [self](void (RegisterBox::*op)()) {
        return [self, op] {
            if (RegisterBox* me = self.get()) (me->*op)();
        };
    };
    if (platform::Button* b = sendCode.get()) b->onClick.addListener(on(&RegisterBox::OnClick_SendCode));
    if (platform::Button* b = submit.get()) {
        // Submit starts locked and is opened by the input and toggle handlers below.
        b->interactable = false;
        b->onClick.addListener(on(&RegisterBox::OnClick_Regist));
    }
    if (platform::Button* b = close.get()) b->onClick.addListener(on(&RegisterBox::CloseRegistBox));
    if (platform::Button* b = userAgreement.get()) b->onClick.addListener(on(&RegisterBox::Button_OnClick_UserAgreement));
    for (const auto* field : {&account, &password1, &password2, &verification_code})
        if (platform::InputField* f = field->get())
            f->onValueChanged.addListener([self](const std::string&) {
                if (RegisterBox* me = self.get()) me->OnInputValueChanged();
            });
    if (platform::Toggle* t = toggle_agree.get())
        t->onValueChanged.addListener([self](bool) {
            if (RegisterBox* me = self.get()) me->Toggle_Agree();
        });
}

void RegisterBox::OnInputValueChanged() {
    const std::string a = Text(account), p1 = Text(password1), p2 = Text(password2);
    // The mismatch warning waits until both passwords have text, so it does not show while the
    // second is still untouched.
    if (platform::Text* t = alert3.get()) t->setText(!p1.empty() && !p2.empty() && p1 != p2 ? "密码输入不一致" : "");
    const bool agreed = toggle_agree && toggle_agree->isOn();
    if (platform::Button* b = submit.get())
        b->interactable = loginscene::CharCount(a) > 5 && loginscene::CharCount(p1) > 5 && p1 == p2 && agreed;
}

void RegisterBox::Toggle_Agree() {
    const std::string a = Text(account), p1 = Text(password1), p2 = Text(password2);
    if (loginscene::CharCount(a) < 4) return;
    if (loginscene::CharCount(p1) > 3 && p1 == p2)
        if (platform::Button* b = submit.get()) b->interactable = toggle_agree && toggle_agree->isOn();
}

void RegisterBox::OnClick_SendCode() {
    if (sendCodeCD > 0.0f) return;  // the button is locked during the cool-down
    PostCodeRequest();
}

void RegisterBox::PostCodeRequest() {
    const std::string a = Text(account);
    if (CheckAccount::IsAccountValid(a) == LoginMethod::none) {
        Box("账号格式错误。");
        platform::log("invalid account");
        return;
    }
    // The wait starts with the request, not with its reply, so a failed request also costs the 60
    // seconds. A malformed account has returned above and costs nothing.
    sendCodeCD = 60.0f;
    if (platform::Button* b = sendCode.get()) b->interactable = false;
    // The plain content is the bare account text, not a JSON object as in Post_Regist.
    WebPost("/verification-code/", "verification-code", a, [](std::optional<std::string> reply) {
        if (!reply) {
            Box("错误或超时。");
            return;
        }
        platform::log(*reply);
        Box(*reply);
    });
}

void RegisterBox::ShowSendCodeText(const std::string& text) {
    platform::Button* b = sendCode.get();
    if (!b) return;
    if (platform::Text* t = b->sceneObject().getComponentInChildren<platform::Text>(true)) t->setText(text);
}

void RegisterBox::onFrame() {
    if (sendCodeCD > 0.0f) {
        // Unscaled time keeps the wait in real seconds whatever the game's time scale. The clamp
        // ends it at exactly 0, and that same frame falls through to unlock the button.
        sendCodeCD = std::max(0.0f, sendCodeCD - platform::Time::unscaledDeltaTime());
        if (sendCodeCD > 0.0f) {
            // Cutting off the fraction and adding 1 rounds up for the display: 59.98 shows 60 and
            // 0.4 shows 1, so the label does not reach 0 while the button is locked.
            ShowSendCodeText("等待" + std::to_string(static_cast<int>(sendCodeCD) + 1) + "秒");
            return;
        }
    }
    if (platform::Button* b = sendCode.get()) b->interactable = true;
    ShowSendCodeText("发送验证码");
}

void RegisterBox::OnClick_Regist() {
    // Either password field would do, since submit opens only when both hold the same text.
    const std::string a = Text(account), p2 = Text(password2), code = Text(verification_code);
    if (loginscene::CharCount(a) > 45) Box("账号必须小余45个字数");
    else if (loginscene::CharCount(p2) > 20) Box("密码必须小余20个字数");
    else if (loginscene::CharCount(code) == 6) Post_Regist(a, p2, code);
    else Box("验证码是6位数字");
}

void RegisterBox::Post_Regist(const std::string& a, const std::string& pwd, const std::string& code) {
    const platform::Ref<RegisterBox> self(this);
    WebPost("/update-password/", "update-password", RegistJson(a, pwd, code), [self](std::optional<std::string> reply) {
        if (reply) platform::log(*reply);
        // Only the exact text "success" closes the box. A different reply goes to the log, and the
        // player sees the same general message as for no reply.
        if (reply && *reply == "success") {
            if (RegisterBox* me = self.get()) me->CloseRegistBox();
            Box("成功。");
        } else {
            Box("错误或超时。");
        }
    });
}

void RegisterBox::Button_OnClick_UserAgreement() { WebGet("/agreement.txt", [](std::optional<std::string> text) { ShowTitledText(text, "确定"); }); }

void RegisterBox::CloseRegistBox() { sceneObject().setActive(false); }

namespace registerbox {

void RegisterTypes() {
    // The registered names are strings of their own, so renaming a member in the class does not
    // change the name it is registered under.
    platform::assets::ComponentRegistry::define<RegisterBox>("RegisterBox")
        .field("account", &RegisterBox::account)
        .field("password1", &RegisterBox::password1)
        .field("password2", &RegisterBox::password2)
        .field("verification_code", &RegisterBox::verification_code)
        .field("alert2", &RegisterBox::alert2)
        .field("alert3", &RegisterBox::alert3)
        .field("submit", &RegisterBox::submit)
        .field("sendCode", &RegisterBox::sendCode)
        .field("close", &RegisterBox::close)
        .field("userAgreement", &RegisterBox::userAgreement)
        .field("toggle_agree", &RegisterBox::toggle_agree);
}

} // namespace registerbox
