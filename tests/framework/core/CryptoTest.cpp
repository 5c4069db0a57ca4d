// Encodings, digests and the two ciphers, checked against known vectors and against the system's own
// openssl and sha256sum.
#include "framework/core/Ciphers.h"
#include "platform/crypto/Crypto.h"
#include "support/Command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace crypto = platform::crypto;
using EncryptDecrypt::EncryptDecryptTool;

namespace {

// Runs a shell command over fixed arguments of our own and returns its standard output.
std::string run(const std::string& command) {
    // Command line tools end their output with a line break, which would spoil an exact
    // comparison, so trailing breaks are cut. Output made only of line breaks becomes empty, and
    // the tests below read an empty result as "tool not found".
    std::string out = runCommand(command).text;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// Binary mode keeps the bytes exactly as given. The stream is a temporary that is destroyed at the
// end of its statement, which flushes and closes the file before the path is handed to another
// program. The caller removes the file.
std::filesystem::path writeTemp(const std::string& name, const std::string& bytes) {
    const auto path = std::filesystem::temp_directory_path() / ("net_crypto_" + name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Serves two purposes: passing the key to openssl, which takes it in hex, and showing malformed
// bytes legibly in failure messages.
std::string hexOf(std::string_view text) { return crypto::toHex(crypto::asBytes(text)); }

} // namespace

TEST(Base64, KnownVectorsRoundTrip) {
    struct Case { const char* plain; const char* encoded; };
    // The lengths cover each remainder modulo three: "f" needs two padding signs, "fo" one and
    // "foo" none. The last case is the user id that the invite code test uses again.
    constexpr Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                              {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"8042", "ODA0Mg=="}};
    for (const Case& c : cases) {
        EXPECT_EQ(crypto::base64Encode(crypto::asBytes(c.plain)), c.encoded) << c.plain;
        EXPECT_EQ(crypto::asText(crypto::base64Decode(c.encoded)), c.plain) << c.encoded;
    }
}

TEST(Base64, MalformedTextRaises) {
    // In order: a length that is not a multiple of four, too much padding, a character outside the
    // alphabet, padding at the start, padding in the middle, a space, and a letter after padding.
    for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "=Zm9", "Zg==Zg==", "Zm 9v", "Zg=a"})
        EXPECT_THROW((void)crypto::base64Decode(bad), crypto::Error) << bad;
}

TEST(UrlEncoding, ReservedCharactersAreEscapedAndRestored) {
    // The é is two bytes in UTF-8 and is escaped byte by byte as %C3%A9. The four characters at
    // the end are unreserved in URLs and must pass through untouched.
    const std::string text = "a b&c=d/é~_.-";
    EXPECT_EQ(crypto::urlEncode(text), "a%20b%26c%3Dd%2F%C3%A9~_.-");
    EXPECT_EQ(crypto::urlDecode(crypto::urlEncode(text)), text);
    // Decoding also accepts the form style, where a plus stands for a space, although encoding
    // writes a space as %20.
    EXPECT_EQ(crypto::urlDecode("a+b"), "a b");
    for (const char* bad : {"%", "%4", "%zz", "abc%4"}) EXPECT_THROW((void)crypto::urlDecode(bad), crypto::Error) << bad;
}

TEST(Utf, ConversionsRoundTripAndRejectMalformedInput) {
    const std::string text = "与服务器断开连接 ok 😀";
    const std::u16string units = crypto::utf8ToUtf16(text);
    // The eight Chinese characters take one unit each, and " ok " with its two spaces takes four,
    // which makes 14 units in all.
    EXPECT_EQ(units.size(), 8u + 4u + 2u);  // the emoji takes a surrogate pair
    EXPECT_EQ(crypto::utf16ToUtf8(units), text);
    // In order: an overlong form of a slash, a three-byte character cut short, an encoded
    // surrogate, a byte that UTF-8 never uses, and a code point just above U+10FFFF.
    for (const char* bad : {"\xC0\xAF", "\xE4\xB8", "\xED\xA0\x80", "\xFF", "\xF4\x90\x80\x80"}) {
        EXPECT_THROW((void)crypto::utf8ToUtf16(bad), crypto::Error) << hexOf(bad);
        EXPECT_FALSE(crypto::isValidUtf8(bad));
        // The lenient conversion must give valid UTF-8 whatever it is fed, so its result can go
        // where the strict functions would throw.
        EXPECT_TRUE(crypto::isValidUtf8(crypto::utf8Lenient(bad)));
    }
    // A surrogate without its partner has no UTF-8 form. The strict conversion throws, while the
    // lenient one puts U+FFFD, the three bytes EF BF BD, in its place.
    EXPECT_THROW((void)crypto::utf16ToUtf8(std::u16string(1, char16_t(0xD800))), crypto::Error);
    EXPECT_EQ(crypto::utf16ToUtf8Lenient(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

TEST(Digest, KnownVectors) {
    // toHex writes lower-case digits, two per byte, so the 16 bytes of MD5 give 32 characters and
    // the 32 bytes of SHA-256 give 64.
    EXPECT_EQ(crypto::toHex(crypto::md5(crypto::asBytes(""))), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(crypto::toHex(crypto::sha256(crypto::asBytes("abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Aes, WrongKeyLengthsAndBrokenCiphertextRaise) {
    // AES takes keys of 16, 24 or 32 bytes. These have 0, 5, 15 and 17, so the last two sit on
    // either side of a permitted length.
    for (const char* key : {"", "short", "0123456789abcde", "0123456789abcdef0"})
        EXPECT_THROW((void)EncryptDecryptTool::Encrypt("x", key), crypto::Error) << key;
    const std::string cipher = EncryptDecryptTool::Encrypt("hello");
    // This key has a permitted length but is not the one used to encrypt, so the error has to come
    // from what decryption yields, not from the key check.
    EXPECT_THROW((void)EncryptDecryptTool::Decrypt(cipher, "0123456789abcdef0123456789abcdef"), crypto::Error);
    EXPECT_THROW((void)EncryptDecryptTool::Decrypt("not base64!"), crypto::Error);
    // Valid Base64 this time, but it holds five bytes, and AES ciphertext in this mode must be a
    // multiple of 16.
    EXPECT_THROW((void)EncryptDecryptTool::Decrypt(crypto::base64Encode(crypto::asBytes("12345"))), crypto::Error);
}

TEST(EncryptDecryptTool, EncryptOfEmptyTextIsOnePaddingBlock) {
    // Padding is added even when nothing needs filling, so empty text becomes one block of 16
    // bytes. Base64 turns each started group of three bytes into four characters: six groups give
    // 24.
    EXPECT_EQ(EncryptDecryptTool::Encrypt("").size(), 24u);
}

TEST(EncryptDecryptTool, DecryptReversesEncryptForAnyText) {
    // The third text is exactly one block long, the case in which padding adds a whole further
    // block. The last one has characters of several bytes.
    for (const char* text : {"", "a", "0123456789abcdef", "{\"phone\":\"13800000000\"}", "与服务器断开连接"}) {
        EXPECT_EQ(EncryptDecryptTool::Decrypt(EncryptDecryptTool::Encrypt(text)), text) << text;
        EXPECT_EQ(AesHelper::AES_Decrypt(AesHelper::AES_Encrypt(text)), text) << text;
    }
}

TEST(EncryptDecryptTool, AgreesWithOpensslEnc) {
    // The shell prints where it finds a tool and nothing if it has none, so machines without
    // openssl skip the comparison instead of failing it.
    if (run("command -v openssl").empty()) GTEST_SKIP() << "openssl not installed";
    const std::string plain = "{\"phone\":\"13800000000\",\"type\":1} 验证码";
    const auto file = writeTemp("plain", plain);
    const std::string keyHex = hexOf(EncryptDecryptTool::key());
    // With -nosalt openssl writes bare cipher blocks without a salt header, and -A keeps the
    // Base64 on one line, so the output can be compared directly. The cipher named here takes a
    // 32-byte key, so the configured key must have that length.
    const std::string theirs =
        run("openssl enc -aes-256-ecb -nosalt -K " + keyHex + " -in " + file.string() + " | openssl base64 -A");
    std::filesystem::remove(file);
    EXPECT_EQ(EncryptDecryptTool::Encrypt(plain), theirs);
}

TEST(EncryptDecryptTool, GetSignAgreesWithSha256sum) {
    if (run("command -v sha256sum").empty()) GTEST_SKIP() << "sha256sum not installed";
    const std::string body = EncryptDecryptTool::Encrypt("{\"name\":\"张三\"}");
    // The parts are joined without separators, so the digest covers the name, the encrypted body
    // and the number as one run of bytes.
    const std::string data = "real-name" + body + "1767000000000";
    const auto file = writeTemp("sign", data);
    // sha256sum prints the digest followed by the file's path; cut keeps the digest alone.
    const std::string theirs = run("sha256sum " + file.string() + " | cut -d' ' -f1");
    std::filesystem::remove(file);
    const std::string sign = EncryptDecryptTool::GetSign(data);
    EXPECT_EQ(sign, theirs);
    EXPECT_EQ(sign.size(), 64u);
    EXPECT_EQ(sign.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(EncryptDecryptTool, KeyIsASetting) {
    // The key is shared by the whole process, so it is saved here and put back below for the tests
    // that run later.
    const std::string original = EncryptDecryptTool::key();
    EncryptDecryptTool::SetKey("0123456789abcdef");
    const std::string cipher = EncryptDecryptTool::Encrypt("x");
    // Passing the key explicitly proves that Encrypt used the new setting, not just that both
    // directions agree on some key.
    EXPECT_EQ(EncryptDecryptTool::Decrypt(cipher, "0123456789abcdef"), "x");
    EncryptDecryptTool::SetKey(original);
    // The same text now gives another ciphertext, which shows that the restored key is in force
    // again.
    EXPECT_NE(EncryptDecryptTool::Encrypt("x"), cipher);
}

TEST(AesHelper, InviteCodes) {
    // The code is the Base64 of the id's decimal digits, so 8042 is encoded as four characters of
    // text, not as a binary integer.
    EXPECT_EQ(AesHelper::GetInviteCode(8042), "ODA0Mg==");
    for (int uid : {0, 1, 8042, -5, 2147483647}) EXPECT_EQ(AesHelper::GetInviteUID(AesHelper::GetInviteCode(uid)), uid);
    // Not Base64, Base64 of something other than a number, a number out of range, empty.
    for (const char* bad : {"OD*0Mg==", "YWJj", "OTk5OTk5OTk5OTk=", "", "MTIgMw=="})
        EXPECT_THROW((void)AesHelper::GetInviteUID(bad), FormatError) << bad;
    EXPECT_FALSE(AesHelper::Decrypt("OD*0Mg==").empty());  // the error's text, not an exception
}
