// The lobby server's features: each adds its handlers in its own file, and is named here once.
#include "LobbyFeatures.h"
// Mail
#include "Mail.h"

void RegisterLobbyFeatures(LobbyFeatures& features, LobbyServices& services) {
    (void)features;
    (void)services;
    RegisterMail(features, services);  // Mail
}
