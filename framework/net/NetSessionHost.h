#pragma once
// What the network layer needs from the layers above it: the scene to return to, the re-login, the
// dialogs, the back key and quitting. SocketManager and MessageCenter call it on the main thread
// only. The default is the game's own: it loads the login scene by name, logs in again through
// PlayerInfo, opens the boxes through MessageBoxManager and reads the back key from the input.
// Tests install hosts of their own.
#include <functional>

// The scene a lost connection returns to.
inline constexpr const char* loginSceneName = "LoginScene";

class NetSessionHost {
public:
    virtual ~NetSessionHost() = default;

    // The disconnect policy's way back: load the login scene (`loginSceneName`).
    virtual void LoadLoginScene();
    // The one automatic re-login: PlayerInfo::LoginServer (connect, send the stored login request).
    virtual void LoginServer();
    // PlayerInfo::playerAge is adult (0).
    [[nodiscard]] virtual bool IsAdultPlayer() const;
    // The one-button box "服务器正在维护中" / "确定", no action.
    virtual void ShowServerMaintenance();
    // The back key (Escape) went down in this frame.
    [[nodiscard]] virtual bool BackKeyDown();
    // The two-button quit dialog (localized text 10116, cancel / confirm words, no icon); `confirm`
    // runs on confirmation. Shown again while open, it stays one dialog.
    virtual void ShowQuitDialog(std::function<void()> confirm);
    virtual void QuitApplication();
};
