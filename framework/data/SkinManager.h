#pragma once
// The player's skins by name (the name column of the "skin" table, for example "SwordMaster_1_0").
#include "framework/core/Singleton.h"

#include <map>
#include <string>

struct SkinInfo {
    std::string name;
    int own = 0;  // 1 when the player owns the skin
};

class SkinManager : public Singleton<SkinManager> {
public:
    std::map<std::string, SkinInfo> dic_skinInfo;
};
