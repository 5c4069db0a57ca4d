// The lobby server's features: each adds its handlers in its own file, and is named here once.
#include "Activities.h"
#include "Adventure.h"
#include "Clubs.h"
#include "Friends.h"
#include "HeroGrowth.h"
#include "HeroStore.h"
#include "LobbyFeatures.h"
#include "Mail.h"
#include "MatchState.h"
#include "MetaGame.h"
#include "Pass.h"
#include "ProfileChain.h"
#include "ProfileTasks.h"

void RegisterLobbyFeatures(LobbyFeatures& features, LobbyServices& services) {
    RegisterMatchFeatures(features, services);  // matchmaking, teams, custom rooms, the relay's results
    RegisterProfileTasks(features, services);
    meta::RegisterMetaGame(features, services);  // draws, chests, heads, rankings
    herostore::Register(features, services);     // hero and skin choice, item information, store
    RegisterMail(features, services);            // mail boxes and their attachments
    adventure::Register(features, services);     // adventure stars and stage results
    herogrowth::Register(features, services);    // hero and equipment stars and levels (after the draws)
    RegisterClubs(features, services);           // clubs, their members and leaders
    RegisterFriends(features, services);         // friend requests and lists (chat: with the matches)
    pass::Register(features, services);          // the pass and its levels
    RegisterActivities(features, services);      // login, growth, invite and one-time rewards
    // Last: the profile requests after login and name creation; it gives way to the features above.
    RegisterProfileChain(features, services);
}
