#pragma once
// The lobby scene's driver on its main camera: what other scenes call on the lobby. It answers the
// battle server's room-over message and refreshes the profile screen's replay list.
#include "framework/net/Frame.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <functional>

class LobbySceneCamera : public platform::Component {
public:
    platform::Ref<platform::SceneObject> layer_gameMode;  // the game-mode screen
    // The profile screen's replay list reads the replay files again (set by that list).
    std::function<void()> refreshReplayList;

    // Room over (its body is not read). It arrives in the battle scene, after the lobby is gone, so it
    // uses no state of the driver: a battle that is not over yet ends, and a dialog leads back to the
    // lobby.
    static void Callback_RoomOver(const Bytes& msg);
    void RefreshReplay();

protected:
    // Registers the room-over handler and has replay deletions refresh the list of the lobby shown.
    void onCreate() override;
};
