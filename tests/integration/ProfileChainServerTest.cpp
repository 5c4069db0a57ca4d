// The lobby server's profile chain and name creation as a client speaks to it: each profile request
// is answered with the body the client reads, and a name is created once, for one player only.
#include "support/LobbyClient.h"

#include <gtest/gtest.h>

using namespace lobbytest;

namespace {

// Sends one request and takes the next message as its answer, without matching the types. Requests
// must therefore go one at a time, or a late reply would be taken for the following one. An empty
// result means nothing arrived within the wait.
std::optional<sSocketData> ask(RawClient& client, eProtocal id, const Bytes& body = {},
                               std::chrono::milliseconds wait = 5000ms) {
    client.send(DataToBytes(id, body));
    return client.next(wait);
}

// The name travels as the whole body, in the string form that Read_UTF8String reads back.
Bytes nameBody(const std::string& name) {
    ByteStreamBuff b;
    b.Write_UTF8String(name);
    return b.ToArray();
}

} // namespace

TEST_F(LobbyServerProcess, TheProfileChainIsAnsweredInTheClientsFormsAndANameIsMadeOnce) {
    LobbyProcess lobby(db);
    ASSERT_NE(lobby.port, 0);
    RawClient first(lobby.port);
    first.login("13900000001", "password-1");
    // A new account has no name yet, so the login is answered with its own message type; the last
    // login below gets the other one.
    ASSERT_EQ(first.next(5000ms)->_protocallType, eProtocal::loginSuccessfulNoName);

    const auto tasks = ask(first, eProtocal::taskInfo_new);
    ASSERT_TRUE(tasks);
    ASSERT_EQ(tasks->_protocallType, eProtocal::taskInfo_new);
    {
        ByteStreamBuff body(tasks->_data);
        // The stream is read in order, so the eleven integers must be consumed before the string.
        for (int i = 0; i < 11; ++i) (void)body.Read_Int();
        EXPECT_EQ(body.Read_UTF8String().size(), 15u);  // one lock digit per hero
        // Nothing may follow the string; an extra field would fail here.
        EXPECT_EQ(body.Remaining(), 0u);
    }
    const auto items = ask(first, eProtocal::itemInfo);
    ASSERT_TRUE(items);
    {
        // Skin ownership (one digit per skin of the store's table), then heads, frames, bars, emoji.
        const std::string owned = ByteStreamBuff(items->_data).Read_UTF8String();
        const std::size_t cut = owned.find(';');
        ASSERT_NE(cut, std::string::npos) << owned;
        EXPECT_GT(cut, 0u);
        // The first character other than 0 or 1 must be the first semicolon: in "010;..." both
        // positions are 3.
        EXPECT_EQ(owned.find_first_not_of("01"), cut) << owned;
        // The literal fixes the length of the remaining groups as well as their zeros for a new
        // account.
        EXPECT_EQ(owned.substr(cut), ";000000000000000000;000;000;000000");
    }
    const auto adventure = ask(first, eProtocal::adventure_info);
    ASSERT_TRUE(adventure);
    const std::string text = ByteStreamBuff(adventure->_data).Read_UTF8String();
    EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 7);
    EXPECT_TRUE(text.starts_with("0000000000;")) << text;
    EXPECT_EQ(ask(first, eProtocal::getFriendList)->_protocallType, eProtocal::friendListResult);
    // An account without mail is expected to read as a single zero.
    EXPECT_EQ(ints(ask(first, eProtocal::getMail)->_data, 1), std::vector<std::int32_t>{0});

    struct Case { const char* name; eProtocal reply; };
    const Case cases[] = {
        {"a*b", eProtocal::createPlayerNameFailed},
        {"a b", eProtocal::createPlayerNameFailed},
        {"", eProtocal::createPlayerNameFailed},
        {"一二三四五六七八九十一", eProtocal::createPlayerNameFailed},  // 11 characters
        {"勇者", eProtocal::createPlayerNameSuccessful},
        {"勇者二号", eProtocal::createPlayerNameFailed},  // this player has a name now
    };
    // The order matters: once "勇者" is accepted, the player has a name and further requests are
    // refused for that reason. The malformed names must come before it to be tested for
    // themselves.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = ask(first, eProtocal::createPlayerName, nameBody(c.name));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->_protocallType, c.reply);
    }
    RawClient second(lobby.port);
    second.login("13900000002", "password-2");
    ASSERT_EQ(second.next(5000ms)->_protocallType, eProtocal::loginSuccessfulNoName);
    // The second player has no name yet, so this refusal comes from the name being taken, unlike
    // the last case above.
    EXPECT_EQ(ask(second, eProtocal::createPlayerName, nameBody("勇者"))->_protocallType, eProtocal::createPlayerNameFailed);

    // A fresh login of the first account shows that the server kept the name, beyond having
    // confirmed it.
    RawClient again(lobby.port);
    again.login("13900000001", "password-1");
    const auto named = again.next(5000ms);
    ASSERT_TRUE(named);
    ASSERT_EQ(named->_protocallType, eProtocal::loginSucceed);
    ByteStreamBuff body(named->_data);
    // Five integers precede the name in this reply.
    for (int i = 0; i < 5; ++i) (void)body.Read_Int();
    EXPECT_EQ(body.Read_UTF8String(), "勇者");
}

TEST_F(LobbyServerProcess, ProfileRequestsBeforeALoginAreNotAnswered) {
    LobbyProcess lobby(db);
    RawClient client(lobby.port);
    // Silence is the expected result, so the whole wait is spent; 500 ms replaces the default 5 s
    // to keep the test short.
    EXPECT_FALSE(ask(client, eProtocal::itemInfo, {}, 500ms));
    EXPECT_FALSE(ask(client, eProtocal::createPlayerName, nameBody("x"), 500ms));
    // The early requests are ignored without the server dropping the connection.
    EXPECT_FALSE(client.closed);
}
