/*
 * Pins down the bundle file format, its checksum, lookup in a loaded bundle, and the text forms of
 * the manifest and CRC list. Most format tests start from the bytes of sampleBundle(), change or
 * shorten them, and expect readBundle() to give an empty result and log the reason. The log text
 * is checked as well, because it shows that the intended check refused the file and not another
 * one.
 */
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundleFormat.h"
#include "platform/assets/Crc32.h"
#include "platform/assets/Manifest.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace platform::assets;

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

// Three kinds of asset, one with an empty payload, so the round trip covers a zero length too.
std::vector<std::uint8_t> sampleBundle() {
    const std::vector<AssetEntry> assets = {{"hero", AssetKind::Text, bytesOf("UnitName\nSpear\n")},
                                            {"Emoji_Spear_1", AssetKind::Sprite, bytesOf("png")},
                                            {"Empty", AssetKind::Audio, {}}};
    return writeBundle(assets);
}

} // namespace

TEST(Crc32, KnownCheckValues) {
    EXPECT_EQ(crc32(""), 0u);
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32(bytesOf("6789"), crc32("12345")), 0xCBF43926u);  // continues across calls
}

TEST(BundleFormat, RoundTripKeepsNamesKindsAndPayloads) {
    const std::vector<std::uint8_t> file = sampleBundle();
    const auto contents = readBundle(file, "sample");
    ASSERT_TRUE(contents);
    ASSERT_EQ(contents->assets.size(), 3u);
    EXPECT_EQ(contents->assets[0].name, "hero");
    EXPECT_EQ(contents->assets[0].kind, AssetKind::Text);
    EXPECT_EQ(contents->assets[0].payload, bytesOf("UnitName\nSpear\n"));
    EXPECT_EQ(contents->assets[1].kind, AssetKind::Sprite);
    EXPECT_TRUE(contents->assets[2].payload.empty());
    // The CRC covers what follows the header, starting with the asset count; the header itself is
    // outside it.
    EXPECT_EQ(contents->crc, crc32(std::span(file).subspan(bundleHeaderSize)));
}

TEST(BundleFormat, EveryTruncationIsRefusedWithALogLine) {
    const std::vector<std::uint8_t> file = sampleBundle();
    // Tries each length from 0 to one byte short of the whole file, so cuts inside the header, the
    // names and the payloads are covered. The capture is new each time, so an earlier refusal
    // cannot satisfy the log check.
    for (std::size_t size = 0; size < file.size(); ++size) {
        platform::LogCapture log;
        EXPECT_FALSE(readBundle(std::span(file).first(size), "cut")) << "size " << size;
        EXPECT_TRUE(log.contains("bundle cut refused")) << "size " << size;
    }
}

TEST(BundleFormat, DamagedOrForeignFilesAreRefused) {
    const std::vector<std::uint8_t> good = sampleBundle();
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* logged;
    };
    // Both flips land behind the header, where the CRC sees them. Byte 8 follows the eight-byte
    // file mark and is the low byte of the version; the CRC does not cover it, so the version
    // check has to catch it. The last case leaves the declared body intact and adds one byte
    // behind it.
    const Case cases[] = {
        {"flipped payload byte", [](auto& b) { b[b.size() - 5] ^= 0x40; }, "CRC does not match"},
        {"flipped asset count", [](auto& b) { b[bundleHeaderSize] ^= 0x01; }, "CRC does not match"},
        {"foreign file", [](auto& b) { b.assign({'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); }, "not a bundle file"},
        {"newer version", [](auto& b) { b[8] = 2; }, "format version 2"},
        {"bytes after the end", [](auto& b) { b.push_back(0); }, "bytes after the end"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file = good;
        c.damage(file);
        platform::LogCapture log;
        EXPECT_FALSE(readBundle(file, "x")) << c.what;
        EXPECT_TRUE(log.contains(c.logged)) << c.what;
    }
}

TEST(BundleFormat, ExpectedCrcMustMatch) {
    const std::vector<std::uint8_t> file = sampleBundle();
    const std::uint32_t crc = readBundle(file, "x")->crc;
    EXPECT_TRUE(readBundle(file, "x", crc));
    platform::LogCapture log;
    EXPECT_FALSE(readBundle(file, "x", crc + 1));
    EXPECT_TRUE(log.contains("is not the expected"));
}

TEST(BundleFormat, AssetTableRunningPastTheEndIsRefused) {
    // A well-formed header and CRC around a body whose one asset claims more payload than there is.
    std::vector<std::uint8_t> body = {1, 0, 0, 0, std::uint8_t(AssetKind::Text), 1, 0, 'a', 0xFF, 0xFF, 0xFF, 0x7F};
    // The body declares one asset: count 1 in four bytes, a kind byte, name length 1 in two bytes,
    // the name a, then a payload length of 0x7FFFFFFF with no payload behind it. The header states
    // the true body size of 12, so the size check passes and the false length is left for the
    // table check.
    std::vector<std::uint8_t> file = {'C', 'L', 'B', 'U', 'N', 'D', 'L', 'E', 1, 0, 0, 0, std::uint8_t(body.size()), 0, 0, 0};
    const std::uint32_t crc = crc32(body);
    // Low byte first, like the other numbers in the file. The CRC has to be right, or the file
    // would be refused before its table is read.
    for (int i = 0; i < 4; ++i) file.push_back(std::uint8_t(crc >> (8 * i)));
    file.insert(file.end(), body.begin(), body.end());
    platform::LogCapture log;
    EXPECT_FALSE(readBundle(file, "x"));
    EXPECT_TRUE(log.contains("runs past the end"));
}

TEST(AssetBundle, LookupByNameWithOrWithoutCase) {
    const auto bundle = AssetBundle::loadFromMemory(sampleBundle(), "memory");
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->load<TextAsset>("hero"));
    // Lookup is exact unless the second argument asks to ignore case.
    EXPECT_FALSE(bundle->load<TextAsset>("HERO"));
    ASSERT_TRUE(bundle->load<TextAsset>("HERO", true));
    EXPECT_EQ(bundle->load<TextAsset>("HERO", true)->text(), "UnitName\nSpear\n");
    EXPECT_FALSE(bundle->load<TextAsset>("Emoji_Spear_1"));  // a sprite is not a text
    EXPECT_TRUE(bundle->load<Texture>("emoji_spear_1", true));
    // The test still holds the bundle after this, yet lookups in it find nothing and it is gone
    // from the list of loaded bundles.
    bundle->unload(true);
    EXPECT_FALSE(bundle->load<TextAsset>("hero"));
    EXPECT_TRUE(AssetBundle::allLoaded().empty());
}

TEST(Manifest, RoundTripsAndRefusesMalformedText) {
    BundleManifest manifest;
    manifest.hashes["res/texts"] = Hash128::of(bytesOf("abc"));
    manifest.hashes["scene/lobbyscene"] = Hash128::of(bytesOf(""));
    // The well-known MD5 digest of "abc", which ties Hash128 to that algorithm and its usual hex
    // order.
    EXPECT_EQ(manifest.hashes["res/texts"].toHex(), "900150983cd24fb0d6963f7d28e17f72");
    const auto parsed = BundleManifest::parse(manifest.serialize(), "m");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->hashes, manifest.hashes);

    CrcList crcs;
    // The largest 32-bit value, which a signed parse would not hold.
    crcs.crcs["audio"] = 4294967295u;
    EXPECT_EQ(CrcList::parse(crcs.serialize(), "c")->crcs, crcs.crcs);

    platform::LogCapture log;
    // In turn: a hash that is too short, a wrong first line, a number with a trailing letter, a
    // name listed twice, and a number beyond 32 bits.
    EXPECT_FALSE(BundleManifest::parse("bundle-manifest 1\nres/texts 12\n", "m"));
    EXPECT_FALSE(BundleManifest::parse("something else\n", "m"));
    EXPECT_FALSE(CrcList::parse("audio,12x\n", "c"));
    EXPECT_FALSE(CrcList::parse("audio,1\naudio,2\n", "c"));
    EXPECT_FALSE(CrcList::parse("audio,99999999999\n", "c"));
}
