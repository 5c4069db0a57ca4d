#pragma once
// What the store, hero selection and reward screens ask of the lobby driver, as calls the driver
// sets once (each may be unset: the screen then does only its own part). The screens reach the
// lobby only through these, never through an instance they keep, since the purchase replies run
// after the screen that sent them may be gone.
#include <functional>

struct LobbyScreenCalls {
    std::function<void()> RefreshPlayerInfo;  // LobbySceneCamera::RefreshPlayerInfo on the current driver
    // Back from hero selection outside a room: CreateMyHero and ShowHeroBar on the current driver.
    std::function<void()> ShowMyHeroAgain;
    std::function<void()> Button_Pass;       // LobbySceneCamera::Button_Pass: the pass screen
    std::function<void()> ShowRollSkin;      // show the driver's layer_rollSkin (the skin draw)

    [[nodiscard]] static LobbyScreenCalls& Get();
};
