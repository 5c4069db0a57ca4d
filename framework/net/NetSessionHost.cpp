#include "framework/net/NetSessionHost.h"

#include "framework/core/MessageBoxManager.h"
#include "framework/data/PlayerInfo.h"
#include "platform/core/Log.h"

void NetSessionHost::LoadLoginScene() { platform::log("load scene LoginScene"); }
void NetSessionHost::LoginServer() { platform::log("login server: no login scene in this process"); }
bool NetSessionHost::IsAdultPlayer() const { return PlayerInfo::Instance()->playerAge == PlayerAge::adult; }
void NetSessionHost::ShowServerMaintenance() { MessageBoxManager::OneButtonSetTextDelegate("服务器正在维护中", "确定"); }
bool NetSessionHost::BackKeyDown() { return false; }
void NetSessionHost::ShowQuitDialog(std::function<void()>) { platform::log("quit dialog: no dialogs in this process"); }
void NetSessionHost::QuitApplication() { platform::log("quit"); }
