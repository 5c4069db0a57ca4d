/*
 * Opens and seals the signed, enciphered POST bodies. OpenSignedPost works from the outside in: it
 * parses the time stamp, compares the signature, checks the clock distance and only then
 * deciphers, and the first step that fails decides the refusal text. SealPost is its mirror and
 * must join tag, enciphered body and time stamp in the same order, or the signatures will not
 * match.
 */
#include "SignedPost.h"

#include "framework/core/Ciphers.h"
#include "platform/crypto/Crypto.h"

#include <charconv>

namespace crypto = platform::crypto;
using EncryptDecrypt::EncryptDecryptTool;

namespace {

SignedPost refuse(std::string why) { return SignedPost{false, {}, std::move(why)}; }

} // namespace

SignedPost OpenSignedPost(const SignedPostCheck& check, std::string_view tag, std::string_view body,
                          std::string_view timestamp, std::string_view sign, std::int64_t nowMs) {
    std::int64_t stamp = 0;
    const char* end = timestamp.data() + timestamp.size();
    const auto [at, err] = std::from_chars(timestamp.data(), end, stamp);
    // from_chars skips no white space and stops at the first non-digit, so "12x" leaves `at` short
    // of `end` and is refused.
    if (timestamp.empty() || err != std::errc() || at != end) return refuse("bad time stamp");
    std::string signed_;
    signed_.reserve(tag.size() + body.size() + timestamp.size());
    signed_.append(tag).append(body).append(timestamp);
    const std::string expected = EncryptDecryptTool::GetSign(signed_);
    if (!crypto::equalConstantTime(crypto::asBytes(expected), crypto::asBytes(sign))) return refuse("bad signature");
    // Checked after the signature, so an unsigned request learns nothing about the clock.
    const std::int64_t distance = stamp > nowMs ? stamp - nowMs : nowMs - stamp;
    // The limit itself still passes: with a window of 300000 and a clock of 1000000, 700000 is
    // taken and 699999 refused.
    if (stamp < 0 || distance > check.window.count()) return refuse("time stamp out of window");
    try {
        return SignedPost{true, EncryptDecryptTool::Decrypt(body, check.key), {}};
    } catch (const std::exception&) {
        return refuse("body does not decipher");
    }
}

SealedPost SealPost(std::string_view key, std::string_view tag, std::string_view plain, std::int64_t nowMs) {
    SealedPost post;
    post.body = EncryptDecryptTool::Encrypt(plain, key);
    post.timestamp = std::to_string(nowMs);
    // The signature covers the enciphered text, so the body has to be sealed first.
    post.sign = EncryptDecryptTool::GetSign(std::string(tag) + post.body + post.timestamp);
    return post;
}
