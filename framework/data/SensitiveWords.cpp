/*
 * Checks texts against a word list that is loaded on first use, and masks the longest word found.
 * Matching works on UTF-8 bytes, while lengths are measured in UTF-16 units.
 */
#include "framework/data/SensitiveWords.h"

#include "framework/data/TextTable.h"
#include "platform/core/Log.h"

namespace {

constexpr std::string_view ideographicComma = "\xE3\x80\x81";  // U+3001

// UTF-16 code units of UTF-8 text: one per code point, two for code points beyond U+FFFF.
std::size_t utf16Length(std::string_view s) {
    std::size_t n = 0;
    for (const char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        // Continuation bytes add nothing, so a three-byte character counts 1 and a four-byte one
        // 2.
        if ((b & 0xC0u) != 0x80u) n += b >= 0xF0u ? 2 : 1;
    }
    return n;
}

bool contains(std::string_view str, const std::string& word) {
    // Searching for an empty word would succeed in any text, so it is excluded first.
    return !word.empty() && str.find(word) != std::string_view::npos;
}

} // namespace

void SensitiveWords::InitWords() {
    // Fetched before the clearing, so a missing table leaves the old words in place.
    const std::string text = tables::fetch("sensitive");
    words.clear();
    for (const std::string_view w : tables::split(text, ideographicComma)) words.emplace_back(w);
}

bool SensitiveWords::IsValid(std::string_view str) {
    if (words.empty()) InitWords();
    for (const std::string& w : words) {
        if (contains(str, w)) {
            platform::log("包含敏感词汇:" + w);
            return false;
        }
    }
    platform::log("随机名字合格");
    return true;
}

std::string SensitiveWords::GetValidString(std::string_view str) {
    if (words.empty()) InitWords();
    const std::string* longest = nullptr;
    for (const std::string& w : words) {
        if (!contains(str, w)) continue;
        platform::log("包含敏感词汇:" + w + ",需要进行替换");
        if (!longest || utf16Length(w) > utf16Length(*longest)) longest = &w;
    }
    if (!longest) return std::string(str);
    // A word of two three-byte characters becomes two stars, not six.
    return tables::replaceAll(str, *longest, std::string(utf16Length(*longest), '*'));
}
