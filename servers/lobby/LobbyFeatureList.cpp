// The lobby server's features: each adds its handlers in its own file, and is named here once.
#include "LobbyFeatures.h"
#include "MetaGame.h"

void RegisterLobbyFeatures(LobbyFeatures& features, LobbyServices& services) {
    (void)features;
    (void)services;
    meta::RegisterMetaGame(features, services);  // draws, chests, heads, rankings
}
