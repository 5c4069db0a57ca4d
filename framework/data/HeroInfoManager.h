#pragma once
// Texts of each hero for the hero screens, from the table "hero" (28 cells a row): cell 0 the hero,
// cell 1 the posture text in simplified Chinese, cell 2 the posture text for every other language,
// then for language L cells 5L+3 to 5L+7: nick name, real name, talent, skill, ultimate. Rows replace
// earlier entries in place (the last row of a hero wins). Reads again only after a language change.
#include "framework/core/UnitName.h"
#include "framework/rules/HeroEnums.h"
#include "framework/core/Singleton.h"

#include <map>
#include <string>

class HeroInfo {
public:
    HeroInfo(UnitName name, std::string nick_name, std::string real_name, std::string talent,
             std::string posture, std::string skill, std::string ultimate)
        : uname(name), nick_name(std::move(nick_name)), real_name(std::move(real_name)),
          talent(std::move(talent)), posture(std::move(posture)), skill(std::move(skill)),
          ultimate(std::move(ultimate)) {}

    UnitName uname;
    std::string nick_name, real_name, talent, posture, skill, ultimate;
};

class HeroInfoManager : public Singleton<HeroInfoManager> {
public:
    void LoadCSV();  // throws tables::TableError; `language` is set only after a whole load

    std::map<UnitName, HeroInfo> dic_uname_heroinfo;
    int language = -1;
};
