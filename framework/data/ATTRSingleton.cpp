/*
 * Fills a map from attribute key to its five names when the holder is constructed, then answers
 * lookups from it. The text overload converts its name to a key and hands over to the enum
 * overload, which picks the language.
 */
#include "framework/data/ATTRSingleton.h"

#include "framework/core/LocalizationManager.h"
#include "framework/data/TableHolder.h"
#include "framework/data/TextTable.h"

#include <stdexcept>

ATTRSingleton::ATTRSingleton() { loadLogged("ATTR", [this] { LoadCSV(); }); }

void ATTRSingleton::LoadCSV() {
    dic_attr_lang.clear();
    tables::forEachRow("ATTR", tables::fetch("ATTR"), [this](const tables::Row& row) {
        const ATTR key = row.enumValue<ATTR>(0);
        ATTRLanguage names{row.text(1), row.text(2), row.text(3), row.text(4), row.text(5)};
        // emplace keeps the first row of a key, so a repeat is reported and never overwrites it.
        if (!dic_attr_lang.emplace(key, std::move(names)).second) row.fail(0, "repeated key");
    });
}

std::string ATTRSingleton::GetLanguage(ATTR a) const {
    // at() throws for a missing key before the language is even looked at.
    const ATTRLanguage& names = dic_attr_lang.at(a);
    switch (LocalizationManager::GetLanguageInt()) {
    case 0: return names.chn_s;
    case 1: return names.chn_t;
    case 2: return names.jpn;
    case 3: return names.krn;
    case 4: return names.eng;
    default: return {};
    }
}

std::string ATTRSingleton::GetLanguage(std::string_view s) const {
    const std::optional<ATTR> a = enumFromName<ATTR>(s);
    if (!a) throw std::out_of_range("\"" + std::string(s) + "\" is not an attribute key");
    return GetLanguage(*a);
}
