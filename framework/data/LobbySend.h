#pragma once
// How the records reach the lobby server: by default the game's SocketManager (its connection and
// its framed sends). Tests install their own connector and sender to see what would go out.
#include <cstdint>
#include <functional>
#include <vector>

using LobbySender = std::function<void(int id, const std::vector<std::uint8_t>& body)>;
using LobbyConnector = std::function<void()>;

// An empty function restores the SocketManager.
void SetLobbySender(LobbySender sender);
void SetLobbyConnector(LobbyConnector connector);

void ConnectToLobby();
// An id that is not a message id (outside 0..65535) is logged and not sent.
void SendToLobby(int id, const std::vector<std::uint8_t>& body = {});
