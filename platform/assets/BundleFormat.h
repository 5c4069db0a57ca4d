#pragma once
// The bundle file format (ours). Little-endian throughout:
//
//   header  8 bytes  magic "CLBUNDLE"
//           u32      format version (bundleFormatVersion)
//           u32      body size in bytes (everything after the header)
//           u32      CRC-32 of the body: the bundle's CRC, as the CRC list gives it
//   body    u32      asset count
//           per asset, in the order written:
//             u8     kind (AssetKind)
//             u16    name length, then the name (UTF-8)
//             u32    payload size, then the payload
//
// Reading checks every length against what is left before it is used, so a truncated, damaged or
// foreign file is refused with one log line and never read past its end.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::assets {

enum class AssetKind : std::uint8_t {
    Template = 1,
    Scene,
    Text,
    Texture,
    Sprite,
    Audio,
    Font,
    AnimationController,
    Clip,
    NavMesh,
    Model,  // a glTF 2.0 binary
};

[[nodiscard]] std::string_view assetKindName(AssetKind kind) noexcept;

inline constexpr std::uint32_t bundleFormatVersion = 1;
inline constexpr std::size_t bundleHeaderSize = 20;

struct AssetEntry {
    std::string name;
    AssetKind kind = AssetKind::Text;
    std::vector<std::uint8_t> payload;
};

struct BundleContents {
    std::uint32_t crc = 0;
    std::vector<AssetEntry> assets;
};

// Two assets of one name are refused by the reader; the writer leaves that check to its caller.
[[nodiscard]] std::vector<std::uint8_t> writeBundle(std::span<const AssetEntry> assets);

// nullopt, with a log line naming `origin`, when the bytes are not a whole, intact bundle of this
// version, or when `expectedCrc` is given and differs from the bundle's CRC.
[[nodiscard]] std::optional<BundleContents> readBundle(std::span<const std::uint8_t> bytes,
                                                       std::string_view origin,
                                                       std::optional<std::uint32_t> expectedCrc = std::nullopt);

} // namespace platform::assets
