// The readers of the friend and chat replies on arbitrary bytes: they never crash, and what they
// accept stays inside the bounds the records and screens rely on.
#include "lobby/ChatManager.h"
#include "lobby/FriendManager.h"
#include "platform/core/Log.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::LogCapture quiet;
    const Bytes body(data, data + size);
    if (const auto list = social::ReadFriendList(body)) {
        if (list->size() > static_cast<std::size_t>(social::maxFriendEntries)) std::abort();
        FriendManager records;
        records.SetFriendList(*list, 42);
        if (records.dicIntFriend.size() + records.dicIntFriendRecive.size() + records.dicIntFriendSend.size() > list->size())
            std::abort();
    }
    (void)social::ReadAddFriend(body);
    (void)social::ReadFriendRequest(body);
    (void)social::ReadFriendId(body, "fuzz");
    for (const auto& line : {social::ReadChat(body), social::ReadRapidChat(body)}) {
        if (!line) continue;
        const auto c = static_cast<std::int32_t>(line->channel);
        if (c < 0 || c >= chatChannelCount || line->text.size() > 4 * social::maxChatChars) std::abort();
    }
    return 0;
}
