/*
 * Loads the hero texts for the current language, doing nothing while `language` still matches it.
 */
#include "framework/data/HeroInfoManager.h"

#include "framework/core/LocalizationManager.h"
#include "framework/data/TextTable.h"

void HeroInfoManager::LoadCSV() {
    const int L = LocalizationManager::GetLanguageInt();
    if (L == language) return;
    tables::forEachRow("hero", tables::fetch("hero"), [this, L](const tables::Row& row) {
        const UnitName key = row.enumValue<UnitName>(0);
        if (L < 0) row.fail(0, "language " + std::to_string(L) + " has no column");
        // Five cells a language after the first three: language 1 starts at 8, language 4 at 23
        // and ends at 27.
        const std::size_t base = std::size_t(5 * L + 3);
        const auto localized = [&](std::size_t k) { return LocalizationManager::ChangeHalfWidthComma(row.cell(base + k)); };
        // The constructor takes posture before skill, which breaks the cell order.
        HeroInfo info(key, localized(0), localized(1), localized(2), row.text(L == 0 ? 1 : 2), localized(3),
                      localized(4));
        dic_uname_heroinfo.insert_or_assign(key, std::move(info));
    });
    language = L;
}
