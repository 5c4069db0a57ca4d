// The lobby server's features: each adds its handlers in its own file, and is named here once.
#include "LobbyFeatures.h"
#include "ProfileTasks.h"
#include "ProfileChain.h"

void RegisterLobbyFeatures(LobbyFeatures& features, LobbyServices& services) {
    (void)features;
    (void)services;
    RegisterProfileTasks(features, services);
    RegisterProfileChain(features, services);  // the profile requests after login and name creation
}
