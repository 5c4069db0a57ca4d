/*
 * Encrypts and signs request text, and turns numeric ids into invite codes and back. Each class
 * reads its own key at call time, so SetKey affects the calls after it. AesHelper's AES calls run
 * through EncryptDecryptTool with the second key, while invite codes use Base64 alone and no key.
 */
#include "framework/core/Ciphers.h"

#include "platform/crypto/Crypto.h"

#include <charconv>

namespace crypto = platform::crypto;

namespace {

// A function-local static is built on the first call, so the key is ready even when another static
// initialiser asks for it.
std::string& webRequestKey() {
    static std::string key = "lantcorg47302617lantcorg47302617";
    return key;
}

std::string& inviteKey() {
    static std::string key = "paxtorelpaxtorel";
    return key;
}

} // namespace

namespace EncryptDecrypt {

const std::string& EncryptDecryptTool::key() { return webRequestKey(); }
void EncryptDecryptTool::SetKey(std::string key) { webRequestKey() = std::move(key); }

std::string EncryptDecryptTool::Encrypt(std::string_view content) { return Encrypt(content, key()); }

std::string EncryptDecryptTool::Encrypt(std::string_view content, std::string_view k) {
    return crypto::base64Encode(crypto::aesEcbEncrypt(crypto::asBytes(k), crypto::asBytes(content)));
}

std::string EncryptDecryptTool::Decrypt(std::string_view content) { return Decrypt(content, key()); }

std::string EncryptDecryptTool::Decrypt(std::string_view content, std::string_view k) {
    const std::string text = crypto::asText(crypto::aesEcbDecrypt(crypto::asBytes(k), crypto::base64Decode(content)));
    // A wrong key can by chance leave valid padding, so this check still rejects output that is
    // not text.
    if (!crypto::isValidUtf8(text)) throw crypto::Error("decrypted text is not UTF-8");
    return text;
}

std::string EncryptDecryptTool::GetSign(std::string_view data) {
    return crypto::toHex(crypto::sha256(crypto::asBytes(data)));
}

} // namespace EncryptDecrypt

const std::string& AesHelper::key() { return inviteKey(); }
void AesHelper::SetKey(std::string key) { inviteKey() = std::move(key); }

// Id 7 becomes the text "7" and then the code "Nw==".
std::string AesHelper::GetInviteCode(int uid) { return Encrypt(std::to_string(uid)); }

int AesHelper::GetInviteUID(std::string_view code) {
    const std::string text = Decrypt(code);
    int uid = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a leading minus but no plus, so "+42" is read from the 4.
    if (first != last && *first == '+') ++first;
    const auto [end, err] = std::from_chars(first, last, uid);
    // Empty text, a number outside int and trailing characters all fail; "12a" stops at the a,
    // which leaves end short of last.
    if (first == last || err != std::errc() || end != last) throw FormatError("invite code is not a number");
    return uid;
}

std::string AesHelper::Encrypt(std::string_view str) { return crypto::base64Encode(crypto::asBytes(str)); }

std::string AesHelper::Decrypt(std::string_view str) {
    try {
        return crypto::utf8Lenient(crypto::asText(crypto::base64Decode(str)));
    } catch (const crypto::Error& e) {
        return e.what();
    }
}

std::string AesHelper::AES_Encrypt(std::string_view content) {
    return EncryptDecrypt::EncryptDecryptTool::Encrypt(content, key());
}

std::string AesHelper::AES_Decrypt(std::string_view content) {
    return EncryptDecrypt::EncryptDecryptTool::Decrypt(content, key());
}
