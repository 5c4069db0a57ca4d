#pragma once
// The friend records: accepted friends, requests received and requests sent, as the lobby server
// keeps them, and the lobby's friend handlers that keep them current. Every handler updates the
// records in any scene and touches the screens only while a lobby is current.
//
// Index: [Records] [Replies] [Handlers]
#include "framework/core/Singleton.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/Frame.h"
#include "framework/net/eProtocal.h"
#include "platform/core/Log.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MessageCenter;

enum class FriendState : int { send = 0, recive = 1, confirm = 2 };

struct Friend {
    Friend() = default;
    Friend(int id, std::string pname, int pisOnline, FriendState pstate, int _rank, int _lv)
        : uid(id), rank(_rank), lv(_lv), isOnline(pisOnline == 1), name(std::move(pname)), state(pstate) {}
    std::int32_t uid = 0;
    std::int32_t rank = 0;
    std::int32_t lv = 0;
    bool isOnline = false;
    std::string name;
    FriendState state = FriendState::send;
};

// A table of player id -> Friend that enumerates in the order its entries were added.
class FriendTable {
public:
    [[nodiscard]] Friend* find(int uid);
    [[nodiscard]] bool contains(int uid) const;
    void add(Friend f);  // keeps an entry already there
    bool remove(int uid);
    void clear() { entries.clear(); }
    [[nodiscard]] bool empty() const noexcept { return entries.empty(); }
    [[nodiscard]] std::size_t size() const noexcept { return entries.size(); }
    [[nodiscard]] const std::vector<Friend>& all() const noexcept { return entries; }
    [[nodiscard]] std::vector<Friend>& all() noexcept { return entries; }

private:
    std::vector<Friend> entries;
};

// ---------------------------------------------------------------------------------------------------
// [Replies] Readers of the friend messages: nothing when a field runs past the body or a count does
// not fit it (one log line).
namespace social {

// Runs `read` over the body; a field cut short, a refused count or bytes left over refuse the reply
// with one log line.
template <class T, class Read>
std::optional<T> ReadReply(const Bytes& body, const char* what, Read read) {
    try {
        ByteStreamBuff in(body);
        std::optional<T> value = read(in);
        if (value && in.Remaining() != 0) {
            platform::log(std::string("reply ") + what + " refused: " + std::to_string(in.Remaining()) + " bytes too many");
            return std::nullopt;
        }
        if (!value) platform::log(std::string("reply ") + what + " refused");
        return value;
    } catch (const CodecError& e) {
        platform::log(std::string("reply ") + what + " refused: " + e.what());
        return std::nullopt;
    }
}

// A text of at most `limit` bytes; a longer or cut-short one throws.
std::string ReadText(ByteStreamBuff& in, std::size_t limit);

inline constexpr std::int32_t maxFriendEntries = 500;  // far above any friend limit of the server

struct FriendListEntry {
    std::int32_t a = 0, b = 0, relation = 0, online = 0;
    std::string name;
    std::int32_t rank = 0, lv = 0;
};
std::optional<std::vector<FriendListEntry>> ReadFriendList(const Bytes& body);  // 10024

struct FriendInfo {
    std::int32_t uid = 0, online = 0;
    std::string name;
    std::int32_t rank = 0, lv = 0;
};
std::optional<FriendInfo> ReadAddFriend(const Bytes& body);      // 10030: id, online, name, rank, level
std::optional<FriendInfo> ReadFriendRequest(const Bytes& body);  // 10032: id, name, rank, level
std::optional<std::int32_t> ReadFriendId(const Bytes& body, const char* what);  // 10031, 10033 to 10038

// Sends `id` with the body int32 `uid` (confirm, decline and delete).
void SendFriendId(eProtocal id, int uid);

// The text of an addFriendFailed reason.
[[nodiscard]] std::string AddFriendFailedText(std::int32_t reason);

} // namespace social

// ---------------------------------------------------------------------------------------------------
// [Records]
class FriendManager : public Singleton<FriendManager> {
public:
    bool Initialized = false;
    FriendTable dicIntFriend;        // accepted friends
    FriendTable dicIntFriendRecive;  // requests received
    FriendTable dicIntFriendSend;    // requests sent
    std::int32_t onlineFriendCount = 0;

    void ClearAllFriendDic();
    // The friend-list reply (10024); the login scene registers it.
    static void GetFriendInfo(const Bytes& msg);
    // Fills the records from a read friend list, `me` being the player's id.
    void SetFriendList(const std::vector<social::FriendListEntry>& entries, int me);
    // The name of `uid` from any of the three tables.
    [[nodiscard]] std::optional<std::string> NameOf(int uid);

    // -----------------------------------------------------------------------------------------------
    // [Handlers] Registered by the lobby and kept for the login.
    static void Callback_addFriend(const Bytes& msg);                // 10030
    static void Callback_addFriendFailed(const Bytes& msg);          // 10031
    static void Callback_reciveFriendAdd(const Bytes& msg);          // 10032
    static void Callback_confirmFriendRequest(const Bytes& msg);     // 10033
    static void Callback_confirmFriendRequestFail(const Bytes& msg); // 10034
    static void Callback_deleteFriend(const Bytes& msg);             // 10035
    static void Callback_deleteFriendFail(const Bytes& msg);         // 10036
    static void CallBack_friendOnline(const Bytes& msg);             // 10037
    static void CallBack_friendOffline(const Bytes& msg);            // 10038
    static void RegisterLobbyHandlers(MessageCenter& mc);

    // The lobby's friend operations; each does nothing without a current lobby.
    static void RefreshFriend();
    static void ShowFriendRecivePoint();
    void RefreshFriendOnlineCount();
    static void RefreshFriendOnlineOffline();

private:
    void SetOnline(int uid, bool online);
};
