#pragma once
// The name bar over a lobby hero model: name, leader mark, ready mark; it follows the model's root
// on screen every frame.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphics.h"

#include <string>

class LobbyPlayerBar : public platform::Component {
public:
    platform::Ref<platform::Text> playerName;
    platform::Ref<platform::SceneObject> master;
    platform::Ref<platform::SceneObject> ready;
    int uid = 0;
    platform::Ref<platform::SceneObject> hero;

    // Keeps uid and model, moves the bar under "Root_LobbyPlayerBar" (scale 1), shows the name and
    // the leader mark, hides the ready mark.
    void SetUnit(int uid, platform::SceneObject* hero, const std::string& name, bool isMaster);
    void Ready(bool ready);

protected:
    void onFrame() override;
};
