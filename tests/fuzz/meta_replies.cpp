// The readers of the draw, chest, head and ranking replies on arbitrary bytes: they never crash,
// and what they accept stays inside the bounds the screens index with.
#include "lobby/MetaScreens.h"
#include "platform/core/Log.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::LogCapture quiet;
    const Bytes body(data, data + size);
    if (const auto r = meta::ReadRollPiece(body); r && !r->failed)
        if (r->n < 0 || r->n > 10 || r->results.size() < static_cast<std::size_t>(r->n)) std::abort();
    (void)meta::ReadOptionalPiece(body);
    if (const auto h = meta::ReadRollSkinInfo(body)) {
        if (h->size() != 3) std::abort();
        for (const std::string& s : *h)
            for (char c : s)
                if (c < '1' || c > '6' || s.size() > 6) std::abort();
    }
    (void)meta::ReadRollSkin(body);
    if (const auto c = meta::ReadOpenChest(body); c && c->result != 0)
        if (c->taken < 0 || c->bought < 0 || c->gems < 0 || c->coins < 0) std::abort();
    (void)meta::ReadOne(body, "fuzz");
    for (bool withLevel : {true, false})
        if (const auto rows = meta::ReadRanks(body, withLevel); rows && rows->size() > meta::maxRankRows) std::abort();
    return 0;
}
