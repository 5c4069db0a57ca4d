// The lobby server's features: each adds its handlers in its own file, and is named here once.
#include "LobbyFeatures.h"
#include "MatchState.h"

void RegisterLobbyFeatures(LobbyFeatures& features, LobbyServices& services) {
    (void)features;
    (void)services;
    RegisterMatchFeatures(features, services);  // matchmaking, teams, custom rooms, the relay's results
}
