#pragma once
// The players' mail boxes: mails with an optional reward of coins, gems or chests that can be
// collected once, collected mails deleted, and a welcome mail put into each new box (settings
// "mail.welcome.*", servers/README.md).
#include "LobbyFeatures.h"

void RegisterMail(LobbyFeatures& features, LobbyServices& services);
