#pragma once
// Display names of the attribute keys in five languages, from the table "ATTR" (cell 0 the key,
// cells 1 to 5 chs, cht, jpn, kor, eng). Read once when the holder is made; the language is chosen at
// each lookup, so it never reloads.
#include "framework/core/UnitName.h"
#include "framework/rules/HeroEnums.h"
#include "framework/core/Singleton.h"

#include <map>
#include <string>
#include <string_view>

struct ATTRLanguage {
    std::string chn_s, chn_t, jpn, krn, eng;
};

class ATTRSingleton : public Singleton<ATTRSingleton> {
public:
    // Reads the table; a failure is logged and leaves the rows read before it.
    ATTRSingleton();

    // Clears and reads the table; throws tables::TableError at a bad row or a repeated key.
    void LoadCSV();

    // The name of `a` in the stored language, empty for a language outside 0 to 4. Throws
    // std::out_of_range for a key the table lacks (and for a name that is no key).
    [[nodiscard]] std::string GetLanguage(ATTR a) const;
    [[nodiscard]] std::string GetLanguage(std::string_view s) const;

    std::map<ATTR, ATTRLanguage> dic_attr_lang;
};
