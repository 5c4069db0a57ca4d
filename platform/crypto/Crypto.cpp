/*
 * Puts OpenSSL's ciphers, hashes and random source, and hand-written text codecs, behind functions
 * that hold no state between calls. Both AES directions share aesEcb, both hashes share digest,
 * and strict and lenient UTF-16 reading share fromUtf16. The UTF-8 and UTF-16 decoders return a
 * code point or a negative number and move the caller's index; their callers decide whether a
 * negative result raises Error, reads as false or becomes U+FFFD.
 */
#include "platform/crypto/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>

namespace platform::crypto {

namespace {

// OpenSSL gets only a pointer to the key and reads as many bytes as the cipher needs, so a length
// that fits no cipher must be refused here.
const EVP_CIPHER* ecbCipherFor(std::size_t keyLength) {
    switch (keyLength) {
    case 16: return EVP_aes_128_ecb();
    case 24: return EVP_aes_192_ecb();
    case 32: return EVP_aes_256_ecb();
    default: throw Error("AES key must be 16, 24 or 32 bytes, got " + std::to_string(keyLength));
    }
}

// Frees the context on every way out of aesEcb, including the throws between its steps.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const noexcept { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

Bytes aesEcb(std::span<const std::uint8_t> key, std::span<const std::uint8_t> input, bool encrypt) {
    const EVP_CIPHER* cipher = ecbCipherFor(key.size());
    // OpenSSL counts in int; the margin of 32 keeps input plus padding block within that range
    // too.
    if (input.size() > std::size_t(INT32_MAX) - 32) throw Error("AES input too long");
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw Error("AES: no cipher context");
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1)
        throw Error("AES: init failed");
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);  // PKCS7
    // PKCS7 adds 1 to 16 bytes, so one more block is enough: 5 bytes encrypt to 16, and 16 bytes
    // encrypt to 32.
    Bytes out(input.size() + 16);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), int(input.size())) != 1)
        throw Error("AES: update failed");
    int last = 0;
    // Handles the block held back by the update step, appending after what is already written.
    // When decrypting, this is where the padding is checked and removed, which is how a wrong key
    // normally shows.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1)
        throw Error(encrypt ? "AES: encryption failed" : "AES: wrong key or bad padding");
    out.resize(std::size_t(written + last));
    return out;
}

// Starts with room for the largest digest OpenSSL has, then cuts to the length reported: 32 bytes
// for SHA-256, 16 for MD5.
Bytes digest(const EVP_MD* md, std::span<const std::uint8_t> data) {
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), out.data(), &length, md, nullptr) != 1)
        throw Error("digest failed");
    out.resize(length);
    return out;
}

constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives 0 to 63, or -1 for a character outside the alphabet. "=" is also -1, so base64Decode must
// deal with padding before it asks here.
int base64Value(char c) noexcept {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

int hexValue(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one code point at `i`, advancing it; -1 on a malformed sequence.
long decodeUtf8(std::string_view text, std::size_t& i) noexcept {
    // Goes through an unsigned type because char may be signed, which would make bytes from 0x80
    // up negative and spoil the mask tests.
    const auto byte = [&](std::size_t k) { return std::uint8_t(text[k]); };
    const std::uint8_t lead = byte(i);
    int extra = 0;
    long cp = 0;
    if (lead < 0x80) { ++i; return lead; }
    // The lead byte's high bits tell how many bytes follow, and its low bits start the code point.
    // E2 82 AC: two follow, cp goes 0x2, 0x82, 0x20AC.
    if ((lead & 0xE0) == 0xC0) { extra = 1; cp = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { extra = 2; cp = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { extra = 3; cp = lead & 0x07; }
    else return -1;
    // The last byte needed is at i + extra. On this and every other failure `i` stays where it
    // was, so a caller that goes on after -1 must advance it itself.
    if (i + std::size_t(extra) >= text.size()) return -1;
    for (int k = 1; k <= extra; ++k) {
        const std::uint8_t next = byte(i + std::size_t(k));
        if ((next & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Smallest code point that needs each number of extra bytes; anything below it is an overlong
    // form. C0 80 decodes to 0, under 0x80, and is refused, as are surrogates and values past
    // U+10FFFF.
    static constexpr long smallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    i += std::size_t(extra) + 1;
    return cp;
}

// Both markers are negative, so they can't be mistaken for a code point and `cp < 0` catches
// either.
constexpr long loneHighSurrogate = -1;
constexpr long loneLowSurrogate = -2;

// Decodes one code point at `i`; a surrogate pair leaves `i` on its low half. A surrogate without
// its partner gives loneHighSurrogate or loneLowSurrogate.
long decodeUtf16(std::u16string_view text, std::size_t& i) noexcept {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return loneHighSurrogate;
        ++i;
        // Each half carries 10 bits above the 0x10000 base: D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600.
        return 0x10000 + ((long(unit) - 0xD800) << 10) + (long(text[i]) - 0xDC00);
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) return loneLowSurrogate;
    return unit;
}

// A lone surrogate raises, or with `lenient` becomes U+FFFD.
std::string fromUtf16(std::u16string_view text, bool lenient) {
    std::string out;
    // Three bytes per unit is the upper bound: a single unit or U+FFFD takes at most three, and a
    // pair takes four for two units.
    out.reserve(text.size() * 3);
    // The increment steps past the unit `i` was left on, which for a pair is its low half.
    for (std::size_t i = 0; i < text.size(); ++i) {
        long cp = decodeUtf16(text, i);
        if (cp < 0 && !lenient)
            throw Error(cp == loneHighSurrogate ? "UTF-16: lone high surrogate" : "UTF-16: lone low surrogate");
        if (cp < 0) cp = 0xFFFD;
        appendUtf8(out, cp);
    }
    return out;
}

} // namespace

// The lead byte marks the length and holds the top bits; each following byte holds six more under
// the 0x80 mark. U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

Bytes aesEcbEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> plain) {
    return aesEcb(key, plain, true);
}

Bytes aesEcbDecrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> cipher) {
    // Padding makes even an empty plaintext one full block, so an empty ciphertext can't come from
    // aesEcbEncrypt.
    if (cipher.empty() || cipher.size() % 16 != 0) throw Error("AES: ciphertext is not whole blocks");
    return aesEcb(key, cipher, false);
}

Bytes sha256(std::span<const std::uint8_t> data) { return digest(EVP_sha256(), data); }
Bytes md5(std::span<const std::uint8_t> data) { return digest(EVP_md5(), data); }

Bytes pbkdf2Sha256(std::string_view password, std::span<const std::uint8_t> salt, int iterations, std::size_t length) {
    Bytes out(length);
    // The sizes are tested before the call, since `||` stops at the first true condition and the
    // casts to int must not overflow.
    if (iterations < 1 || password.size() > std::size_t(INT32_MAX) || salt.size() > std::size_t(INT32_MAX) ||
        PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), salt.data(), int(salt.size()), iterations,
                          EVP_sha256(), int(length), out.data()) != 1)
        throw Error("PBKDF2 failed");
    return out;
}

Bytes randomBytes(std::size_t count) {
    Bytes out(count);
    // RAND_bytes returns 1 only on success, so a buffer it failed to fill is never handed out.
    if (count > std::size_t(INT32_MAX) || RAND_bytes(out.data(), int(count)) != 1) throw Error("no random bytes");
    return out;
}

bool equalConstantTime(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) noexcept {
    // Different lengths return false at once; the constant time holds for the contents of equally
    // long inputs.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string toHex(std::span<const std::uint8_t> data) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (std::uint8_t b : data) {
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

std::string base64Encode(std::span<const std::uint8_t> data) {
    std::string out;
    // Rounds up to whole groups of four characters: 4 bytes reserve 8.
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // Three bytes form 24 bits, cut from the top into four 6-bit indexes: 4D 61 6E gives 19,
        // 22, 5, 46, which is "TWFu".
        const std::uint32_t v = (std::uint32_t(data[i]) << 16) | (std::uint32_t(data[i + 1]) << 8) | data[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) out += base64Alphabet[(v >> shift) & 0x3F];
    }
    // One or two bytes left: their characters, then "=" for each missing byte.
    const std::size_t rest = data.size() - i;
    if (rest > 0) {
        std::uint32_t v = std::uint32_t(data[i]) << 16;
        if (rest == 2) v |= std::uint32_t(data[i + 1]) << 8;
        // `rest` bytes need rest + 1 characters, the unused low bits being zero. A lone 4D gives
        // 19 and 16, so "TQ==".
        for (std::size_t k = 0; k <= rest; ++k) out += base64Alphabet[(v >> (18 - 6 * k)) & 0x3F];
        out.append(3 - rest, '=');
    }
    return out;
}

Bytes base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) throw Error("Base64: length is not a multiple of 4");
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool lastGroup = i + 4 == text.size();
        int pad = 0;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding counts only in the last group, as its fourth character, or as its third when
            // the fourth is "=" too. Elsewhere "=" falls through to base64Value and raises.
            if (c == '=' && lastGroup && k >= 2 && (k == 3 || text[i + 3] == '=')) {
                ++pad;
                // Shifts as if a zero had been read, so the real bytes keep their places in the 24
                // bits: "TQ==" ends as 0x4D0000 and yields one byte.
                v <<= 6;
                continue;
            }
            const int value = base64Value(c);
            if (value < 0 || pad > 0) throw Error("Base64: invalid character");
            v = (v << 6) | std::uint32_t(value);
        }
        out.push_back(std::uint8_t(v >> 16));
        if (pad < 2) out.push_back(std::uint8_t(v >> 8));
        if (pad < 1) out.push_back(std::uint8_t(v));
    }
    return out;
}

std::string urlEncode(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        // Unsigned, so that the shift below gives a table index of 0 to 15 for bytes from 0x80 up.
        const auto u = std::uint8_t(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += digits[u >> 4];
            out += digits[u & 0x0F];
        }
    }
    return out;
}

std::string urlDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // urlEncode writes a space as %20 and a plus as %2B, so its output still decodes to the
        // same text.
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must exist: "%41" passes with its last digit at i + 2, "%4" raises.
            if (i + 2 >= text.size()) throw Error("URL: truncated escape");
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) throw Error("URL: bad escape");
            out += char(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough without growing: no UTF-8 sequence gives more UTF-16 units than it has bytes.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const long cp = decodeUtf8(text, i);
        if (cp < 0) throw Error("UTF-8: malformed sequence");
        // Past the 16-bit range a pair is needed: 0x1F600 leaves v = 0xF600, split into D83D and
        // DE00.
        if (cp >= 0x10000) {
            const long v = cp - 0x10000;
            out += char16_t(0xD800 + (v >> 10));
            out += char16_t(0xDC00 + (v & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) { return fromUtf16(text, false); }

bool isValidUtf8(std::string_view text) noexcept {
    for (std::size_t i = 0; i < text.size();)
        if (decodeUtf8(text, i) < 0) return false;
    return true;
}

std::string utf8Lenient(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const long cp = decodeUtf8(text, i);
        if (cp < 0) {
            appendUtf8(out, 0xFFFD);
            // Resumes one byte after the bad start, so valid text right behind it is kept. A
            // cut-off E2 82 at the end therefore gives two U+FFFD, one for each byte.
            i = start + 1;
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    return out;
}

std::string utf16ToUtf8Lenient(std::u16string_view text) { return fromUtf16(text, true); }

} // namespace platform::crypto
