/*
 * Turns one comma-separated resource into five id-to-text maps and answers lookups from them. Text
 * lookups funnel into GetLocalText, which loads the table on demand through InitLanguage; isInit
 * is set only after a full pass, so a failed load is tried again. Calls that name no language read
 * the stored one anew each time, so a language change needs no reload. The maps and flags are
 * static and shared by all callers.
 */
#include "framework/core/LocalizationManager.h"

#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/TextTable.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <charconv>

namespace {

// Three bytes in UTF-8, so it has to be replaced as a string, not as a single char.
constexpr std::string_view fullWidthComma = "\xEF\xBC\x8C";  // U+FF0C

// Decimal, white space around it tolerated as in every integer cell.
std::optional<std::int32_t> parseId(std::string_view cell) {
    cell = tables::trimSpace(cell);
    std::int32_t id = 0;
    const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), id);
    // The whole trimmed cell must be consumed: " 42 " gives 42, while "42x" stops early and
    // "3000000000" is out of range, so both give nullopt.
    if (cell.empty() || ec != std::errc() || end != cell.data() + cell.size()) return std::nullopt;
    return id;
}

} // namespace

// `count`, or a stored number outside the enum, ends in nullptr, which GetLocalText checks. The
// loops from 0 to count - 1 use the result unchecked, so a new language needs its case here.
std::map<std::int32_t, std::string>* LocalizationManager::mapOf(LocalizationLanguage language) {
    switch (language) {
    case LocalizationLanguage::chs: return &dic_LanguageText_chs;
    case LocalizationLanguage::cht: return &dic_LanguageText_cht;
    case LocalizationLanguage::jpn: return &dic_LanguageText_jpn;
    case LocalizationLanguage::kor: return &dic_LanguageText_kor;
    case LocalizationLanguage::eng: return &dic_LanguageText_eng;
    default: return nullptr;
    }
}

void LocalizationManager::InitLanguage() {
    if (isInit) return;
    const std::optional<std::string> text = platform::assets::loadBuiltInText("localization");
    if (!text) {
        if (!missingReported) platform::log("localization: the table \"localization\" is missing from " +
                          platform::files::streamingAssetsPath().string());
        missingReported = true;
        return;
    }
    for (int k = 0; k < int(LocalizationLanguage::count); ++k) mapOf(LocalizationLanguage(k))->clear();
    // Rows and cells are views into `text`, which must stay alive through the loop; the maps
    // receive copies.
    const std::vector<std::string_view> rows = tables::splitRows(*text);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (rows[r].empty()) continue;
        const std::vector<std::string_view> cells = tables::split(rows[r], ",");
        const std::optional<std::int32_t> id = cells.size() >= 6 ? parseId(cells[0]) : std::nullopt;
        // The order matters: `id` is dereferenced only once it is known to hold a value. Looking
        // in chs alone finds duplicates because an accepted row enters all five maps, so the first
        // row with an id wins.
        const char* problem = cells.size() < 6 ? "fewer than six cells"
                              : !id            ? "the id is not a number"
                              : dic_LanguageText_chs.contains(*id) ? "the id appears twice"
                                                                   : nullptr;
        if (problem) {
            platform::log("localization: row " + std::to_string(r) + " skipped, " + problem + ": " +
                          std::string(rows[r]));
            continue;
        }
        // Cell k belongs to language k - 1: in "7,a,b,c,d,e", "a" goes to chs and "e" to eng. An
        // empty cell is stored as an empty text, so a lookup finds it instead of giving nullopt.
        for (int k = 1; k <= 5; ++k) mapOf(LocalizationLanguage(k - 1))->emplace(*id, std::string(cells[k]));
    }
    isInit = true;
}

std::optional<std::string> LocalizationManager::GetLocalText(LocalizationLanguage language, std::int32_t id) {
    InitLanguage();
    const std::map<std::int32_t, std::string>* map = mapOf(language);
    if (!map) return std::nullopt;
    const auto it = map->find(id);
    if (it == map->end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> LocalizationManager::GetMyLocalText(std::int32_t id) {
    return GetLocalText(LocalizationLanguage(GetLanguageInt()), id);
}

std::optional<std::string> LocalizationManager::GetLocalDynamicText(std::int32_t id, std::string_view s) {
    const std::optional<std::string> text = GetMyLocalText(id);
    if (!text) return std::nullopt;
    return tables::replaceAll(*text, "{0}", s);
}

int LocalizationManager::GetLanguageInt() { return PlayerPrefsManager::GetInt(PlayerPrefsType::language, 0); }

std::string LocalizationManager::Confirm() { return GetMyLocalText(10068).value_or(std::string()); }

std::string LocalizationManager::Cancel() { return GetMyLocalText(10117).value_or(std::string()); }

std::string LocalizationManager::ChangeHalfWidthComma(std::string_view str) {
    const int language = GetLanguageInt();
    if (language == int(LocalizationLanguage::kor) || language == int(LocalizationLanguage::eng))
        return tables::replaceAll(str, fullWidthComma, ",");
    return std::string(str);
}

bool LocalizationManager::IsAvalibleLanguage() {
    InitLanguage();
    return !mapOf(m_language)->empty();
}

void LocalizationManager::Reset() {
    // With both flags cleared, a table that is still missing is logged once more.
    isInit = false;
    missingReported = false;
    for (int k = 0; k < int(LocalizationLanguage::count); ++k) mapOf(LocalizationLanguage(k))->clear();
}
