// The local lobby server as a process on loopback: login creates and checks accounts, the profile
// reply bodies, one connection per player, unknown ids and broken frames, and persistence.
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"
#include "platform/core/Log.h"
#include "platform/net/Socket.h"
#include "support/LobbyClient.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <thread>

using namespace std::chrono_literals;
using platform::net::Endpoint;
using platform::net::ReceiveResult;
using platform::net::TcpSocket;

using namespace lobbytest;

TEST_F(LobbyServerProcess, LoginCreatesTheAccountThenChecksItsPassword) {
    LobbyProcess server(db);
    ASSERT_NE(server.port, 0);
    RawClient client(server.port);
    ASSERT_TRUE(client.connected);
    client.login("13800000000", "secret1");
    auto reply = client.next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->_protocallType, eProtocal::loginSuccessfulNoName);
    const auto fields = ints(reply->_data, 17);  // no name yet: 17 int32 fields
    const std::int32_t uid = fields[0];
    EXPECT_GE(uid, 10000);

    RawClient again(server.port);
    again.login("13800000000", "wrong");
    reply = again.next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->_protocallType, eProtocal::loginFailed);
    EXPECT_FALSE(ByteStreamBuff(reply->_data).Read_UTF8String().empty());

    // The right password on a second connection: same player; the first connection is told and closed.
    again.login("13800000000", "secret1");
    reply = again.next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(ints(reply->_data, 17)[0], uid);
    reply = client.next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->_protocallType, eProtocal::loginRepeat);
    EXPECT_FALSE(client.next(500ms));
    EXPECT_TRUE(client.closed);
}

TEST_F(LobbyServerProcess, UnknownIdsAndKeepAliveGetNoReplyAndTheConnectionStays) {
    LobbyProcess server(db);
    RawClient client(server.port);
    client.send(DataToBytes(eProtocal::keepSocketAlive));
    client.send(DataToBytes(eProtocal(4321), Bytes{1, 2, 3}));
    client.send(DataToBytes(eProtocal::logout));
    EXPECT_FALSE(client.next(300ms));
    EXPECT_FALSE(client.closed);
    client.login("user@example.com", "pw");
    const auto reply = client.next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->_protocallType, eProtocal::loginSuccessfulNoName);
}

TEST_F(LobbyServerProcess, FrameLengthOutOfRangeClosesTheConnection) {
    LobbyProcess server(db);
    for (const Bytes& header : {Bytes{5, 0, 0, 0, 0x26, 0x27}, Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0x26, 0x27}}) {
        RawClient client(server.port);
        client.send(header);
        EXPECT_FALSE(client.next(1000ms));
        EXPECT_TRUE(client.closed);
    }
    RawClient fine(server.port);  // the server itself goes on
    fine.login("13900000000", "pw");
    EXPECT_TRUE(fine.next());
}

TEST_F(LobbyServerProcess, AccountsSurviveARestart) {
    std::int32_t uid = 0;
    {
        LobbyProcess server(db);
        RawClient client(server.port);
        client.login("13700000000", "pw1");
        const auto reply = client.next();
        ASSERT_TRUE(reply);
        uid = ints(reply->_data, 17)[0];
    }
    LobbyProcess server(db);
    RawClient client(server.port);
    client.login("13700000000", "pw2");
    auto reply = client.next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->_protocallType, eProtocal::loginFailed);
    client.login("13700000000", "pw1");
    reply = client.next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(ints(reply->_data, 17)[0], uid);
}

TEST_F(LobbyServerProcess, GameClientLogsInThroughSocketManager) {
    platform::LogCapture capture;
    LobbyProcess server(db);
    auto queue = std::make_shared<NetMessageQueue>();
    SocketManager::Options options;
    options.port = server.port;
    options.queue = queue;
    options.frameTime = [] { return 0.0f; };
    SocketManager sockets(options);
    MessageCenter center(queue, &sockets);
    std::vector<std::int32_t> profile;
    center.addObsever(eProtocal::loginSuccessfulNoName,
                      Callback_NetMessage_Handle("login", [&](const Bytes& data) { profile = ints(data, 17); }));
    sockets.Connect();
    sockets.SendMsg(eProtocal::loginRequest, loginBody("13600000000", "pw"));
    for (int i = 0; i < 400 && profile.empty(); ++i) {
        center.Update();
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(profile.size(), 17u);
    EXPECT_GE(profile[0], 10000);
}
