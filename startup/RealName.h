#pragma once
// The real-name panel of the login scene: shown when the lobby server asks for real-name
// verification. It checks an 18-character mainland identity number locally, sends name, number and
// the login credentials to the web host, and logs in again once the host accepts them.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Controls.h"

#include <string>

class RealNameBox : public platform::Component {
public:
    platform::Ref<platform::Button> exit, submit;
    platform::Ref<platform::InputField> in_id, in_name;

    void Exit();
    void Submit();
    void UpperIdCard();
    // 18 characters, the first 17 digits, and the 18th the check character of those digits.
    [[nodiscard]] static bool CheckIDCard(const std::string& id);
    void Post_RealName(const std::string& _uid, const std::string& _name, const std::string& _id,
                       const std::string& _account, const std::string& _pwd);
    // The plain content of the request.
    [[nodiscard]] static std::string RealNameJson(const std::string& uid, const std::string& name, const std::string& id,
                                                  const std::string& account, const std::string& pwd);

protected:
    void onFirstFrame() override;

private:
    bool wired = false;
};

namespace realname {
void RegisterTypes();
}
