#pragma once
// The name creation layer: a player whose login reply carried no name picks one here. The name is
// checked locally, then the lobby server creates it; on success the basic tutorial is offered.
#include "framework/net/Frame.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Controls.h"

#include <string>

class Layer_CreateName : public platform::Component {
public:
    platform::Ref<platform::Button> submit, random;
    platform::Ref<platform::InputField> inputName;

    // The local refusal of a name, or empty when it may be sent.
    [[nodiscard]] static std::string Refusal(const std::string& name);
    void SubmitEvent();
    void createPlayerNameFailed(const Bytes& msg);
    void createPlayerNameSuccessful(const Bytes& msg);

protected:
    void onFirstFrame() override;
    void onEnable() override;
    void onDisable() override;

private:
    bool wired = false;
};

namespace createname {
void RegisterTypes();
}
