#pragma once
// The invite page of the activity screen: the player's own code to copy, the field for a friend's
// code (shown until the server reports an inviter), and the six rewards for the players who entered
// the player's code.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <array>
#include <cstdint>

class Layer_InviteCode : public platform::Component {
public:
    platform::Ref<platform::Text> myCode, friendCode;
    platform::Ref<platform::SceneObject> friendCodeBar, grid;
    platform::Ref<platform::Button> copy, submit;

    void Refresh(int fid, int count, int sum_lv, const std::array<std::int32_t, 6>& flags);
    void CopyCode();
    void SubmitCode();

protected:
    void onCreate() override;
    void onEnable() override;
};
