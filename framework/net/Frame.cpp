/*
 * Turns message ids and bodies into framed bytes and cuts frames back out of received ones. Both
 * directions use the same little-endian header layout, and BytesToSocketData applies the same
 * upper length limit as the reading side. DataBuffer keeps its unread bytes at the front of one
 * buffer and remembers a parsed header until the whole frame has arrived.
 */
#include "framework/net/Frame.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

void putInt32(std::uint8_t* at, std::int32_t v) {
    const auto u = std::uint32_t(v);
    // Low byte first: 262 is 0x0106 and is written as 06 01 00 00.
    for (int i = 0; i < 4; ++i) at[i] = std::uint8_t(u >> (8 * i));
}

std::int32_t getInt32(const std::uint8_t* at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= std::uint32_t(at[i]) << (8 * i);
    return std::int32_t(u);
}

void putHeader(std::uint8_t* at, std::int32_t length, eProtocal id) {
    putInt32(at, length);
    const auto v = std::uint16_t(id);
    at[4] = std::uint8_t(v);
    at[5] = std::uint8_t(v >> 8);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Builders

sSocketData BytesToSocketData(eProtocal id, std::span<const std::uint8_t> body) {
    // Checked before the narrowing casts below, so they cannot overflow. The longest body is
    // 1048576 - 6 = 1048570 bytes, which gives a frame of exactly MAX_FRAME_LEN.
    if (body.size() > std::size_t(Constants::MAX_FRAME_LEN - Constants::HEAD_LEN))
        throw std::length_error("message body of " + std::to_string(body.size()) + " bytes is too long to frame");
    sSocketData frame;
    frame._data.assign(body.begin(), body.end());
    frame._protocallType = id;
    frame._dataLength = std::int32_t(body.size());
    frame._buffLength = Constants::HEAD_LEN + frame._dataLength;
    return frame;
}

sSocketOnlyCmd BytesToSocketData(eProtocal id) { return {id, Constants::HEAD_LEN}; }

Bytes SocketDataToBytes(const sSocketData& frame) {
    // Takes the smaller of the bytes present and the stated length; the header then follows from
    // that, not from _buffLength. Ten bytes in _data with _dataLength 4 give a 10-byte frame. A
    // negative length counts as 0, because the unsigned cast would otherwise make it huge.
    const std::size_t body = std::min<std::size_t>(frame._data.size(), std::size_t(std::max(frame._dataLength, 0)));
    Bytes bytes(Constants::HEAD_LEN + body);
    putHeader(bytes.data(), std::int32_t(bytes.size()), frame._protocallType);
    if (body) std::memcpy(bytes.data() + Constants::HEAD_LEN, frame._data.data(), body);
    return bytes;
}

Bytes SocketDataToBytes(const sSocketOnlyCmd& cmd) {
    Bytes bytes(Constants::HEAD_LEN);
    putHeader(bytes.data(), Constants::HEAD_LEN, cmd._protocallType);
    return bytes;
}

Bytes DataToBytes(eProtocal id, std::span<const std::uint8_t> body) { return SocketDataToBytes(BytesToSocketData(id, body)); }
Bytes DataToBytes(eProtocal id) { return SocketDataToBytes(BytesToSocketData(id)); }

// ---------------------------------------------------------------------------------------------------
// DataBuffer

DataBuffer::DataBuffer(int minBuffLen) : _minBuffLen(minBuffLen > 0 ? minBuffLen : 2048), _buff(std::size_t(_minBuffLen)) {}

void DataBuffer::AddBuffer(std::span<const std::uint8_t> data) {
    if (data.empty() || _broken) return;
    const std::size_t held = std::size_t(_curBuffPosition);
    // Grows only to what is needed: with 2000 of 2048 bytes held, 100 new ones resize the buffer
    // to 2100.
    if (_buff.size() - held < data.size()) _buff.resize(held + data.size());
    std::memcpy(_buff.data() + held, data.data(), data.size());
    _curBuffPosition += int(data.size());
}

void DataBuffer::AddUDPBuffer(std::span<const std::uint8_t> data) {
    // Each datagram stands alone: nothing of the previous one (its header, its extra bytes, a bad
    // length) may be read together with this one.
    _curBuffPosition = 0;
    _buffLength = _dataLength = 0;
    _protocalType = 0;
    _broken = false;
    // Unlike AddBuffer, this does not grow the buffer; a datagram that is too long is dropped and
    // GetData then finds nothing.
    if (data.size() > _buff.size()) {
        platform::log("udp buffer is small len is " + std::to_string(data.size()));
        return;
    }
    std::memcpy(_buff.data(), data.data(), data.size());
    _curBuffPosition = int(data.size());
}

void DataBuffer::UpdateDataLength() {
    // A header-only frame also has _dataLength 0, so this test cannot tell it from an unread
    // header; GetData tests _buffLength for that reason.
    if (_dataLength != 0 || _broken) return;
    if (_curBuffPosition < Constants::HEAD_LEN) return;
    const std::int32_t length = getInt32(_buff.data());
    if (length < Constants::HEAD_LEN || length > Constants::MAX_FRAME_LEN) {
        _broken = true;
        _brokenLength = length;
        return;
    }
    _buffLength = length;
    // The header bytes 0A 00 00 00 05 00 give length 10, id 5 and a body of 4.
    _protocalType = std::uint16_t(_buff[4] | (_buff[5] << 8));
    _dataLength = _buffLength - Constants::HEAD_LEN;
}

bool DataBuffer::GetData(sSocketData& out) {
    out = {};
    if (_broken) return false;
    if (_buffLength <= 0) {
        UpdateDataLength();
        if (_buffLength <= 0) return false;
    }
    if (_curBuffPosition < _buffLength) return false;
    out._buffLength = _buffLength;
    out._dataLength = _dataLength;
    out._protocallType = eProtocal(_protocalType);
    out._data.assign(_buff.begin() + Constants::HEAD_LEN, _buff.begin() + _buffLength);

    _curBuffPosition -= _buffLength;
    // The unread tail moves to the front of a new buffer, which is back at _minBuffLen after a
    // large frame unless the tail is longer. With 25 bytes held and a 10-byte frame, 15 remain.
    Bytes rest(std::max<std::size_t>(std::size_t(_minBuffLen), std::size_t(_curBuffPosition)));
    std::memcpy(rest.data(), _buff.data() + _buffLength, std::size_t(_curBuffPosition));
    _buff = std::move(rest);
    // Zero makes the next call read the next header instead of cutting by this frame's length.
    _buffLength = _dataLength = 0;
    _protocalType = 0;
    return true;
}

void DataBuffer::Clear() {
    _buff.assign(std::size_t(_minBuffLen), 0);
    _curBuffPosition = 0;
    _buffLength = _dataLength = 0;
    _protocalType = 0;
    _broken = false;
    _brokenLength = 0;
}
