#pragma once
// The lobby server's answers to the profile requests after a login (friend list, task list, item
// ownership, adventure state, mail list) and to name creation. Each player's item and adventure
// texts are kept in the lobby database, made with their defaults on the first request.
#include "LobbyFeatures.h"

#include <string>

// A name the server accepts: 1 to 10 characters, no space, no "*".
[[nodiscard]] bool AcceptablePlayerName(const std::string& name);

void RegisterProfileChain(LobbyFeatures& features, LobbyServices& services);
