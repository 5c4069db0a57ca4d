// The lobby server's features: each adds its handlers in its own file, and is named here once.
#include "LobbyFeatures.h"

#include "HeroStore.h"  // hero and skin choice, item information, store

void RegisterLobbyFeatures(LobbyFeatures& features, LobbyServices& services) {
    (void)features;
    (void)services;
    herostore::Register(features, services);
}
