// Fuzz target: the frame cutter over a TCP byte stream cut into arbitrary chunks, and over datagrams.
// Whatever it is given, it never reads out of bounds, every frame it cuts is within the limits, and the
// frames it cuts are exactly the bytes it was given, in order.
#include "framework/net/Frame.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte picks the chunk sizes, the rest is the stream.
    const std::size_t step = std::size_t(data[0] % 64) + 1;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);

    DataBuffer tcp(2048);
    Bytes cut;
    for (std::size_t at = 0; at < stream.size(); at += step) {
        tcp.AddBuffer(stream.subspan(at, std::min(step, stream.size() - at)));
        sSocketData frame;
        while (tcp.GetData(frame)) {
            if (frame._buffLength < Constants::HEAD_LEN || frame._buffLength > Constants::MAX_FRAME_LEN ||
                frame._data.size() != std::size_t(frame._dataLength) ||
                frame._buffLength != Constants::HEAD_LEN + frame._dataLength)
                std::abort();
            const Bytes bytes = SocketDataToBytes(frame);
            cut.insert(cut.end(), bytes.begin(), bytes.end());
        }
        if (tcp.IsBroken()) break;
    }
    if (cut.size() > stream.size() || (!cut.empty() && std::memcmp(cut.data(), stream.data(), cut.size()) != 0))
        std::abort();

    DataBuffer udp(2048);
    for (std::size_t at = 0; at < stream.size(); at += step * 7) {
        udp.AddUDPBuffer(stream.subspan(at, std::min(step * 7, stream.size() - at)));
        sSocketData frame;
        if (udp.GetData(frame) && frame._data.size() + Constants::HEAD_LEN > std::min(step * 7, stream.size() - at))
            std::abort();
    }
    return 0;
}
