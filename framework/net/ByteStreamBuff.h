#pragma once
// The message body codec. A sender makes an empty body, writes the fields in order, hands it to a send
// operation (which takes ToArray()) and closes it; a handler wraps the received bytes, reads the fields
// in the same order and closes it. No tags or names: both ends know the order.
//
// Integers are little-endian; floats and doubles are size-prefixed (int32 4 or 8) and big-endian;
// byte arrays and texts carry an int32 byte count. Texts are UTF-8 std::strings on our side; the
// "default" encoding is UTF-8.
//
// Errors: a fixed-width read past the end raises EndOfStreamError; a negative count, or a float/double
// with too few bytes, raises ArgumentError; a count larger than what is left yields what is left; any
// use after Close(), or a write on a reading body (and the reverse), raises InvalidOperationError.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class CodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EndOfStreamError : public CodecError {
public:
    using CodecError::CodecError;
};
class ArgumentError : public CodecError {
public:
    using CodecError::CodecError;
};
class InvalidOperationError : public CodecError {
public:
    using CodecError::CodecError;
};

class ByteStreamBuff {
public:
    ByteStreamBuff();                                        // a body for writing
    explicit ByteStreamBuff(std::span<const std::uint8_t> data);  // a body for reading, at position 0

    void Write_Byte(std::uint8_t v);
    void Write_Bool(bool v);
    void Write_Short(std::int16_t v);
    void Write_uShort(std::uint16_t v);
    void Write_Int(std::int32_t v);
    void Write_uInt(std::uint32_t v);
    void Write_Long(std::int64_t v);
    void Write_uLong(std::uint64_t v);
    void Write_Bytes(std::span<const std::uint8_t> v);
    void Write_UTF8String(std::string_view text);
    void Write_UniCodeString(std::string_view text);  // UTF-16LE on the wire
    void Write_DefaultString(std::string_view text);
    void Write_Float(float v);
    void Write_Double(double v);

    [[nodiscard]] std::uint8_t Read_Byte();
    [[nodiscard]] bool Read_Bool();
    [[nodiscard]] std::int16_t Read_Short();
    [[nodiscard]] std::uint16_t Read_uShort();
    [[nodiscard]] std::int32_t Read_Int();
    [[nodiscard]] std::uint32_t Read_uInt();
    [[nodiscard]] std::int64_t Read_Long();
    [[nodiscard]] std::uint64_t Read_uLong();
    [[nodiscard]] std::vector<std::uint8_t> Read_Bytes();
    [[nodiscard]] std::string Read_UTF8String();
    [[nodiscard]] std::string Read_UniCodeString();
    [[nodiscard]] std::string Read_DefaultString();
    [[nodiscard]] float Read_Float();
    [[nodiscard]] double Read_Double();

    // Every byte written so far, as a new array.
    [[nodiscard]] std::vector<std::uint8_t> ToArray() const;
    void Close() noexcept;

    [[nodiscard]] std::size_t Remaining() const noexcept { return stream.size() - position; }

private:
    enum class Mode { writing, reading, closed };
    void requireWriting() const;
    void requireReading() const;
    template <class T> void writeLittle(T v);
    template <class T> T readLittle();

    std::vector<std::uint8_t> stream;
    std::size_t position = 0;
    Mode mode;
};
