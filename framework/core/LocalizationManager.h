#pragma once
// Localized texts by numeric id in five languages, from the built-in resource "localization": rows
// split at line feeds, row 0 a header, empty rows skipped, cells split at ",": id, then the texts in
// chs, cht, jpn, kor, eng; further cells ignored. Texts write commas as the full-width comma.
//
// The table loads on first use. A malformed row (fewer than six cells, an id that is not a decimal
// int32, an id seen before) is reported once in the debug log and skipped; the rest of the table loads.
// A missing resource is reported once and tried again on the next lookup.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

enum class LocalizationLanguage : int { chs = 0, cht = 1, jpn = 2, kor = 3, eng = 4, count = 5 };

class LocalizationManager {
public:
    LocalizationManager() = delete;

    // The text of `id` in `language`; nullopt when the id has none there or the language is not one
    // of the five.
    [[nodiscard]] static std::optional<std::string> GetLocalText(LocalizationLanguage language, std::int32_t id);
    [[nodiscard]] static std::optional<std::string> GetMyLocalText(std::int32_t id);
    // GetMyLocalText(id) with every "{0}" replaced by `s`.
    [[nodiscard]] static std::optional<std::string> GetLocalDynamicText(std::int32_t id, std::string_view s);
    [[nodiscard]] static int GetLanguageInt();  // the `language` preference, default 0
    [[nodiscard]] static std::string Confirm();  // text 10068, or empty
    [[nodiscard]] static std::string Cancel();   // text 10117, or empty
    // For the stored languages kor and eng: every full-width comma becomes ","; otherwise unchanged.
    [[nodiscard]] static std::string ChangeHalfWidthComma(std::string_view str);
    static void InitLanguage();
    [[nodiscard]] static bool IsAvalibleLanguage();
    static void OnUpdateLanguage() {}

    // Forgets the loaded table so the next lookup reads it again (tests, a reinstalled resource).
    static void Reset();

private:
    static inline LocalizationLanguage m_language = LocalizationLanguage::chs;
    static inline std::map<std::int32_t, std::string> dic_LanguageText_chs, dic_LanguageText_cht,
        dic_LanguageText_jpn, dic_LanguageText_kor, dic_LanguageText_eng;
    static inline bool isInit = false;
    static inline bool missingReported = false;

    static std::map<std::int32_t, std::string>* mapOf(LocalizationLanguage language);
};
