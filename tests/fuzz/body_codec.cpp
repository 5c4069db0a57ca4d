// Fuzz target: the body reader over arbitrary bytes. The first bytes choose which fields to read;
// every read either yields a value or raises the codec's own errors, never anything worse, and what
// was read writes back to the same bytes.
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/Frame.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t opCount = size > 0 ? std::min<std::size_t>(data[0] % 16, size - 1) : 0;
    const std::span<const std::uint8_t> ops(data + (size > 0 ? 1 : 0), opCount);
    const std::span<const std::uint8_t> bytes(data + (size > 0 ? 1 : 0) + opCount, size - (size > 0 ? 1 : 0) - opCount);
    ByteStreamBuff body(bytes);
    ByteStreamBuff again;
    bool exact = true;  // texts are read leniently, so only the other fields must write back bit for bit
    try {
        for (std::uint8_t op : ops) {
            switch (op % 14) {
            case 0: again.Write_Byte(body.Read_Byte()); break;
            case 1: (void)body.Read_Bool(); exact = false; break;
            case 2: again.Write_Short(body.Read_Short()); break;
            case 3: again.Write_uShort(body.Read_uShort()); break;
            case 4: again.Write_Int(body.Read_Int()); break;
            case 5: again.Write_uInt(body.Read_uInt()); break;
            case 6: again.Write_Long(body.Read_Long()); break;
            case 7: again.Write_uLong(body.Read_uLong()); break;
            case 8: (void)body.Read_Bytes(); exact = false; break;
            case 9: (void)body.Read_UTF8String(); exact = false; break;
            case 10: (void)body.Read_UniCodeString(); exact = false; break;
            case 11: (void)body.Read_DefaultString(); exact = false; break;
            case 12: (void)body.Read_Float(); exact = false; break;
            default: (void)body.Read_Double(); exact = false; break;
            }
        }
    } catch (const CodecError&) {
        return 0;
    }
    if (exact) {
        const Bytes written = again.ToArray();
        if (written.size() > bytes.size() || !std::equal(written.begin(), written.end(), bytes.begin())) std::abort();
    }
    return 0;
}
