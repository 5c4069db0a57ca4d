#pragma once
// Where the records send their lobby requests. The lobby connection installs its sender when it
// starts; until then a request is logged by id and dropped.
#include <cstdint>
#include <functional>
#include <vector>

using LobbySender = std::function<void(int id, const std::vector<std::uint8_t>& body)>;
void SetLobbySender(LobbySender sender);
void SendToLobby(int id, const std::vector<std::uint8_t>& body = {});
