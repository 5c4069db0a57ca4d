/*
 * Routes lobby traffic through an installed function when there is one, otherwise through the
 * SocketManager.
 */
#include "framework/data/LobbySend.h"

#include "framework/net/SocketManager.h"
#include "platform/core/Log.h"

#include <span>
#include <string>

namespace {

// Built on first use, so a sender can be installed even during static initialisation.
LobbySender& sender() {
    static LobbySender s;
    return s;
}

LobbyConnector& connector() {
    static LobbyConnector c;
    return c;
}

} // namespace

void SetLobbySender(LobbySender s) { sender() = std::move(s); }
void SetLobbyConnector(LobbyConnector c) { connector() = std::move(c); }

void ConnectToLobby() {
    if (connector()) connector()();
    else SocketManager::Instance().Connect();
}

void SendToLobby(int id, const std::vector<std::uint8_t>& body) {
    // Checked ahead of both routes, so an installed sender never sees an id such as 65536 either.
    if (id < 0 || id > 0xFFFF) {
        platform::log("lobby request with id " + std::to_string(id) + " not sent");
        return;
    }
    if (sender()) sender()(id, body);
    else SocketManager::Instance().SendMsg(eProtocal(id), std::span<const std::uint8_t>(body));
}
