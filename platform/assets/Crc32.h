#pragma once
// CRC-32 (IEEE 802.3, reflected, polynomial 0xEDB88320, initial and final XOR 0xFFFFFFFF): the check
// value of "123456789" is 0xCBF43926. Bundles carry it over their body; the CRC list holds it per bundle.
#include <cstdint>
#include <span>
#include <string_view>

namespace platform::assets {

[[nodiscard]] std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0) noexcept;
[[nodiscard]] std::uint32_t crc32(std::string_view bytes) noexcept;

} // namespace platform::assets
