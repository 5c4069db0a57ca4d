/*
 * Reads a name and an identity number from two input fields, tests them locally and posts them to
 * the web host. A click on submit runs Submit, which stops with a message box at the first failed
 * test and otherwise goes through Post_RealName to WebPost. The reply comes back in a callback: on
 * the success text the panel hides, and confirming the box starts a new server login. UID, account
 * and password are taken from PlayerInfo, so they must be filled before a submit.
 */
#include "startup/RealName.h"

#include "framework/core/MessageBoxManager.h"
#include "framework/data/PlayerInfo.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "startup/RegisterBox.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cctype>

void RealNameBox::onFirstFrame() {
    if (wired) return;
    wired = true;
    // The handlers hold a Ref, not this, and test it when they run, so an event that arrives after
    // the panel is gone does nothing.
    const platform::Ref<RealNameBox> self(this);
    if (platform::Button* b = exit.get())
        b->onClick.addListener([self] { if (RealNameBox* me = self.get()) me->Exit(); });
    if (platform::Button* b = submit.get())
        b->onClick.addListener([self] { if (RealNameBox* me = self.get()) me->Submit(); });
    if (platform::InputField* f = in_id.get())
        f->onValueChanged.addListener([self](const std::string&) { if (RealNameBox* me = self.get()) me->UpperIdCard(); });
}

void RealNameBox::Exit() { sceneObject().setActive(false); }

void RealNameBox::UpperIdCard() {
    platform::InputField* f = in_id.get();
    if (!f) return;
    std::string upper = f->text();
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper != f->text()) f->setText(upper);  // notifies again, but then nothing changes
}

bool RealNameBox::CheckIDCard(const std::string& id) {
    if (id.size() != 18) return false;
    // Each digit is multiplied by its weight, and the sum modulo 11 is the index of the check
    // character. A 1 followed by sixteen zeros gives 7, so '5'; sixteen zeros followed by a 1 give
    // 2, so 'X'.
    static constexpr std::array<int, 17> weights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr std::string_view checks = "10X98765432";
    int sum = 0;
    for (std::size_t i = 0; i < 17; ++i) {
        if (id[i] < '0' || id[i] > '9') return false;
        sum += (id[i] - '0') * weights[i];
    }
    // A lower-case x passes too, whether or not UpperIdCard has run on the field.
    return checks[static_cast<std::size_t>(sum % 11)] == std::toupper(static_cast<unsigned char>(id[17]));
}

std::string RealNameBox::RealNameJson(const std::string& uid, const std::string& name, const std::string& id,
                                      const std::string& account, const std::string& pwd) {
    nlohmann::ordered_json body;
    body["cmd"] = "check";
    body["uid"] = uid;
    body["name"] = name;
    body["id"] = id;
    body["account"] = account;
    body["pwd"] = pwd;
    // ordered_json keeps the keys in the order written above; bytes that are not UTF-8 are
    // replaced, where the default handler would throw.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void RealNameBox::Submit() {
    const std::string name = in_name ? in_name->text() : std::string();
    const std::string idNumber = in_id ? in_id->text() : std::string();
    if (name.empty()) {
        MessageBoxManager::OneButtonSetTextDelegate("姓名不能为空。", "确定");
        return;
    }
    if (!CheckIDCard(idNumber)) {
        MessageBoxManager::OneButtonSetTextDelegate("身份证号错误。", "确定");
        return;
    }
    const PlayerInfo& p = *PlayerInfo::Instance();
    Post_RealName(std::to_string(p.UID), name, idNumber, p.account, p.pwd);
}

void RealNameBox::Post_RealName(const std::string& _uid, const std::string& _name, const std::string& _id,
                                const std::string& _account, const std::string& _pwd) {
    const platform::Ref<RealNameBox> self(this);
    WebPost("/real-name/", "real-name", RealNameJson(_uid, _name, _id, _account, _pwd), [self](std::optional<std::string> reply) {
        if (!reply) {
            MessageBoxManager::OneButtonSetTextDelegate("错误或超时。", "确定");
            return;
        }
        platform::log(*reply);
        // Only this exact text counts as success. Another reply is shown as it came and leaves the
        // panel open for a new try.
        if (*reply == "认证成功。") {
            MessageBoxManager::OneButtonSetTextDelegate(*reply, "确定", [] { PlayerInfo::Instance()->LoginServer(); });
            if (RealNameBox* me = self.get()) me->Exit();
        } else {
            MessageBoxManager::OneButtonSetTextDelegate(*reply, "确定");
        }
    });
}

namespace realname {

void RegisterTypes() {
    platform::assets::ComponentRegistry::define<RealNameBox>("RealNameBox")
        .field("exit", &RealNameBox::exit)
        .field("submit", &RealNameBox::submit)
        .field("in_id", &RealNameBox::in_id)
        .field("in_name", &RealNameBox::in_name);
}

} // namespace realname
