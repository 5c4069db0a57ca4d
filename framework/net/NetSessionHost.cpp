#include "framework/net/NetSessionHost.h"

#include "platform/core/Log.h"

void NetSessionHost::LoadLoginScene() { platform::log("load scene LoginScene"); }
void NetSessionHost::LoginServer() { platform::log("login server: no login scene in this process"); }
bool NetSessionHost::IsAdultPlayer() const { return false; }
void NetSessionHost::ShowServerMaintenance() { platform::log("服务器正在维护中"); }
bool NetSessionHost::BackKeyDown() { return false; }
void NetSessionHost::ShowQuitDialog(std::function<void()>) { platform::log("quit dialog: no dialogs in this process"); }
void NetSessionHost::QuitApplication() { platform::log("quit"); }
