#pragma once
// The two text ciphers. EncryptDecryptTool protects the account requests posted to the web host: the
// JSON body travels AES-encrypted (ECB, PKCS7) in Base64 and a SHA-256 signature in a header.
// AesHelper makes the invite code (Base64 of the id, readable by anyone) and holds a second AES key.
//
// Both keys are settings shared with the web host; the defaults are the hosts' current keys. Keys are
// never written to the log.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace EncryptDecrypt {

class EncryptDecryptTool {
public:
    [[nodiscard]] static const std::string& key();
    static void SetKey(std::string key);

    // AES (key length picks 128/192/256) in ECB mode, PKCS7, over the UTF-8 text; Base64 out.
    // Raises platform::crypto::Error when the key is not 16, 24 or 32 bytes.
    [[nodiscard]] static std::string Encrypt(std::string_view content);
    [[nodiscard]] static std::string Encrypt(std::string_view content, std::string_view k);
    // Raises platform::crypto::Error on bad Base64, a wrong key or bad padding.
    [[nodiscard]] static std::string Decrypt(std::string_view content);
    [[nodiscard]] static std::string Decrypt(std::string_view content, std::string_view k);
    // SHA-256 of the UTF-8 text, 64 lowercase hexadecimal digits.
    [[nodiscard]] static std::string GetSign(std::string_view data);
};

} // namespace EncryptDecrypt

// A malformed invite code.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AesHelper {
public:
    [[nodiscard]] static const std::string& key();
    static void SetKey(std::string key);

    [[nodiscard]] static std::string GetInviteCode(int uid);
    // Raises FormatError for a code that is not Base64 or does not decode to a decimal int32.
    [[nodiscard]] static int GetInviteUID(std::string_view code);

    // Base64 of the text's bytes (not a cipher).
    [[nodiscard]] static std::string Encrypt(std::string_view str);
    // The decoded text; for a text that is not valid Base64, the error's message instead.
    [[nodiscard]] static std::string Decrypt(std::string_view str);

    [[nodiscard]] static std::string AES_Encrypt(std::string_view content);
    [[nodiscard]] static std::string AES_Decrypt(std::string_view content);
};
