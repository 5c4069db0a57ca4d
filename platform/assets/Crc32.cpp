#include "platform/assets/Crc32.h"

#include <zlib.h>

namespace platform::assets {

// `crc` continues an earlier call: crc32(b, crc32(a)) == crc32(a + b). zlib computes the same CRC;
// an empty input keeps `crc` (zlib would answer its initial value for a null buffer).
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) noexcept {
    if (bytes.empty()) return crc;
    return static_cast<std::uint32_t>(::crc32_z(crc, bytes.data(), bytes.size()));
}

std::uint32_t crc32(std::string_view bytes) noexcept {
    return crc32(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

} // namespace platform::assets
