#pragma once
// Cryptography and text encodings: AES in ECB mode with PKCS7 padding, SHA-256, MD5 (OpenSSL), Base64
// (standard alphabet, "=" padding), URL encoding, and UTF-8 <-> UTF-16 conversions.
//
// Failures that come from outside data (bad Base64, wrong key, bad padding, malformed UTF-8) raise
// platform::crypto::Error; nothing here reads past a buffer it was given.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::crypto {

using Bytes = std::vector<std::uint8_t>;

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[nodiscard]] inline std::span<const std::uint8_t> asBytes(std::string_view text) noexcept {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
[[nodiscard]] inline std::string asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// AES-128/192/256 by the key's length (16, 24 or 32 bytes; any other length raises), ECB, PKCS7.
[[nodiscard]] Bytes aesEcbEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> plain);
// Raises on a wrong key length, a ciphertext that is not whole blocks, or bad padding.
[[nodiscard]] Bytes aesEcbDecrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> cipher);

[[nodiscard]] Bytes sha256(std::span<const std::uint8_t> data);
// PBKDF2-HMAC-SHA256, for storing passwords; and bytes from the system's secure random source.
[[nodiscard]] Bytes pbkdf2Sha256(std::string_view password, std::span<const std::uint8_t> salt, int iterations,
                                 std::size_t length = 32);
[[nodiscard]] Bytes randomBytes(std::size_t count);
// Compares in time independent of where the two differ.
[[nodiscard]] bool equalConstantTime(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) noexcept;
[[nodiscard]] Bytes md5(std::span<const std::uint8_t> data);
// Lowercase hexadecimal, two digits per byte, high digit first.
[[nodiscard]] std::string toHex(std::span<const std::uint8_t> data);

[[nodiscard]] std::string base64Encode(std::span<const std::uint8_t> data);
// Strict: only the standard alphabet, length a multiple of 4, "=" only as the last one or two
// characters. Anything else raises.
[[nodiscard]] Bytes base64Decode(std::string_view text);

// Percent-encoding of everything but the unreserved characters (RFC 3986); decoding also reads "+" as
// a space. A malformed escape raises.
[[nodiscard]] std::string urlEncode(std::string_view text);
[[nodiscard]] std::string urlDecode(std::string_view text);

// UTF-8 <-> UTF-16 code units. Malformed input (bad sequences, lone surrogates, overlong forms) raises.
[[nodiscard]] std::u16string utf8ToUtf16(std::string_view text);
[[nodiscard]] std::string utf16ToUtf8(std::u16string_view text);
// Appends one code point in UTF-8 as it is (a surrogate or a value past U+10FFFF is not checked).
void appendUtf8(std::string& out, char32_t codePoint);

// The platform's default text encoding, where a message field asks for "the default": UTF-8 on Linux,
// so a default-encoded text is its UTF-8 bytes unchanged (checked for validity when read).
[[nodiscard]] bool isValidUtf8(std::string_view text) noexcept;

// Lenient forms for texts read off the wire: every malformed sequence or lone surrogate becomes
// U+FFFD instead of raising, so a bad text never stops the reader.
[[nodiscard]] std::string utf8Lenient(std::string_view text);
[[nodiscard]] std::string utf16ToUtf8Lenient(std::u16string_view text);

} // namespace platform::crypto
