// Nine-slice borders read from a PNG's "nine-slice" text entry: a good entry gives its four numbers,
// anything else (no entry, bad numbers, borders past the image, damaged chunk lengths) gives none.
#include "platform/render/AssetDecode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using platform::render::nineSliceBorder;

namespace {

void chunk(std::vector<std::uint8_t>& png, const std::string& type, const std::string& data,
           std::uint32_t length) {
    for (int i = 3; i >= 0; --i) png.push_back(std::uint8_t(length >> (8 * i)));
    png.insert(png.end(), type.begin(), type.end());
    png.insert(png.end(), data.begin(), data.end());
    png.insert(png.end(), 4, 0);  // the reader does not check sums
}

// The signature, an IHDR-sized chunk, the entry `key`=`text`, then IEND; `length` overrides the
// entry's stated length when not zero.
std::vector<std::uint8_t> png(const std::string& key, const std::string& text, std::uint32_t length = 0) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(out, "IHDR", std::string(13, '\0'), 13);
    const std::string entry = key + std::string(1, '\0') + text;
    chunk(out, "tEXt", entry, length ? length : std::uint32_t(entry.size()));
    chunk(out, "IEND", "", 0);
    return out;
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    float left, bottom, right, top;
};

TEST(NineSliceBorderTest, ReadsAGoodEntryAndRefusesEverythingElse) {
    const Case cases[] = {
        {"good", png("nine-slice", "20 10 18 12"), 20, 10, 18, 12},
        {"extra spaces", png("nine-slice", " 4  4 4 4"), 4, 4, 4, 4},
        {"no entry", png("Comment", "20 20 20 20"), 0, 0, 0, 0},
        {"three numbers", png("nine-slice", "20 20 20"), 0, 0, 0, 0},
        {"negative", png("nine-slice", "-1 2 2 2"), 0, 0, 0, 0},
        {"not a number", png("nine-slice", "a b c d"), 0, 0, 0, 0},
        {"wider than the image", png("nine-slice", "40 2 30 2"), 0, 0, 0, 0},
        {"past the height", png("nine-slice", "2 49 2 2"), 0, 0, 0, 0},
        {"length past the end", png("nine-slice", "4 4 4 4", 0x7FFFFFF0u), 0, 0, 0, 0},
        {"cut short", cut(png("nine-slice", "4 4 4 4"), 40), 0, 0, 0, 0},
        {"empty", {}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto b = nineSliceBorder(c.bytes, 64, 48);
        EXPECT_EQ(b.left, c.left);
        EXPECT_EQ(b.bottom, c.bottom);
        EXPECT_EQ(b.right, c.right);
        EXPECT_EQ(b.top, c.top);
    }
}

} // namespace
