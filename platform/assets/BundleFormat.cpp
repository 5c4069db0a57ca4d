/*
 * Converts between a list of assets and the bytes of a bundle file. The writer builds the body
 * first, because the header in front of it carries the body's size and CRC. The reader goes the
 * other way and settles the header, the size and the CRC before it parses any asset, so each
 * refusal names the earliest check that failed. Its parsing runs through a small cursor class that
 * refuses to step past the end.
 */
#include "platform/assets/BundleFormat.h"

#include "platform/assets/Crc32.h"
#include "platform/core/Log.h"

#include <cstring>
#include <set>

namespace platform::assets {
namespace {

constexpr char magic[8] = {'C', 'L', 'B', 'U', 'N', 'D', 'L', 'E'};

// Lowest byte first whatever the machine's byte order: 300 is written as 2C 01 00 00.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

// Reads little-endian fields from a span; every read checks what is left first.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> input) : bytes(input) {}

    bool u8(std::uint8_t& v) { return take(1, [&](const std::uint8_t* p) { v = p[0]; }); }
    bool u16(std::uint16_t& v) {
        return take(2, [&](const std::uint8_t* p) { v = std::uint16_t(p[0] | (p[1] << 8)); });
    }
    bool u32(std::uint32_t& v) {
        return take(4, [&](const std::uint8_t* p) {
            // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more
            // shifted by 24 would not fit.
            v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                std::uint32_t(p[3]) << 24;
        });
    }
    // Yields a view into the input, not a copy, so it lives only as long as those bytes.
    bool raw(std::size_t n, std::span<const std::uint8_t>& out) {
        return take(n, [&](const std::uint8_t* p) { out = {p, n}; });
    }
    [[nodiscard]] std::size_t left() const { return bytes.size() - at; }

private:
    template <class F> bool take(std::size_t n, F&& f) {
        // Compares with what is left instead of adding `n` to `at`, so a huge length cannot wrap
        // around. As `at` never passes the size, left() cannot underflow. A failed read moves
        // nothing and leaves the output as it was.
        if (n > left()) return false;
        f(bytes.data() + at);
        at += n;
        return true;
    }
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

std::optional<BundleContents> refuse(std::string_view origin, const std::string& why) {
    platform::log("bundle " + std::string(origin) + " refused: " + why);
    return std::nullopt;
}

// Relies on the kinds being numbered without gaps from Template (1) to Model (11): 0 and 12 are
// refused. A kind added after Model is refused until this bound names it.
bool validKind(std::uint8_t k) {
    return k >= std::uint8_t(AssetKind::Template) && k <= std::uint8_t(AssetKind::Model);
}

} // namespace

std::string_view assetKindName(AssetKind kind) noexcept {
    switch (kind) {
    case AssetKind::Template: return "template";
    case AssetKind::Scene: return "scene";
    case AssetKind::Text: return "text";
    case AssetKind::Texture: return "texture";
    case AssetKind::Sprite: return "sprite";
    case AssetKind::Audio: return "audio";
    case AssetKind::Font: return "font";
    case AssetKind::AnimationController: return "animation controller";
    case AssetKind::Clip: return "clip";
    case AssetKind::NavMesh: return "navigation mesh";
    case AssetKind::Model: return "model";
    }
    // Reached only by a value outside the enumeration, such as one cast from a number.
    return "unknown";
}

// One asset named "a" with 3 payload bytes gives a body of 4 + 1 + 2 + 1 + 4 + 3 = 15 bytes and a
// file of 35. An empty list still gives a valid file of 24 bytes, the header and a zero count.
std::vector<std::uint8_t> writeBundle(std::span<const AssetEntry> assets) {
    std::vector<std::uint8_t> body;
    putU32(body, std::uint32_t(assets.size()));
    for (const AssetEntry& a : assets) {
        body.push_back(std::uint8_t(a.kind));
        putU16(body, std::uint16_t(a.name.size()));
        body.insert(body.end(), a.name.begin(), a.name.end());
        putU32(body, std::uint32_t(a.payload.size()));
        body.insert(body.end(), a.payload.begin(), a.payload.end());
    }
    std::vector<std::uint8_t> out(std::begin(magic), std::end(magic));
    putU32(out, bundleFormatVersion);
    putU32(out, std::uint32_t(body.size()));
    putU32(out, crc32(body));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::optional<BundleContents> readBundle(std::span<const std::uint8_t> bytes, std::string_view origin,
                                         std::optional<std::uint32_t> expectedCrc) {
    // Has to precede the magic comparison and the subspan, which both assume a full header.
    if (bytes.size() < bundleHeaderSize) return refuse(origin, "shorter than a bundle header");
    if (std::memcmp(bytes.data(), magic, sizeof magic) != 0) return refuse(origin, "not a bundle file");
    Reader header(bytes.subspan(sizeof magic, bundleHeaderSize - sizeof magic));
    std::uint32_t version = 0, bodySize = 0, storedCrc = 0;
    // These three reads cannot fail: the span holds exactly the 12 header bytes after the magic.
    header.u32(version);
    header.u32(bodySize);
    header.u32(storedCrc);
    // Checked before the other fields are trusted, since another version may lay out the rest
    // differently.
    if (version != bundleFormatVersion)
        return refuse(origin, "format version " + std::to_string(version) + ", this build reads " +
                                  std::to_string(bundleFormatVersion));
    const std::span<const std::uint8_t> body = bytes.subspan(bundleHeaderSize);
    if (body.size() < bodySize)
        return refuse(origin, "truncated: " + std::to_string(body.size()) + " of " + std::to_string(bodySize) +
                                  " body bytes");
    if (body.size() > bodySize) return refuse(origin, "damaged: bytes after the end of the body");
    const std::uint32_t actualCrc = crc32(body);
    if (actualCrc != storedCrc) return refuse(origin, "damaged: CRC does not match its content");
    // The bundle is intact by now, so a mismatch here means it is a different bundle from the one
    // asked for.
    if (expectedCrc && *expectedCrc != storedCrc)
        return refuse(origin, "CRC " + std::to_string(storedCrc) + " is not the expected " +
                                  std::to_string(*expectedCrc));

    Reader in(body);
    std::uint32_t count = 0;
    if (!in.u32(count)) return refuse(origin, "damaged: no asset count");
    BundleContents contents;
    contents.crc = storedCrc;
    std::set<std::string_view> names;
    // `count` is never used to reserve memory; one that is too large simply fails at the first
    // asset that runs out of bytes.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t kind = 0;
        std::uint16_t nameLength = 0;
        std::uint32_t payloadSize = 0;
        std::span<const std::uint8_t> name, payload;
        // The order follows the file, and each length is read before the raw() that uses it; the
        // first short read stops the chain.
        if (!in.u8(kind) || !in.u16(nameLength) || !in.raw(nameLength, name) || !in.u32(payloadSize) ||
            !in.raw(payloadSize, payload))
            return refuse(origin, "damaged: asset " + std::to_string(i) + " runs past the end");
        if (!validKind(kind)) return refuse(origin, "damaged: asset " + std::to_string(i) + " of unknown kind");
        AssetEntry& entry = contents.assets.emplace_back();
        entry.name.assign(name.begin(), name.end());
        entry.kind = AssetKind(kind);
        entry.payload.assign(payload.begin(), payload.end());
        if (entry.name.empty()) return refuse(origin, "damaged: asset " + std::to_string(i) + " has no name");
    }
    // A separate pass, because the set holds views into the entry names and emplace_back above may
    // move those strings while the list grows. Names differing only in case count as different.
    for (const AssetEntry& a : contents.assets)
        if (!names.insert(a.name).second) return refuse(origin, "asset \"" + a.name + "\" appears twice");
    if (in.left() != 0) return refuse(origin, "damaged: bytes after the last asset");
    return contents;
}

} // namespace platform::assets
