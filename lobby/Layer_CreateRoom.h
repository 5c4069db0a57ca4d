#pragma once
// The create-room screen: a create page (a mode to choose, then create) and an enter page (a room
// number to type, then enter), behind two tabs.
#include "framework/rules/GameMode.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"

class Layer_CreateRoom : public platform::Component {
public:
    platform::Ref<platform::Button> create, enter;
    platform::Ref<platform::Button> banner_create, banner_enter;
    platform::Ref<platform::Button> solo, duo, btn_solo_wheel, btn_solo_wheel_random, mode_moba, mode_ball, mode_wagon;
    platform::Ref<platform::InputField> roomNum;
    platform::Ref<platform::SceneObject> layer_create, layer_enter;
    platform::Ref<platform::SceneObject> grid;  // parent of the mode buttons
    GameMode gameMode = GameMode::Solo_Wheel;

    void OnClick_create();
    void OnClick_enter();
    void OnClick_Banner_Create();
    void OnClick_Banner_Enter();
    // Marks `button` as the chosen mode (blue, white caption) after clearing every mark.
    void Select(platform::Button& button);
    void UnSelect();

protected:
    void onCreate() override;
    void onFirstFrame() override;

private:
    void ChooseMode(GameMode mode, const platform::Ref<platform::Button>& button);
};
