#pragma once
// The account POSTs of the client: a body enciphered with the web cipher (AES, Base64), the header
// `timestamps` (Unix milliseconds) and the header `sign`, the SHA-256 of the request's tag, the
// enciphered body and the timestamp text. A request is taken only when its signature matches, its
// time stamp lies within the window of the host's clock (either side) and its body deciphers to UTF-8.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

struct SignedPost {
    bool ok = false;
    std::string plain;    // the deciphered body when ok
    std::string refusal;  // why it was refused otherwise (for the log and the reply)
};

struct SignedPostCheck {
    std::string key;                                  // the web cipher's key
    std::chrono::milliseconds window{5 * 60 * 1000};  // how far a time stamp may lie from now
};

[[nodiscard]] SignedPost OpenSignedPost(const SignedPostCheck& check, std::string_view tag, std::string_view body,
                                        std::string_view timestamp, std::string_view sign, std::int64_t nowMs);

// What the client sends: the enciphered body and its signature for a tag and time stamp.
struct SealedPost {
    std::string body, timestamp, sign;
};
[[nodiscard]] SealedPost SealPost(std::string_view key, std::string_view tag, std::string_view plain, std::int64_t nowMs);
