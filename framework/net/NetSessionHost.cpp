/*
 * Carries out the network layer's requests by forwarding them to the game's scenes, player info,
 * message boxes, input and application. It holds no state, and each operation is virtual, so a
 * derived host can replace one and keep the rest.
 */
#include "framework/net/NetSessionHost.h"

#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/data/PlayerInfo.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"

void NetSessionHost::LoadLoginScene() { platform::Scenes::loadScene(loginSceneName); }

void NetSessionHost::LoginServer() { PlayerInfo::Instance()->LoginServer(); }

bool NetSessionHost::IsAdultPlayer() const { return PlayerInfo::Instance()->playerAge == PlayerAge::adult; }

void NetSessionHost::ShowServerMaintenance() { MessageBoxManager::OneButtonSetTextDelegate("服务器正在维护中", "确定"); }

bool NetSessionHost::BackKeyDown() { return platform::input::Input::keyPressed(platform::input::Key::Escape); }

void NetSessionHost::ShowQuitDialog(std::function<void()> confirm) {
    // When the lookup yields no text, the dialog still opens, with an empty message, so the player
    // can still confirm or cancel.
    const std::string text = LocalizationManager::GetMyLocalText(10116).value_or("");
    MessageBoxManager::TwoButtonSetTextDelegate(text, LocalizationManager::Cancel(), LocalizationManager::Confirm(), {},
                                                std::move(confirm), "");
}

void NetSessionHost::QuitApplication() { platform::Application::quit(); }
