// Fuzz target: every battle-server body decoder over arbitrary bytes. The first byte chooses the
// decoder and the number of codes per frame; a decoder either refuses or yields a value that encodes
// to a body which decodes to the same value, and nothing reads outside the bytes.
#include "framework/net/BattleMessages.h"

#include <cstdlib>

using namespace BattleMessages;

namespace {

template <class T, class Decode, class Encode> void Check(std::span<const std::uint8_t> body, Decode decode, Encode encode) {
    const std::optional<T> got = decode(body);
    if (!got) return;
    const Bytes again = encode(*got);
    const std::optional<T> back = decode(std::span<const std::uint8_t>(again));
    if (!back || !(*back == *got)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> body(data + 1, size - 1);
    const int codes = (data[0] >> 4) % (maxPlayersCount + 2);  // one past the bound: refused
    switch (data[0] % 13) {
    case 0: Check<ClientAck>(body, DecodeClientAck, EncodeClientAck); break;
    case 1: Check<ClientReliable>(body, DecodeClientReliable, EncodeClientReliable); break;
    case 2: Check<BattleInput>(body, DecodeBattleInput, EncodeBattleInput); break;
    case 3: Check<ClientHeader>(body, DecodeClientHeader, EncodeClientHeader); break;
    case 4: Check<LostFrameRequest>(body, DecodeLostFrameRequest, EncodeLostFrameRequest); break;
    case 5: Check<PlayerSyn>(body, DecodePlayerSyn, EncodePlayerSyn); break;
    case 6: Check<std::int32_t>(body, DecodeServerAck, EncodeServerAck); break;
    case 7: Check<ServerReliable>(body, DecodeServerReliable, EncodeServerReliable); break;
    case 8: Check<PlayerInfoBlock>(body, DecodePlayerInfoBlock, EncodePlayerInfoBlock); break;
    case 9:
        Check<std::array<InputFrame, 2>>(
            body, [codes](auto b) { return DecodeFrameData(b, codes); },
            [](const auto& f) { return EncodeFrameData(f[0], f[1]); });
        break;
    case 10:
        Check<std::vector<InputFrame>>(
            body, [codes](auto b) { return DecodeResendFrameData(b, codes); },
            [](const auto& f) { return EncodeResendFrameData(f); });
        break;
    default: {
        const int count = data[0] % 13 == 11 ? 2 : 3;
        Check<std::vector<InputFrame>>(
            body, [codes, count](auto b) { return DecodeFrameRun(b, count, codes); },
            [](const auto& f) {
                std::vector<std::vector<std::uint16_t>> run;
                for (const InputFrame& one : f) run.push_back(one.codes);
                return EncodeFrameRun(f.front().frame, run);
            });
        break;
    }
    }
    return 0;
}
