#pragma once
// The bridge on a desktop: the update page opens in the desktop's browser through its opener
// program, started directly with the address as its one argument (no shell). There is no QQ or
// WeChat sign-in and no package installer: those calls fail with a log line, and a sign-in call
// answers by hiding its login button, so the player goes on with a phone or e-mail account.
#include "startup/PlatformBridge.h"

class DesktopBridge final : public PlatformBridge {
public:
    DesktopBridge(BridgeSettings settings, BridgeAnswer answer);
    bool Call(std::string_view method, std::span<const std::string> arguments) override;

private:
    bool OpenUpdatePage();
    BridgeSettings settings;
    BridgeAnswer answer;
};
