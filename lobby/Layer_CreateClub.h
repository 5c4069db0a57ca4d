#pragma once
// The founding page of the club screen: a name of at most 10 characters and a description of at most
// 50, both required, and 1000 coins, asked once more before the request goes out.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Controls.h"

#include <string>

class Layer_CreateClub : public platform::Component {
public:
    platform::Ref<platform::InputField> clubname, clubinfo;
    platform::Ref<platform::Button> btn_confirm;

    void Button_CreateClub();
    // The refusal text for `name` and `info` with `coins`, or empty when founding may be asked.
    [[nodiscard]] static std::string Refusal(const std::string& name, const std::string& info, int coins);

    static constexpr int price = 1000;
    static constexpr std::size_t maxName = 10, maxInfo = 50;

protected:
    void onCreate() override;
};
