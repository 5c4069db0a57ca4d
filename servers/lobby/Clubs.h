#pragma once
// Clubs: founded for coins by a player without one, found by id or name, joined while not full, left;
// the leader's leaving dissolves the club. A player is in at most one club: the membership is the
// table `club_members` (read by the chat for its club channel) and mirrored in the profile's `cid`,
// which the login reply carries. Every change is one transaction.
#include "LobbyFeatures.h"

void RegisterClubs(LobbyFeatures& features, LobbyServices& services);
