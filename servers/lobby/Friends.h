#pragma once
// Friends: requests by name, accepted, declined and deleted, kept in the database; both players are
// told, the other one at once while online. A player's friends hear when it comes online (its first
// friend-list request) and when it leaves. Setting "friends.max" (servers/README.md).
#include "LobbyFeatures.h"

void RegisterFriends(LobbyFeatures& features, LobbyServices& services);
