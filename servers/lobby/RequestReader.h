#pragma once
// Strict reading of request bodies: a field that runs past the end of the body, a negative length
// or a text that is not valid UTF-8 throws BadRequest. Unlike the client's lenient codec it never
// shortens or repairs a field, so a damaged request cannot stand for a different one.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RequestReader {
public:
    explicit RequestReader(std::span<const std::uint8_t> body) : data(body) {}

    std::int32_t Int();
    std::string Text();  // int32 byte count, then that many bytes of UTF-8
    [[nodiscard]] std::size_t Remaining() const noexcept { return data.size() - position; }

private:
    std::span<const std::uint8_t> data;
    std::size_t position = 0;
};
