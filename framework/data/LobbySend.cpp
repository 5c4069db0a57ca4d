#include "framework/data/LobbySend.h"

#include "platform/core/Log.h"

#include <string>

namespace {
LobbySender& sender() {
    static LobbySender s;
    return s;
}
} // namespace

void SetLobbySender(LobbySender s) { sender() = std::move(s); }

void SendToLobby(int id, const std::vector<std::uint8_t>& body) {
    if (sender()) sender()(id, body);
    else platform::log("no lobby connection, not sent: " + std::to_string(id));
}
