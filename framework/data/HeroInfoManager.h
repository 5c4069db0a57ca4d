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
    HeroInfo(UnitName name, std::string nickName, std::string realName, std::string talentText,
             std::string postureText, std::string skillText, std::string ultimateText)
        : uname(name), nick_name(std::move(nickName)), real_name(std::move(realName)),
          talent(std::move(talentText)), posture(std::move(postureText)), skill(std::move(skillText)),
          ultimate(std::move(ultimateText)) {}

    UnitName uname;
    std::string nick_name, real_name, talent, posture, skill, ultimate;
};

class HeroInfoManager : public Singleton<HeroInfoManager> {
public:
    void LoadCSV();  // throws tables::TableError; `language` is set only after a whole load

    std::map<UnitName, HeroInfo> dic_uname_heroinfo;
    int language = -1;
};
