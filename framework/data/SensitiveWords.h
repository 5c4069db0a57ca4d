#pragma once
// Words that player-visible names and chat must not contain: the table "sensitive", the whole text
// split at every ideographic comma, words taken exactly as they stand (an empty word never matches).
#include "framework/core/Singleton.h"

#include <string>
#include <string_view>
#include <vector>

class SensitiveWords : public Singleton<SensitiveWords> {
public:
    void InitWords();  // throws tables::TableError when the table is missing

    // True when `str` contains none of the words (case-sensitive substrings).
    [[nodiscard]] bool IsValid(std::string_view str);
    // `str` with every occurrence of its longest contained word (in UTF-16 units; the earlier on a
    // tie) replaced by as many "*"; unchanged when it contains none.
    [[nodiscard]] std::string GetValidString(std::string_view str);

    std::vector<std::string> words;
};
