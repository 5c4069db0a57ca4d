// The lobby server against abusive peers, as a process on loopback: malformed login bodies are
// refused and create nothing, abandoned logins create nothing, idle and slow peers are closed, the
// connection count and the frame size are capped, and the database is its owner's alone.
#include "support/LobbyClient.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <thread>

using namespace std::chrono_literals;
using namespace lobbytest;

namespace {

Bytes text(std::int32_t count, const std::string& bytes) {
    ByteStreamBuff b;
    b.Write_Int(count);
    Bytes out = b.ToArray();
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// A login body up to the account, then `tail` as it stands.
Bytes loginHead(const std::string& account, const Bytes& tail) {
    ByteStreamBuff b;
    b.Write_Int(0);
    b.Write_UTF8String("1.0.0");
    b.Write_UTF8String("1");
    b.Write_Int(1);
    Bytes out = b.ToArray();
    const Bytes name = text(std::int32_t(account.size()), account);
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

eProtocal replyTo(RawClient& client, const Bytes& body) {
    client.send(DataToBytes(eProtocal::loginRequest, body));
    const auto reply = client.next();
    return reply ? reply->_protocallType : eProtocal(0);
}

} // namespace

TEST_F(LobbyServerProcess, MalformedLoginsAreRefusedAndCreateNothing) {
    LobbyProcess server(db);
    RawClient client(server.port);
    ASSERT_TRUE(client.connected);
    struct Case {
        const char* what;
        Bytes body;
    };
    const Case cases[] = {
        {"empty body", {}},
        {"cut before the password", loginHead("victim", {})},
        {"password cut short", loginHead("victim", text(13, ""))},
        {"huge password length", loginHead("victim", text(0x7FFFFFFF, "p"))},
        {"negative password length", loginHead("victim", text(-1, ""))},
        {"account not UTF-8", loginHead("\xff\xfe\xfd", text(2, "pw"))},
        {"password not UTF-8", loginHead("victim", text(3, "\xff\xff\xff"))},
    };
    for (const Case& c : cases) EXPECT_EQ(replyTo(client, c.body), eProtocal::loginFailed) << c.what;
    EXPECT_FALSE(client.closed);
    // None of them made "victim": its first whole login creates it with the password it gives.
    client.login("victim", "correct-horse");
    auto reply = client.next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->_protocallType, eProtocal::loginSuccessfulNoName);
    RawClient other(server.port);
    other.login("victim", "");
    reply = other.next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->_protocallType, eProtocal::loginFailed);
}

TEST_F(LobbyServerProcess, LoginsOfPeersThatLeftCreateNoAccount) {
    LobbyProcess server(db, {"--hash-workers", "1"});
    for (int i = 0; i < 6; ++i) {
        RawClient gone(server.port);
        gone.login("gone" + std::to_string(i), "first");
    }  // each closes at once
    std::this_thread::sleep_for(300ms);
    RawClient client(server.port);
    for (int i = 0; i < 6; ++i) {
        client.login("gone" + std::to_string(i), "second");
        const auto reply = client.next();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->_protocallType, eProtocal::loginSuccessfulNoName) << i;  // new, so "second" is its password
    }
}

TEST_F(LobbyServerProcess, IdleAndSlowPeersAreClosedBusyOnesStay) {
    LobbyProcess server(db, {"--idle-timeout-ms", "500", "--frame-timeout-ms", "500"});
    RawClient idle(server.port), slow(server.port), busy(server.port);
    slow.send(Bytes{6, 0, 0});  // half a header, then nothing
    for (int i = 0; i < 25; ++i) {
        busy.send(DataToBytes(eProtocal::keepSocketAlive));
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_FALSE(idle.next(500ms));
    EXPECT_TRUE(idle.closed);
    EXPECT_FALSE(slow.next(500ms));
    EXPECT_TRUE(slow.closed);
    busy.login("busy", "pw");
    EXPECT_TRUE(busy.next());
}

TEST_F(LobbyServerProcess, ConnectionsAndRequestSizesAreCapped) {
    LobbyProcess server(db, {"--max-connections", "2", "--max-request-bytes", "1024"});
    RawClient first(server.port), second(server.port);
    first.send(DataToBytes(eProtocal::keepSocketAlive));
    second.send(DataToBytes(eProtocal::keepSocketAlive));
    std::this_thread::sleep_for(200ms);  // both accepted
    RawClient third(server.port);
    EXPECT_FALSE(third.next(1000ms));
    EXPECT_TRUE(third.closed);

    first.send(DataToBytes(eProtocal::loginRequest, Bytes(2000, 0)));
    EXPECT_FALSE(first.next(1000ms));
    EXPECT_TRUE(first.closed);
    second.login("capped", "pw");  // the other connection is untouched
    EXPECT_TRUE(second.next());
}

TEST_F(LobbyServerProcess, TheDatabaseIsReadableByItsOwnerOnly) {
    {
        std::ofstream(db.string()) << "";
        std::filesystem::permissions(db, std::filesystem::perms(0644));
    }
    LobbyProcess server(db);
    RawClient client(server.port);
    client.login("owner", "pw");
    ASSERT_TRUE(client.next());
    struct stat st{};
    ASSERT_EQ(::stat(db.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
