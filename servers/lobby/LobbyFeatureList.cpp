// The lobby server's features: each adds its handlers in its own file, and is named here once.
#include "LobbyFeatures.h"
#include "ProfileTasks.h"
#include "ProfileChain.h"

void RegisterLobbyFeatures(LobbyFeatures& features, LobbyServices& services) {
    RegisterProfileTasks(features, services);
    // Last: the profile requests after login and name creation; it gives way to the features above.
    RegisterProfileChain(features, services);
}
