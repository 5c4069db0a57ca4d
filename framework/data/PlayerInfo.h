#pragma once
// The player's own record. For now only the id that prefixes the account's preference keys; the
// record grows with the login and profile work.
#include "framework/core/Singleton.h"

class PlayerInfo : public Singleton<PlayerInfo> {
public:
    int UID = 0;  // 0 until the first login of the run
};
