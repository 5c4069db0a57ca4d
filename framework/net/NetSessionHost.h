#pragma once
// What the network layer needs from the layers above it: the login scene, the dialogs, the input and
// the player's records. SocketManager and MessageCenter call it on the main thread only. The default
// reads the player's age from PlayerInfo and opens the maintenance box through MessageBoxManager;
// for what needs the login scene (which installs its own host) it logs what it would do.
#include <functional>

class NetSessionHost {
public:
    virtual ~NetSessionHost() = default;

    // The disconnect policy's way back: load the scene "LoginScene".
    virtual void LoadLoginScene();
    // The one automatic re-login: PlayerInfo::LoginServer (connect, send the stored login request).
    virtual void LoginServer();
    // PlayerInfo::playerAge is adult (0).
    [[nodiscard]] virtual bool IsAdultPlayer() const;
    // The one-button box "服务器正在维护中" / "确定", no action.
    virtual void ShowServerMaintenance();
    // The back key (Escape) went down in this frame.
    [[nodiscard]] virtual bool BackKeyDown();
    // The quit dialog (localized text 10116, cancel / confirm); `confirm` runs on confirmation.
    virtual void ShowQuitDialog(std::function<void()> confirm);
    virtual void QuitApplication();
};
