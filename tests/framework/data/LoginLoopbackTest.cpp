// The login request as a lobby server receives it: the real SocketManager connects to a listening
// socket on loopback and the frame that arrives carries the login body.
#include "RecordsFixture.h"

#include "framework/net/SocketManager.h"
#include "platform/core/Log.h"
#include "platform/net/Socket.h"

#include <chrono>

namespace {

using platform::net::Millis;

// Reads exactly `count` bytes, or fewer when the peer stops sending for a second.
std::vector<std::uint8_t> receiveBytes(platform::net::TcpSocket& socket, std::size_t count) {
    std::vector<std::uint8_t> got;
    std::uint8_t chunk[256];
    while (got.size() < count) {
        const std::size_t want = std::min(sizeof(chunk), count - got.size());
        const auto r = socket.receive(std::span(chunk, want), Millis(1000));
        if (r.status != platform::net::ReceiveResult::Status::data) break;
        got.insert(got.end(), chunk, chunk + r.count);
    }
    return got;
}

} // namespace

TEST_F(RecordsTest, LoginRequestReachesALobbyPeerOnLoopback) {
    SetLobbySender({});
    SetLobbyConnector({});
    platform::net::TcpListener peer;
    std::string error;
    ASSERT_TRUE(peer.listen(platform::net::Endpoint::loopback(0), 1, error)) << error;
    SocketManager& sockets = SocketManager::Instance();
    sockets.SetLobbyHost("127.0.0.1");
    sockets.Port = peer.localEndpoint().port;

    platform::LogCapture capture;
    login(LoginMethod::phone, "13800000000", "pw", "1.0.3", "12");

    auto connection = peer.accept(Millis(3000));
    ASSERT_TRUE(connection.has_value());
    const std::vector<std::uint8_t> body = {
        0, 0, 0, 0,                                                         // reserved
        5, 0, 0, 0, '1', '.', '0', '.', '3',                                // app version
        2, 0, 0, 0, '1', '2',                                               // resource version
        0, 0, 0, 0,                                                         // phone
        11, 0, 0, 0, '1', '3', '8', '0', '0', '0', '0', '0', '0', '0', '0',  // account
        2, 0, 0, 0, 'p', 'w',                                               // password
    };
    std::vector<std::uint8_t> frame = {std::uint8_t(6 + body.size()), 0, 0, 0, 0x18, 0x27};  // length, 10008
    frame.insert(frame.end(), body.begin(), body.end());
    EXPECT_EQ(receiveBytes(*connection, frame.size()), frame);
    sockets.Close();
    for (const std::string& line : capture.lines()) EXPECT_EQ(line.find("pw"), std::string::npos) << line;
}
