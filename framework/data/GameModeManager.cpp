/*
 * Loads the mode texts for the current language, skipping the work when `language` already matches
 * and recording it only after the last row.
 */
#include "framework/data/GameModeManager.h"

#include "framework/core/LocalizationManager.h"
#include "framework/data/TextTable.h"

void GameModeManager::LoadCSV() {
    const int L = LocalizationManager::GetLanguageInt();
    if (L == language) return;
    dic_mode_info.clear();
    tables::forEachRow("gamemode", tables::fetch("gamemode"), [this, L](const tables::Row& row) {
        const GameMode key = row.enumValue<GameMode>(0);
        if (L < 0) row.fail(0, "language " + std::to_string(L) + " has no column");
        // Language 0 takes cell 2 and language 4 takes cell 6.
        GameModeInfo info{row.text(1), LocalizationManager::ChangeHalfWidthComma(row.cell(std::size_t(L + 2)))};
        if (!dic_mode_info.emplace(key, std::move(info)).second) row.fail(0, "repeated key");
    });
    language = L;
}
