#pragma once
// Reading a client datagram in place, without a copy or an allocation: the frame cut by the client's
// own checks, and the header every client message starts with.
#include "framework/net/BattleMessages.h"
#include "framework/net/Frame.h"

#include <optional>
#include <span>

// The client's UDP store holds 2048 bytes and drops longer datagrams; answers are cut to fit it.
inline constexpr std::size_t clientDatagramMax = 2048;

namespace relaywire {

inline std::int32_t ReadInt(std::span<const std::uint8_t> b, std::size_t at) {
    return std::int32_t(std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
                        std::uint32_t(b[at + 3]) << 24);
}

// One frame cut from a datagram by the client's own checks, without a copy: a datagram of at most
// the client's 2048-byte store, a length field of at least the header and at most the datagram.
struct Cut {
    eProtocal id;
    std::span<const std::uint8_t> body;
};
inline std::optional<Cut> CutDatagram(std::span<const std::uint8_t> d) {
    if (d.size() > clientDatagramMax || d.size() < std::size_t(Constants::HEAD_LEN)) return std::nullopt;
    const std::int32_t length = ReadInt(d, 0);
    if (length < Constants::HEAD_LEN || std::size_t(length) > d.size()) return std::nullopt;
    const auto id = eProtocal(std::uint16_t(d[4] | d[5] << 8));
    return Cut{id, d.subspan(std::size_t(Constants::HEAD_LEN), std::size_t(length - Constants::HEAD_LEN))};
}

// The room key and UID every client message starts with, read before the body is decoded, so that
// a datagram from a stranger is refused before anything is made of it.
inline std::optional<BattleMessages::ClientHeader> PeekHeader(std::span<const std::uint8_t> body) {
    if (body.size() < 8) return std::nullopt;
    return BattleMessages::ClientHeader{ReadInt(body, 0), ReadInt(body, 4)};
}

} // namespace relaywire
