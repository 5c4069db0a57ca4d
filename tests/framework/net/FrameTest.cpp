// Frame building and cutting: whole, split and joined frames, the store's size, and the length checks.
#include "framework/net/Frame.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// The body counts up from `seed`, wrapping after 255, so shifted or mixed-up bytes show in a
// comparison.
Bytes frameOf(eProtocal id, std::size_t bodyLength, std::uint8_t seed = 0) {
    Bytes body(bodyLength);
    std::iota(body.begin(), body.end(), seed);
    return DataToBytes(id, body);
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Cuts until GetData returns false, which means that no further whole frame is held; a partial one
// stays in the store.
std::vector<sSocketData> cutAll(DataBuffer& store) {
    std::vector<sSocketData> frames;
    sSocketData f;
    while (store.GetData(f)) frames.push_back(f);
    return frames;
}

// Writes a header by hand so that a test can claim a length that doesn't match any body. The cast
// to unsigned keeps the bit pattern of negative lengths: -1 becomes four FF bytes.
Bytes header(std::int32_t length, std::uint16_t id) {
    const auto u = std::uint32_t(length);
    return {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24),
            std::uint8_t(id), std::uint8_t(id >> 8)};
}

} // namespace

TEST(FrameBuilder, CommandFrameIsSixHeaderBytes) {
    // The length counts the whole frame, its own 4 bytes and the 2 of the id included, so a frame
    // without a body says 6.
    EXPECT_EQ(DataToBytes(eProtocal::keepSocketAlive), (Bytes{0x06, 0x00, 0x00, 0x00, 0x26, 0x27}));
    const Bytes body = {1, 2, 3};
    EXPECT_EQ(DataToBytes(eProtocal::loginRequest, body), (Bytes{9, 0, 0, 0, 0x18, 0x27, 1, 2, 3}));
    const sSocketData data = BytesToSocketData(eProtocal::logout, body);
    // _buffLength is header plus body, 6 + 3, and _dataLength is the body alone.
    EXPECT_EQ(data._buffLength, 9);
    EXPECT_EQ(data._dataLength, 3);
    // The body alone is as long as a whole frame may be, so the six header bytes push it over the
    // limit.
    EXPECT_THROW((void)BytesToSocketData(eProtocal::chat, Bytes(Constants::MAX_FRAME_LEN)), std::length_error);
}

TEST(DataBuffer, TwoWholeFramesAndThePrefixOfAThird) {
    const Bytes a = frameOf(eProtocal::loginSucceed, 10), b = DataToBytes(eProtocal::keepSocketAlive),
                c = frameOf(eProtocal::chat, 20, 7);
    // 16 + 6 + 3 = 25 bytes. The last 3 don't even complete the length field of the third frame.
    const Bytes chunk = join({a, b, Bytes(c.begin(), c.begin() + 3)});
    DataBuffer store(2048);
    store.AddBuffer(chunk);
    const auto first = cutAll(store);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]._protocallType, eProtocal::loginSucceed);
    EXPECT_EQ(first[0]._data, Bytes(a.begin() + 6, a.end()));
    EXPECT_EQ(first[1]._protocallType, eProtocal::keepSocketAlive);
    EXPECT_TRUE(first[1]._data.empty());
    EXPECT_EQ(store.Held(), 3);
    // The other 23 of the 26 bytes; they must join the 3 held ones for the frame to come out
    // whole.
    store.AddBuffer(std::span(c).subspan(3));
    const auto second = cutAll(store);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]._protocallType, eProtocal::chat);
    EXPECT_EQ(second[0]._data, Bytes(c.begin() + 6, c.end()));
}

TEST(DataBuffer, FrameDeliveredOneBytePerChunkIsCutOnceAfterItsLastByte) {
    const Bytes f = frameOf(eProtocal::getMail, 40);
    // Starting from no capacity, the store has to grow as the bytes arrive.
    DataBuffer store(0);
    int cut = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        store.AddBuffer(std::span(f).subspan(i, 1));
        const auto frames = cutAll(store);
        cut += int(frames.size());
        // The frame is 46 bytes, so only the pass with i = 45 may yield one.
        EXPECT_EQ(frames.size(), i + 1 == f.size() ? 1u : 0u) << "after byte " << i;
    }
    EXPECT_EQ(cut, 1);
}

TEST(DataBuffer, StoreShrinksBackAfterALargeFrame) {
    DataBuffer store(2048);
    // The body is 9994 bytes, which makes the frame exactly 10000 with its header.
    store.AddBuffer(frameOf(eProtocal::itemInfo, 10000 - 6));
    EXPECT_GE(store.Capacity(), 10000u);
    ASSERT_EQ(cutAll(store).size(), 1u);
    // Cutting the frame brings the store back to its starting size, so one large frame doesn't
    // hold the memory.
    EXPECT_EQ(store.Capacity(), 2048u);
    EXPECT_EQ(store.Held(), 0);
}

TEST(DataBuffer, LengthOutsideTheLimitsBreaksTheStream) {
    struct Case { std::int32_t length; bool broken; };
    // Both limits are inclusive: 6, a bare header, and MAX_FRAME_LEN are accepted, and their outer
    // neighbours 5 and MAX_FRAME_LEN + 1 are not.
    constexpr Case cases[] = {{-1, true}, {0, true}, {5, true}, {6, false}, {Constants::MAX_FRAME_LEN, false},
                              {Constants::MAX_FRAME_LEN + 1, true}, {INT32_MIN, true}, {INT32_MAX, true}};
    for (const Case& c : cases) {
        DataBuffer store(2048);
        const Bytes good = DataToBytes(eProtocal::chat);
        store.AddBuffer(join({good, header(c.length, 10066)}));
        sSocketData f;
        EXPECT_TRUE(store.GetData(f)) << "the good frame before it is still cut, length " << c.length;
        // MAX_FRAME_LEN also gives false here, but only because its body hasn't arrived; the
        // stream isn't broken.
        EXPECT_EQ(store.GetData(f), c.length == Constants::HEAD_LEN) << "a bare header is a whole command frame";
        EXPECT_EQ(store.IsBroken(), c.broken) << c.length;
        if (c.broken) {
            EXPECT_EQ(store.BrokenLength(), c.length);
            store.AddBuffer(good);  // nothing more is cut from a broken stream
            EXPECT_FALSE(store.GetData(f));
            // After a bad length the next frame's start is unknown, so the store stays broken
            // until Clear; then it cuts frames again.
            store.Clear();
            store.AddBuffer(good);
            EXPECT_TRUE(store.GetData(f));
        }
    }
}

TEST(DataBuffer, EachDatagramStandsAlone) {
    platform::LogCapture capture;
    DataBuffer store(2048);
    sSocketData f;
    // Two frames in one datagram: only the first; the rest is not kept for the next datagram.
    store.AddUDPBuffer(join({DataToBytes(eProtocal::pvpKeepAlive), frameOf(eProtocal::frameData, 4)}));
    ASSERT_TRUE(store.GetData(f));
    EXPECT_EQ(f._protocallType, eProtocal::pvpKeepAlive);
    // A datagram shorter than its own length field yields nothing and leaves nothing behind.
    const Bytes whole = frameOf(eProtocal::battleRUDP, 8);
    // The frame is 14 bytes. The second datagram below brings the missing 4, which would complete
    // it if the first 10 had been kept.
    store.AddUDPBuffer(std::span(whole).first(10));
    EXPECT_FALSE(store.GetData(f));
    store.AddUDPBuffer(std::span(whole).subspan(10));
    EXPECT_FALSE(store.GetData(f));
    // Shorter than a header, and a bad length: nothing, and the next datagram is read normally.
    store.AddUDPBuffer(Bytes{1, 2, 3});
    EXPECT_FALSE(store.GetData(f));
    // A length of 3 is below the header size. Unlike in the stream store, it costs only this
    // datagram and no Clear is needed.
    store.AddUDPBuffer(header(3, 1004));
    EXPECT_FALSE(store.GetData(f));
    store.AddUDPBuffer(whole);
    ASSERT_TRUE(store.GetData(f));
    EXPECT_EQ(f._protocallType, eProtocal::battleRUDP);
    // Too long for the store: logged and dropped; a stale frame is never cut in its place.
    store.AddUDPBuffer(join({DataToBytes(eProtocal::pvpKeepAlive), frameOf(eProtocal::frameData, 4)}));
    // One byte over the store's 2048. The datagram before it was deliberately left uncut, so a
    // store that merely ignored this one would still hand out the old frame.
    store.AddUDPBuffer(Bytes(2049, 0));
    EXPECT_TRUE(capture.contains("udp buffer is small len is 2049"));
    EXPECT_FALSE(store.GetData(f));
}

TEST(Protocal, NamesOfKnownAndUnknownIds) {
    EXPECT_EQ(ProtocalText(eProtocal::keepSocketAlive), "keepSocketAlive");
    EXPECT_EQ(ProtocalText(eProtocal::ack_battleRUDP), "ack_battleRUDP");
    EXPECT_EQ(ProtocalText(eProtocal::upEquipLv), "upEquipLv");
    // An id without a name is shown as its decimal number.
    EXPECT_EQ(ProtocalText(eProtocal(9999)), "9999");
    EXPECT_TRUE(IsKnownProtocal(8192));
    EXPECT_FALSE(IsKnownProtocal(10114));
}
