// The readers of the club replies on arbitrary bytes: they never crash, and what they accept stays
// inside the bounds the club screen indexes with.
#include "lobby/ClubManager.h"
#include "platform/core/Log.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::LogCapture quiet;
    const Bytes body(data, data + size);
    if (const auto list = clubs::ReadRecommendClubs(body); list && list->size() > clubs::maxRows) std::abort();
    if (const auto club = clubs::ReadClub(body)) {
        if (club->csize < 0 || club->csize > clubs::maxRows) std::abort();
        if (club->Members().size() > static_cast<std::size_t>(club->csize)) std::abort();
    }
    for (const char* what : {"createClub", "enterClub"})
        if (const auto cid = clubs::ReadClubId(body, what); cid && *cid <= 0) std::abort();
    return 0;
}
