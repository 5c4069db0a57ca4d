/*
 * Reads a request body from front to back, checking what is left before each field, so no read
 * passes the end.
 */
#include "RequestReader.h"

#include "platform/crypto/Crypto.h"

std::int32_t RequestReader::Int() {
    if (Remaining() < 4) throw BadRequest("the body ends inside a number");
    std::uint32_t u = 0;
    // Lowest byte first: 10 27 00 00 (hex) gives 10,000.
    for (std::size_t i = 0; i < 4; ++i) u |= std::uint32_t(data[position + i]) << (8 * i);
    position += 4;
    return std::int32_t(u);
}

std::string RequestReader::Text() {
    const std::int32_t count = Int();
    if (count < 0) throw BadRequest("negative text length " + std::to_string(count));
    // The count is known not to be negative here, so the cast to size_t keeps its value.
    if (std::size_t(count) > Remaining())
        throw BadRequest("a text of " + std::to_string(count) + " bytes with " + std::to_string(Remaining()) + " left");
    std::string text(reinterpret_cast<const char*>(data.data() + position), std::size_t(count));
    position += std::size_t(count);
    if (!platform::crypto::isValidUtf8(text)) throw BadRequest("a text that is not UTF-8");
    return text;
}
