/*
 * Reads the bundler's two text files into maps keyed by bundle name and writes them back, and
 * computes the 128-bit hashes the manifest holds. Both parsers cut the text into rows, check each
 * row in full and give up at the first bad one after logging it, so a caller gets a complete map
 * or nothing.
 */
#include "platform/assets/Manifest.h"

#include "platform/core/Log.h"
#include "platform/crypto/Crypto.h"

#include <charconv>
#include <openssl/evp.h>
#include <vector>

namespace platform::assets {
namespace {

constexpr std::string_view manifestHeader = "bundle-manifest 1";

// The views point into the buffer behind `text` and must not outlive it. Blank lines vanish and
// CRLF endings are accepted: "a\r\n\nb" gives "a" and "b", and the last line needs no newline.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) out.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

// The result is always false, and the parsers discard it, with the comma operator where they log
// and return nullopt in one statement.
bool refuse(std::string_view origin, std::string_view what, std::string_view line) {
    platform::log(std::string(origin) + ": " + std::string(what) + ": \"" + std::string(line) + "\"");
    return false;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

Hash128 Hash128::of(std::span<const std::uint8_t> data) {
    Hash128 h;
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), h.bytes.data(), &size, EVP_md5(), nullptr);
    return h;
}

std::optional<Hash128> Hash128::fromHex(std::string_view hex) {
    // Checked first because the loop reads characters 0 to 31 with no further bounds check.
    if (hex.size() != 32) return std::nullopt;
    Hash128 h;
    for (std::size_t i = 0; i < 16; ++i) {
        const int hi = hexDigit(hex[2 * i]);
        const int lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The high digit comes first: "1f" gives 1 * 16 + 15 = 31.
        h.bytes[i] = std::uint8_t(hi * 16 + lo);
    }
    return h;
}

std::string Hash128::toHex() const { return crypto::toHex(bytes); }

std::optional<BundleManifest> BundleManifest::parse(std::string_view text, std::string_view origin) {
    const std::vector<std::string_view> rows = lines(text);
    if (rows.empty() || rows.front() != manifestHeader) {
        refuse(origin, "not a bundle manifest", rows.empty() ? std::string_view() : rows.front());
        return std::nullopt;
    }
    BundleManifest manifest;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // Splits at the first space and takes all the rest as the hash, so a name with a space is
        // refused: in "a b" plus a hash the rest is 34 characters, not 32.
        const std::size_t space = rows[i].find(' ');
        const std::optional<Hash128> hash =
            space == std::string_view::npos ? std::nullopt : Hash128::fromHex(rows[i].substr(space + 1));
        if (space == 0 || !hash) return refuse(origin, "bad manifest line", rows[i]), std::nullopt;
        // emplace leaves an existing entry alone and reports false, which is how a repeated name
        // shows.
        if (!manifest.hashes.emplace(std::string(rows[i].substr(0, space)), *hash).second)
            return refuse(origin, "bundle listed twice", rows[i]), std::nullopt;
    }
    return manifest;
}

std::string BundleManifest::serialize() const {
    std::string out(manifestHeader);
    out += '\n';
    // The map iterates in key order, which gives the sorted lines.
    for (const auto& [name, hash] : hashes) out += name + ' ' + hash.toHex() + '\n';
    return out;
}

std::optional<CrcList> CrcList::parse(std::string_view text, std::string_view origin) {
    // There is no header row here, so an empty text gives an empty list, where the manifest parser
    // refuses it.
    CrcList list;
    for (const std::string_view row : lines(text)) {
        const std::size_t comma = row.rfind(',');
        std::uint32_t crc = 0;
        const char* first = comma == std::string_view::npos ? nullptr : row.data() + comma + 1;
        const char* last = row.data() + row.size();
        const auto parsed = first ? std::from_chars(first, last, crc) : std::from_chars_result{};
        // The number must fill the rest of the row: "a," has no digits, "a,12x" stops at the x and
        // "a,4294967296" overflows 32 bits, so each is refused.
        if (comma == std::string_view::npos || comma == 0 || first == last || parsed.ec != std::errc() ||
            parsed.ptr != last)
            return refuse(origin, "bad CRC line", row), std::nullopt;
        if (!list.crcs.emplace(std::string(row.substr(0, comma)), crc).second)
            return refuse(origin, "bundle listed twice", row), std::nullopt;
    }
    return list;
}

std::string CrcList::serialize() const {
    std::string out;
    for (const auto& [name, crc] : crcs) out += name + ',' + std::to_string(crc) + '\n';
    return out;
}

} // namespace platform::assets
