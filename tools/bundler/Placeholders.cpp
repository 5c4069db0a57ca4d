/*
 * Builds small PNG and WAV files byte by byte in memory, without an image or sound library. For
 * the PNG, pixel rows are gathered first, wrapped in a zlib stream and then framed as chunks. Byte
 * order matters throughout: PNG fields and the Adler checksum are big-endian, WAV fields and the
 * deflate block's lengths little-endian.
 */
#include "Placeholders.h"

#include "platform/assets/Crc32.h"

#include <string>

namespace bundler {
namespace {

void putBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(std::uint8_t(v >> (8 * i)));
}

void putLE(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// The CRC covers the type and the data but not the length, hence the joined copy.
void chunk(std::vector<std::uint8_t>& png, std::string_view type, const std::vector<std::uint8_t>& data) {
    putBE32(png, std::uint32_t(data.size()));
    std::vector<std::uint8_t> typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    putBE32(png, platform::assets::crc32(typed));
}

// Reducing at every step keeps both sums below 65521, so each fits its 16-bit half; empty data
// gives 1.
std::uint32_t adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return b << 16 | a;
}

} // namespace

std::vector<std::uint8_t> placeholderPng(std::string_view name) {
    constexpr std::uint32_t side = 4;
    // Alpha is the lowest byte, written last: a CRC of 0x12345678 becomes the pixel 12 34 56 FF.
    const std::uint32_t colour = platform::assets::crc32(name) | 0xFFu;  // opaque
    std::vector<std::uint8_t> raw;
    for (std::uint32_t y = 0; y < side; ++y) {
        raw.push_back(0);  // filter: none
        for (std::uint32_t x = 0; x < side; ++x) putBE32(raw, colour);
    }
    // zlib stream holding one stored (uncompressed) deflate block.
    std::vector<std::uint8_t> z = {0x78, 0x01, 0x01};
    // Four rows of 1 + 16 bytes make 68, stored as 44 00, then its complement as BB FF. Two bytes
    // limit the block to 65535, which bounds any larger side.
    putLE(z, std::uint32_t(raw.size()), 2);
    putLE(z, std::uint32_t(~raw.size() & 0xFFFFu), 2);
    z.insert(z.end(), raw.begin(), raw.end());
    // Taken over the uncompressed rows, not the stream around them.
    putBE32(z, adler32(raw));

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    putBE32(ihdr, side);
    putBE32(ihdr, side);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

std::vector<std::uint8_t> placeholderWav() {
    constexpr std::uint32_t rate = 8000, samples = 800, dataBytes = samples * 2;
    std::vector<std::uint8_t> wav = {'R', 'I', 'F', 'F'};
    // Counts all that follows this field: 36 header bytes plus 1600 of samples, 1636.
    putLE(wav, 36 + dataBytes, 4);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLE(wav, 16, 4);
    putLE(wav, 1, 2);  // PCM
    putLE(wav, 1, 2);  // mono
    putLE(wav, rate, 4);
    // Bytes per second, then bytes per sample frame, then bits per sample; the three must agree
    // with the rate and the mono format.
    putLE(wav, rate * 2, 4);
    putLE(wav, 2, 2);
    putLE(wav, 16, 2);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    putLE(wav, dataBytes, 4);
    // Zero is the midpoint of signed 16-bit samples, so this is silence.
    wav.resize(wav.size() + dataBytes, 0);
    return wav;
}

} // namespace bundler
