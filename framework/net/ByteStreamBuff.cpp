/*
 * Builds and takes apart message bodies in one byte vector: integers go in little-endian order,
 * while byte arrays, texts and floating-point values go as an int32 count followed by that many
 * bytes. A body created empty accepts only writes and one created from received bytes only reads,
 * until Close ends both. Integers pass through writeLittle and readLittle, which check that mode,
 * and everything with a count passes through Write_Bytes and Read_Bytes. The stream holds no type
 * marks, so reads must repeat the order and types of the writes.
 */
#include "framework/net/ByteStreamBuff.h"

#include "platform/crypto/Crypto.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Most significant byte first, unlike the integers: 1.0f (0x3F800000) gives 3F 80 00 00, which
// Write_Float sends behind the count 04 00 00 00.
template <class T>
std::vector<std::uint8_t> bigEndianBytes(T v) {
    std::vector<std::uint8_t> bytes(sizeof(T));
    std::memcpy(bytes.data(), &v, sizeof(T));
    if constexpr (std::endian::native == std::endian::little) std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// The received array reversed, its first sizeof(T) bytes read in little-endian order: the value that
// was written, whatever count the writer gave.
template <class T>
T fromReversed(std::vector<std::uint8_t> bytes) {
    // Extra bytes are accepted and the last ones received decide the value: for a float, 00 3F 80
    // 00 00 reverses to 00 00 80 3F 00 and reads as 1.0.
    if (bytes.size() < sizeof(T)) throw ArgumentError("too few bytes for a floating-point value");
    std::reverse(bytes.begin(), bytes.end());
    std::uint8_t little[sizeof(T)];
    std::memcpy(little, bytes.data(), sizeof(T));
    if constexpr (std::endian::native != std::endian::little) std::reverse(little, little + sizeof(T));
    T v;
    std::memcpy(&v, little, sizeof(T));
    return v;
}

} // namespace

ByteStreamBuff::ByteStreamBuff() : mode(Mode::writing) {}
ByteStreamBuff::ByteStreamBuff(std::span<const std::uint8_t> data) : stream(data.begin(), data.end()), mode(Mode::reading) {}

void ByteStreamBuff::requireWriting() const {
    if (mode != Mode::writing) throw InvalidOperationError(mode == Mode::closed ? "body is closed" : "body is for reading");
}
void ByteStreamBuff::requireReading() const {
    if (mode != Mode::reading) throw InvalidOperationError(mode == Mode::closed ? "body is closed" : "body is for writing");
}

template <class T>
void ByteStreamBuff::writeLittle(T v) {
    requireWriting();
    using U = std::make_unsigned_t<T>;
    // Shifting the unsigned copy sends the two's-complement bits of a negative value: int16 -2 is
    // 0xFFFE and goes out as FE FF.
    const U u = U(v);
    for (std::size_t i = 0; i < sizeof(T); ++i) stream.push_back(std::uint8_t(u >> (8 * i)));
}

template <class T>
T ByteStreamBuff::readLittle() {
    requireReading();
    if (Remaining() < sizeof(T)) {
        // A failed read uses up the rest of the body, so a caller that catches the error can't
        // take the leftover bytes for another field.
        position = stream.size();
        throw EndOfStreamError("read past the end of the message body");
    }
    using U = std::make_unsigned_t<T>;
    U u = 0;
    // Each byte is widened to U before the shift; as a promoted int it could not be shifted by 32
    // or more for the 64-bit types.
    for (std::size_t i = 0; i < sizeof(T); ++i) u = U(u | (U(stream[position + i]) << (8 * i)));
    position += sizeof(T);
    return T(u);
}

void ByteStreamBuff::Write_Byte(std::uint8_t v) { writeLittle(v); }
void ByteStreamBuff::Write_Bool(bool v) { writeLittle(std::uint8_t(v ? 1 : 0)); }
void ByteStreamBuff::Write_Short(std::int16_t v) { writeLittle(v); }
void ByteStreamBuff::Write_uShort(std::uint16_t v) { writeLittle(v); }
void ByteStreamBuff::Write_Int(std::int32_t v) { writeLittle(v); }
void ByteStreamBuff::Write_uInt(std::uint32_t v) { writeLittle(v); }
void ByteStreamBuff::Write_Long(std::int64_t v) { writeLittle(v); }
void ByteStreamBuff::Write_uLong(std::uint64_t v) { writeLittle(v); }

void ByteStreamBuff::Write_Bytes(std::span<const std::uint8_t> v) {
    requireWriting();
    // Checked before anything is appended, so a refused array leaves the stream as it was.
    if (v.size() > std::size_t(INT32_MAX)) throw ArgumentError("byte array too long for an int32 count");
    writeLittle(std::int32_t(v.size()));
    stream.insert(stream.end(), v.begin(), v.end());
}

void ByteStreamBuff::Write_UTF8String(std::string_view text) {
    requireWriting();
    if (!platform::crypto::isValidUtf8(text)) throw ArgumentError("text is not valid UTF-8");
    Write_Bytes(platform::crypto::asBytes(text));
}

void ByteStreamBuff::Write_UniCodeString(std::string_view text) {
    requireWriting();
    std::u16string units;
    try {
        units = platform::crypto::utf8ToUtf16(text);
    } catch (const platform::crypto::Error& e) {
        throw ArgumentError(e.what());
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    // Low byte first, and the count written below is in bytes, not units: two units give a count
    // of 4.
    for (char16_t u : units) {
        bytes.push_back(std::uint8_t(u));
        bytes.push_back(std::uint8_t(u >> 8));
    }
    Write_Bytes(bytes);
}

void ByteStreamBuff::Write_DefaultString(std::string_view text) { Write_UTF8String(text); }

void ByteStreamBuff::Write_Float(float v) {
    requireWriting();
    Write_Bytes(bigEndianBytes(v));
}

void ByteStreamBuff::Write_Double(double v) {
    requireWriting();
    Write_Bytes(bigEndianBytes(v));
}

std::uint8_t ByteStreamBuff::Read_Byte() { return readLittle<std::uint8_t>(); }
bool ByteStreamBuff::Read_Bool() { return readLittle<std::uint8_t>() != 0; }
std::int16_t ByteStreamBuff::Read_Short() { return readLittle<std::int16_t>(); }
std::uint16_t ByteStreamBuff::Read_uShort() { return readLittle<std::uint16_t>(); }
std::int32_t ByteStreamBuff::Read_Int() { return readLittle<std::int32_t>(); }
std::uint32_t ByteStreamBuff::Read_uInt() { return readLittle<std::uint32_t>(); }
std::int64_t ByteStreamBuff::Read_Long() { return readLittle<std::int64_t>(); }
std::uint64_t ByteStreamBuff::Read_uLong() { return readLittle<std::uint64_t>(); }

std::vector<std::uint8_t> ByteStreamBuff::Read_Bytes() {
    const std::int32_t count = readLittle<std::int32_t>();
    if (count < 0) throw ArgumentError("negative byte count " + std::to_string(count));
    // A count beyond the end is cut to what is left instead of throwing as readLittle does: count
    // 10 with 4 bytes left returns 4. The cut also keeps a huge count from causing a huge
    // allocation.
    const std::size_t take = std::min(std::size_t(count), Remaining());
    std::vector<std::uint8_t> bytes(stream.begin() + std::ptrdiff_t(position),
                                    stream.begin() + std::ptrdiff_t(position + take));
    position += take;
    return bytes;
}

std::string ByteStreamBuff::Read_UTF8String() {
    return platform::crypto::utf8Lenient(platform::crypto::asText(Read_Bytes()));
}

std::string ByteStreamBuff::Read_UniCodeString() {
    const std::vector<std::uint8_t> bytes = Read_Bytes();
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    // Five bytes give two whole units here, and the fifth becomes the replacement character below.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) units += char16_t(bytes[i] | (bytes[i + 1] << 8));
    if (bytes.size() % 2 != 0) units += char16_t(0xFFFD);  // a dangling half unit
    return platform::crypto::utf16ToUtf8Lenient(units);
}

std::string ByteStreamBuff::Read_DefaultString() { return Read_UTF8String(); }

// A value cut off after its count raises ArgumentError from fromReversed, not EndOfStreamError,
// because Read_Bytes returns the shortened array.
float ByteStreamBuff::Read_Float() { return fromReversed<float>(Read_Bytes()); }
double ByteStreamBuff::Read_Double() { return fromReversed<double>(Read_Bytes()); }

// Copies the whole body in either open mode, including bytes already read.
std::vector<std::uint8_t> ByteStreamBuff::ToArray() const {
    if (mode == Mode::closed) throw InvalidOperationError("body is closed");
    return stream;
}

// Can be called repeatedly; afterwards reads, writes and ToArray throw.
void ByteStreamBuff::Close() noexcept {
    mode = Mode::closed;
    stream.clear();
    stream.shrink_to_fit();
    position = 0;
}
