/*
 * Lets printable ASCII and well-formed UTF-8 through and writes other bytes as \xNN, the backslash
 * included, so an escape in the log can't be confused with the same four characters sent by a
 * peer.
 */
#include "LogText.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence that starts at `at`, or 0.
std::size_t utf8Sequence(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    std::size_t n = 0;
    char32_t cp = 0;
    // C0 and C1 could only begin overlong forms and F5 upwards would pass U+10FFFF, so none of
    // them is a lead byte.
    if (lead >= 0xC2 && lead <= 0xDF) n = 2, cp = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF) n = 3, cp = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4) n = 4, cp = lead & 0x07u;
    else return 0;
    if (at + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
        cp = (cp << 6) | (byte(at + i) & 0x3Fu);
    }
    // E0 80 AF would decode to 0x2F, a plain slash, in three bytes. Two-byte forms need no test,
    // as C2 already starts at 0x80.
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    // C1 controls (U+0080 to U+009F) can steer terminals too.
    if (cp >= 0x80 && cp <= 0x9F) return 0;
    return n;
}

} // namespace

std::string logField(std::string_view text, std::size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 2);
    std::size_t i = 0;
    // The limit is tested before each piece, so the last one may pass it: at 79 of 80 bytes an
    // escape still goes in whole, giving 83.
    for (; i < text.size() && out.size() < maxBytes;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
            ++i;
        } else if (const std::size_t n = c >= 0x80 ? utf8Sequence(text, i) : 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
            ++i;
        }
    }
    if (i < text.size()) out += "...";
    return out;
}
