/*
 * Cuts length-prefixed frames out of a connection's receive buffer. NextFrame only looks, and its
 * body is a view into `in`, so the caller finishes with the body before DropFrame erases those
 * bytes. ShrinkIdle frees the buffer between frames.
 */
#include "LobbyConnection.h"

#include "framework/net/Frame.h"

LobbyConnection::Cut LobbyConnection::NextFrame(std::size_t maxFrameBytes) const {
    Cut cut;
    if (in.size() < std::size_t(Constants::HEAD_LEN)) return cut;
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < 4; ++i) length |= std::uint32_t(in[i]) << (8 * i);
    // The length counts the header too; bytes FF FF FF FF give -1, which is below HEAD_LEN and so
    // broken.
    cut.length = std::int32_t(length);
    if (cut.length < Constants::HEAD_LEN || std::size_t(cut.length) > maxFrameBytes ||
        cut.length > Constants::MAX_FRAME_LEN) {
        cut.status = Cut::Status::broken;
        return cut;
    }
    if (in.size() < std::size_t(cut.length)) return cut;
    cut.status = Cut::Status::frame;
    cut.id = eProtocal(std::uint16_t(in[4] | (in[5] << 8)));
    cut.body = std::span(in).subspan(std::size_t(Constants::HEAD_LEN), std::size_t(cut.length - Constants::HEAD_LEN));
    return cut;
}

void LobbyConnection::DropFrame() {
    const Cut cut = NextFrame(std::size_t(Constants::MAX_FRAME_LEN));
    if (cut.status == Cut::Status::frame) in.erase(in.begin(), in.begin() + cut.length);
}

void LobbyConnection::ShrinkIdle() {
    if (in.empty() && in.capacity() > 0) {
        in.clear();
        in.shrink_to_fit();
    }
}
