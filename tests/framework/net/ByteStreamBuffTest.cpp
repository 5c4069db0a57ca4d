// The body codec: the wire bytes of each encoding, round trips, and what a short or bad body does.
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/Frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// An int is four bytes with the lowest first, so 1314 (0x0522) starts 22 05. The float has a count
// of 4 in front and then its own bytes highest first, 42 C7 FA E1. The text's count is in bytes,
// not characters: "ab" is two UTF-16 units, so 4.
TEST(ByteStreamBuff, TestLoginFieldsGiveTheDocumentedBytes) {
    ByteStreamBuff body;
    body.Write_Int(1314);
    body.Write_Float(99.99f);
    body.Write_UniCodeString("ab");
    EXPECT_EQ(body.ToArray(), (Bytes{0x22, 0x05, 0, 0, 4, 0, 0, 0, 0x42, 0xC7, 0xFA, 0xE1, 4, 0, 0, 0, 'a', 0, 'b', 0}));
}

TEST(ByteStreamBuff, EncodingsOnTheWire) {
    // The lambdas capture nothing, so they convert to the plain function pointer.
    struct Case { const char* name; void (*write)(ByteStreamBuff&); Bytes bytes; };
    // Integers are little-endian, while a float or double is a counted field whose payload is
    // big-endian. Text counts are encoded bytes: the three characters of the utf8 case take 9, the
    // single one of the utf16 case takes 2. Empty text still writes its zero count.
    const Case cases[] = {
        {"byte", [](ByteStreamBuff& b) { b.Write_Byte(0xAB); }, {0xAB}},
        {"bool", [](ByteStreamBuff& b) { b.Write_Bool(true); b.Write_Bool(false); }, {1, 0}},
        {"short", [](ByteStreamBuff& b) { b.Write_Short(-2); }, {0xFE, 0xFF}},
        {"ushort", [](ByteStreamBuff& b) { b.Write_uShort(0x2726); }, {0x26, 0x27}},
        {"uint", [](ByteStreamBuff& b) { b.Write_uInt(0x01020304u); }, {4, 3, 2, 1}},
        {"long", [](ByteStreamBuff& b) { b.Write_Long(-1); }, Bytes(8, 0xFF)},
        {"ulong", [](ByteStreamBuff& b) { b.Write_uLong(0x0102030405060708ull); }, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"float", [](ByteStreamBuff& b) { b.Write_Float(1.5f); }, {4, 0, 0, 0, 0x3F, 0xC0, 0, 0}},
        {"double", [](ByteStreamBuff& b) { b.Write_Double(1.5); }, {8, 0, 0, 0, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
        {"bytes", [](ByteStreamBuff& b) { b.Write_Bytes(Bytes{9, 8}); }, {2, 0, 0, 0, 9, 8}},
        {"utf8", [](ByteStreamBuff& b) { b.Write_UTF8String("确定了"); },
         {9, 0, 0, 0, 0xE7, 0xA1, 0xAE, 0xE5, 0xAE, 0x9A, 0xE4, 0xBA, 0x86}},
        {"empty text", [](ByteStreamBuff& b) { b.Write_UTF8String(""); }, {0, 0, 0, 0}},
        {"default", [](ByteStreamBuff& b) { b.Write_DefaultString("玩家"); }, {6, 0, 0, 0, 0xE7, 0x8E, 0xA9, 0xE5, 0xAE, 0xB6}},
        {"utf16", [](ByteStreamBuff& b) { b.Write_UniCodeString("玩"); }, {2, 0, 0, 0, 0xA9, 0x73}},
    };
    for (const Case& c : cases) {
        // A fresh buffer per case, so the array holds that case's bytes alone.
        ByteStreamBuff body;
        c.write(body);
        EXPECT_EQ(body.ToArray(), c.bytes) << c.name;
    }
}

// The bytes carry no type marks, so the reads below must follow exactly the order of the writes.
TEST(ByteStreamBuff, EveryFieldRoundTripsInOrder) {
    ByteStreamBuff w;
    w.Write_Byte(200);
    w.Write_Bool(true);
    w.Write_Short(std::numeric_limits<std::int16_t>::min());
    w.Write_uShort(65535);
    w.Write_Int(std::numeric_limits<std::int32_t>::min());
    w.Write_uInt(4000000000u);
    w.Write_Long(std::numeric_limits<std::int64_t>::min());
    w.Write_uLong(std::numeric_limits<std::uint64_t>::max());
    w.Write_Bytes(Bytes{1, 2, 3});
    w.Write_UTF8String("与服务器断开连接");
    // The emoji lies outside the 16-bit range and needs a surrogate pair, so this text is 5 units,
    // 10 bytes on the wire, for 4 visible characters.
    w.Write_UniCodeString("😀 ok");
    w.Write_DefaultString("默认");
    w.Write_Float(-0.0f);
    // The smallest denormal has only its lowest bit set; a detour through float or a flush to zero
    // would lose it.
    w.Write_Double(std::numeric_limits<double>::denorm_min());
    ByteStreamBuff r(w.ToArray());
    EXPECT_EQ(r.Read_Byte(), 200);
    EXPECT_TRUE(r.Read_Bool());
    EXPECT_EQ(r.Read_Short(), std::numeric_limits<std::int16_t>::min());
    EXPECT_EQ(r.Read_uShort(), 65535);
    EXPECT_EQ(r.Read_Int(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(r.Read_uInt(), 4000000000u);
    EXPECT_EQ(r.Read_Long(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(r.Read_uLong(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(r.Read_Bytes(), (Bytes{1, 2, 3}));
    EXPECT_EQ(r.Read_UTF8String(), "与服务器断开连接");
    EXPECT_EQ(r.Read_UniCodeString(), "😀 ok");
    EXPECT_EQ(r.Read_DefaultString(), "默认");
    const float f = r.Read_Float();
    // -0.0f compares equal to 0.0f, so the sign bit has to be checked separately.
    EXPECT_TRUE(f == 0.0f && std::signbit(f));
    EXPECT_EQ(r.Read_Double(), std::numeric_limits<double>::denorm_min());
    // Nothing left over means the reads together took exactly as many bytes as the writes
    // produced.
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteStreamBuff, ReadingOddBytes) {
    EXPECT_TRUE(ByteStreamBuff(Bytes{2}).Read_Bool());
    EXPECT_EQ(ByteStreamBuff(Bytes{4, 0, 0, 0, 0x3F, 0xC0, 0, 0}).Read_Float(), 1.5f);
    // A count larger than what is left gives what is left.
    EXPECT_EQ(ByteStreamBuff(Bytes{10, 0, 0, 0, 'h', 'i'}).Read_UTF8String(), "hi");
    EXPECT_EQ(ByteStreamBuff(Bytes{10, 0, 0, 0, 7}).Read_Bytes(), (Bytes{7}));
    // Malformed texts read as replacement characters, never as an error.
    EXPECT_EQ(ByteStreamBuff(Bytes{2, 0, 0, 0, 0xFF, 'a'}).Read_UTF8String(), "\xEF\xBF\xBD" "a");
    // The count of 3 covers one whole unit, 'a', and half of another; the lone byte becomes
    // U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(ByteStreamBuff(Bytes{3, 0, 0, 0, 'a', 0, 'b'}).Read_UniCodeString(), "a\xEF\xBF\xBD");
}

TEST(ByteStreamBuff, ErrorsOfAShortOrBadBody) {
    // A fixed-size integer is not cut down to what is left: with 0 or 3 of its 4 bytes present the
    // read throws.
    EXPECT_THROW((void)ByteStreamBuff(Bytes{}).Read_Int(), EndOfStreamError);
    EXPECT_THROW((void)ByteStreamBuff(Bytes{1, 2, 3}).Read_Int(), EndOfStreamError);
    // Four FF bytes are a count of -1. A negative count is refused, unlike one that is merely too
    // large.
    EXPECT_THROW((void)ByteStreamBuff(Bytes{0xFF, 0xFF, 0xFF, 0xFF}).Read_Bytes(), ArgumentError);
    EXPECT_THROW((void)ByteStreamBuff(Bytes{0xFF, 0xFF, 0xFF, 0xFF}).Read_UTF8String(), ArgumentError);
    // The count says 4 but two bytes follow, too few for a float. This is an ArgumentError, not
    // the end-of-stream error of a plain integer.
    EXPECT_THROW((void)ByteStreamBuff(Bytes{4, 0, 0, 0, 1, 2}).Read_Float(), ArgumentError);
    // Here the field is complete, but its 4 bytes cannot make an 8-byte double.
    EXPECT_THROW((void)ByteStreamBuff(Bytes{4, 0, 0, 0, 1, 2, 3, 4}).Read_Double(), ArgumentError);
    // A buffer made without bytes only writes, and one made from bytes only reads; using the wrong
    // direction throws.
    ByteStreamBuff w;
    EXPECT_THROW((void)w.Read_Int(), InvalidOperationError);
    // 0xFF can't occur in UTF-8. The writer rejects it, although the reader replaces it.
    EXPECT_THROW(w.Write_UTF8String("\xFF"), ArgumentError);
    ByteStreamBuff r(Bytes{1, 0, 0, 0});
    EXPECT_THROW(r.Write_Int(1), InvalidOperationError);
    r.Close();
    EXPECT_THROW((void)r.Read_Int(), InvalidOperationError);
    EXPECT_THROW((void)r.ToArray(), InvalidOperationError);
    r.Close();  // twice is fine
}

TEST(ByteStreamBuff, ToArrayTwiceAndWritingAfterIt) {
    ByteStreamBuff body;
    body.Write_Int(1);
    // A copy, so the later write can't change what it is compared with.
    const Bytes first = body.ToArray();
    EXPECT_EQ(body.ToArray(), first);
    body.Write_Byte(9);
    const Bytes second = body.ToArray();
    EXPECT_EQ(second.size(), 5u);
    // Taking the array neither ends nor rewinds the writing: byte 9 lands after the four bytes of
    // the int.
    EXPECT_EQ(Bytes(second.begin(), second.begin() + 4), first);
}
