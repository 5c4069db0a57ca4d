#pragma once
// The activities on the lobby server: the seven-day login reward (10082, 10083), the growth rewards
// (10080, 10081), the invite code and its rewards (10077 to 10079) and the one-time reward (10084,
// 10085). The server decides what is due from its own records and collects each reward once, in
// one transaction with its grant; the items and amounts are the table `activity_rewards.csv`.
//
// Settings: `activity.date` (a fixed YYYYMMDD day instead of today's, in UTC), `activity.tables`,
// `activity.texts` (the folders of activity_rewards.csv and of the client's "skin" table),
// `activity.invite.max` (how many players may enter one code, 20).
#include "LobbyFeatures.h"

void RegisterActivities(LobbyFeatures& features, LobbyServices& services);
