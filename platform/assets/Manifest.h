#pragma once
// The bundle manifest (a 128-bit content hash per bundle) and the CRC list (the CRC-32 of each bundle),
// both small text files written by the bundler beside the bundles:
//
//   manifest:  "bundle-manifest 1" then one "<name> <32 hex digits>" line per bundle
//   crc list:  one "<name>,<decimal CRC-32>" line per bundle
//
// Names are the bundles' paths under the streaming folder ("scene/lobbyscene"); they hold no spaces
// or commas. Lines are sorted by name so that a rebuild of the same content writes the same bytes.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::assets {

// A 128-bit content hash: the MD5 digest of a bundle file's bytes (a change detector, not a signature).
struct Hash128 {
    std::array<std::uint8_t, 16> bytes{};

    [[nodiscard]] static Hash128 of(std::span<const std::uint8_t> data);
    [[nodiscard]] static std::optional<Hash128> fromHex(std::string_view hex);
    [[nodiscard]] std::string toHex() const;
    friend bool operator==(const Hash128&, const Hash128&) = default;
};

struct BundleManifest {
    std::map<std::string, Hash128> hashes;

    // nullopt (with a log line naming `origin` and the line) for a malformed file.
    [[nodiscard]] static std::optional<BundleManifest> parse(std::string_view text, std::string_view origin);
    [[nodiscard]] std::string serialize() const;
};

struct CrcList {
    std::map<std::string, std::uint32_t> crcs;

    [[nodiscard]] static std::optional<CrcList> parse(std::string_view text, std::string_view origin);
    [[nodiscard]] std::string serialize() const;
};

inline constexpr std::string_view manifestFileName = "bundles.manifest";
inline constexpr std::string_view crcListFileName = "crc.txt";

} // namespace platform::assets
