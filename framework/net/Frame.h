#pragma once
// The message frame (the same on TCP and UDP; little-endian):
//   int32 total length (header included) | uint16 id | body (total length - 6 bytes)
// Constants holds the header widths, sSocketData / sSocketOnlyCmd carry a frame inside the client, the
// builders turn them into bytes, and DataBuffer cuts frames out of received bytes.
#include "framework/net/eProtocal.h"

#include <cstdint>
#include <span>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

struct Constants {
    static constexpr int HEAD_DATA_LEN = 4;  // width of the length field
    static constexpr int HEAD_TYPE_LEN = 2;  // width of the id field
    static constexpr int HEAD_LEN = HEAD_DATA_LEN + HEAD_TYPE_LEN;
    // The largest frame either end accepts. The biggest real messages (lists of friends, mails, ranks,
    // the item string) stay well below 64 KiB; 1 MiB leaves room and bounds what a broken or hostile
    // length field can make us hold.
    static constexpr int MAX_FRAME_LEN = 1 << 20;
};

struct sSocketData {
    Bytes _data;                                  // the body
    eProtocal _protocallType = eProtocal(0);      // the id
    std::int32_t _buffLength = 0;                 // whole frame, header included
    std::int32_t _dataLength = 0;                 // body
};

struct sSocketOnlyCmd {
    eProtocal _protocallType = eProtocal(0);
    std::int32_t _buffLength = Constants::HEAD_LEN;
};

// Raises std::length_error for a body that cannot be framed (longer than MAX_FRAME_LEN - 6).
[[nodiscard]] sSocketData BytesToSocketData(eProtocal id, std::span<const std::uint8_t> body);
[[nodiscard]] sSocketOnlyCmd BytesToSocketData(eProtocal id);
[[nodiscard]] Bytes SocketDataToBytes(const sSocketData& frame);
[[nodiscard]] Bytes SocketDataToBytes(const sSocketOnlyCmd& cmd);
[[nodiscard]] Bytes DataToBytes(eProtocal id, std::span<const std::uint8_t> body);
[[nodiscard]] Bytes DataToBytes(eProtocal id);

// The receive store. One thread uses it (no lock). TCP: AddBuffer the received chunk, then GetData as
// long as it gives frames. UDP: AddUDPBuffer one datagram, then GetData once.
//
// A length field below the header size or above MAX_FRAME_LEN cannot be cut and a TCP stream cannot be
// resynchronised after it: the store turns broken, yields nothing more and its owner closes the
// connection. A new datagram (AddUDPBuffer) or Clear() starts afresh.
class DataBuffer {
public:
    explicit DataBuffer(int minBuffLen);

    void AddBuffer(std::span<const std::uint8_t> data);
    void AddUDPBuffer(std::span<const std::uint8_t> data);
    void UpdateDataLength();
    [[nodiscard]] bool GetData(sSocketData& out);

    [[nodiscard]] bool IsBroken() const noexcept { return _broken; }
    [[nodiscard]] std::int32_t BrokenLength() const noexcept { return _brokenLength; }
    void Clear();
    [[nodiscard]] std::size_t Capacity() const noexcept { return _buff.size(); }
    [[nodiscard]] int Held() const noexcept { return _curBuffPosition; }

private:
    int _minBuffLen;
    Bytes _buff;
    int _curBuffPosition = 0;
    std::int32_t _buffLength = 0;
    std::int32_t _dataLength = 0;
    std::uint16_t _protocalType = 0;
    bool _broken = false;
    std::int32_t _brokenLength = 0;
};
