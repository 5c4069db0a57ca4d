#pragma once
// The add page of the friend screen: a friend request by the other player's name.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Controls.h"

class Layer_AddFriend : public platform::Component {
public:
    platform::Ref<platform::InputField> friend_;
    platform::Ref<platform::Button> btn_add;
    // Player names have at most this many characters.
    static constexpr std::size_t maxNameChars = 10;

    void Button_Add();

protected:
    void onCreate() override;
};
