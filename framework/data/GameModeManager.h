#pragma once
// Name and description of each game mode, from the table "gamemode": cell 0 the mode, cell 1 its name
// (one column for all languages), cells 2 to 6 its description for languages 0 to 4. Reads again only
// when the language changed since the last load.
#include "framework/rules/GameMode.h"
#include "framework/core/Singleton.h"

#include <map>
#include <string>

struct GameModeInfo {
    std::string gname;
    std::string info;
};

class GameModeManager : public Singleton<GameModeManager> {
public:
    void LoadCSV();  // throws tables::TableError; `language` is set only after a whole load

    std::map<GameMode, GameModeInfo> dic_mode_info;
    int language = -1;
};
