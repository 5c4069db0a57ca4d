// The readers of the pass and activity replies on arbitrary bytes: they never crash, a short body is
// refused, and a level purchase they accept keeps the pass level within 50. The collect rewards take
// any item number.
#include "framework/data/PlayerInfo.h"
#include "lobby/Layer_Activity.h"
#include "lobby/Layer_PassTask.h"
#include "lobby/ReplyInts.h"
#include "platform/core/Log.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::LogCapture quiet;
    const Bytes body(data, data + size);
    if (ReadReplyInts<9>(body).has_value() != (size >= 36)) std::abort();
    if (Layer_PassTask::ReadBuyPass(body).has_value() != (size >= 4)) std::abort();
    for (int passlv : {0, 12, 40, 49, 50, 60}) {
        const auto r = Layer_PassTask::ReadBuyPassLv(body, passlv);
        if (r && r->result == 1 && (r->count < 1 || r->count > 10 || passlv + r->count > Layer_PassTask::maxPassLevel))
            std::abort();
    }
    if (const auto a = ReadReplyInts<1>(body)) {
        PlayerInfo& me = *PlayerInfo::Instance();
        me.coin = me.gem = 0;
        Layer_Activity::GrantSevenDay((*a)[0]);
        Layer_Activity::GrantGrowUp((*a)[0]);
        Layer_Activity::GrantInvite((*a)[0]);
        if (me.coin < 0 || me.coin > 4000 || me.gem < 0 || me.gem > 800) std::abort();
    }
    return 0;
}
