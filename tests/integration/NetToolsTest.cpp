// The network test tools on loopback: the echo server serves several clients at once, and the test
// client's two login messages make the round trip through it; the 8192 body is plain Protocol Buffers.
#include "framework/net/EchoServer.h"
#include "platform/core/Log.h"
#include "support/Command.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <thread>

using namespace std::chrono_literals;
using platform::net::Endpoint;
using platform::net::ReceiveResult;
using platform::net::TcpSocket;

namespace {

const std::string binDir = std::string(CLIENT_BINARY_DIR) + "/bin";

// Sends `bytes` in uneven pieces and reads until as many bytes came back (bounded wait).
std::vector<std::uint8_t> echoThrough(std::uint16_t port, const std::vector<std::uint8_t>& bytes) {
    // A failed connect returns an empty vector, so the caller's comparison with its 20000 bytes
    // fails instead of the thread hanging.
    TcpSocket socket;
    std::string error;
    if (socket.connect(Endpoint::loopback(port), 1000ms, error) != TcpSocket::ConnectStatus::connected) return {};
    std::vector<std::uint8_t> back;
    std::array<std::uint8_t, 4096> chunk{};
    // The piece size runs 1, 4, 13, 40, 121, 364, 1093, then wraps to 280 (3279 % 1500 + 1). It
    // stays within 1 to 1500, so the last piece is cut to the bytes left.
    std::size_t sent = 0, piece = 1;
    // Sending and receiving alternate, so echoed bytes are drained while later pieces go out. Once
    // everything is sent, the remaining rounds only read; after 2000 rounds a short result is
    // returned.
    for (int rounds = 0; back.size() < bytes.size() && rounds < 2000; ++rounds) {
        if (sent < bytes.size()) {
            const std::size_t n = std::min(piece, bytes.size() - sent);
            socket.sendAll(std::span(bytes).subspan(sent, n), error);
            sent += n;
            piece = piece * 3 % 1500 + 1;
        }
        const ReceiveResult r = socket.receive(chunk, 2ms);
        // Only the first r.count bytes of the chunk belong to this read. A round without data adds
        // nothing but still counts towards the limit.
        if (r.status == ReceiveResult::Status::data) back.insert(back.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(r.count));
    }
    return back;
}

} // namespace

TEST(EchoServer, TwoClientsAtOnceEachGetTheirOwnBytesBack) {
    platform::LogCapture capture;
    EchoServer server;
    // Port 0 lets the system choose a free port, which Port() then reports to the clients.
    ASSERT_TRUE(server.Start(Endpoint::loopback(0)));
    std::vector<std::uint8_t> a(20000), b(20000);
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = std::uint8_t(i * 7);
        // The subtraction wraps and the cast keeps the low byte: i = 20 gives 255 - 260, stored as
        // 251. The two patterns differ at every index, since 7i + 13i is even and can't equal 255
        // modulo 256, so swapped bytes would show.
        b[i] = std::uint8_t(255 - i * 13);
    }
    std::vector<std::uint8_t> backA, backB;
    {
        // Both jthreads join at the closing brace, so the results are complete before they are
        // compared.
        std::jthread first([&] { backA = echoThrough(server.Port(), a); });
        std::jthread second([&] { backB = echoThrough(server.Port(), b); });
    }
    EXPECT_EQ(backA, a);
    EXPECT_EQ(backB, b);
    // Closing a client ends its connection thread.
    for (int i = 0; i < 100 && server.OpenConnections() > 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(server.OpenConnections(), 0);
    server.Stop();
    // The second call checks that stopping a stopped server is harmless.
    server.Stop();
}

TEST(NetTestClient, BothLoginMessagesComeBackThroughTheEchoServer) {
    platform::LogCapture capture;
    EchoServer server;
    ASSERT_TRUE(server.Start(Endpoint::loopback(0)));
    const std::string out = runCommand(binDir + "/net-test-client --port " + std::to_string(server.Port()) +
                                       " --wait-ms 200 connect binary protobuf post disconnect binary 2>&1").text;
    // The newlines around the values make them match whole output lines, not parts of longer ones.
    for (const char* line : {"连接成功", "\n1314\n", "\n99.99\n", "\nRookie\n", "\nProtoBuf_LogicData\n", "\nGameLogicEvent\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << " in:\n" << out;
    // First and last position agree only for a single occurrence; the loop above covers the case
    // of none.
    EXPECT_EQ(out.find("1314"), out.rfind("1314")) << "the binary reply is handled once; the send after disconnect is dropped";
    EXPECT_EQ(out.find("739204"), std::string::npos);
    // This is the password the next test decodes from the body; it must not be printed.
    EXPECT_EQ(out.find("LogicKey_880417"), std::string::npos);
}

TEST(NetTestClient, ProtobufBodyDecodesWithProtoc) {
    if (runCommand("command -v protoc").text.empty()) GTEST_SKIP() << "protoc not installed";
    const TempFolder temp("net-test-protobuf");
    const auto body = temp.path / "net_test_8192.bin";
    // The shell appends the exit status to the captured text, so success is read from there.
    ASSERT_NE(runCommand(binDir + "/net-test-client --dump-protobuf " + body.string() + " 2>&1; echo rc=$?").text.find("rc=0"),
              std::string::npos);
    const std::string protoDir = std::string(CLIENT_SOURCE_DIR) + "/apps/net-test-client";
    // protoc reads the binary body from standard input and prints it as text, which checks the
    // encoding independently of the client.
    const std::string decoded = runCommand("protoc --decode gprotocol.CS_LOGINSERVER -I " + protoDir + " " + protoDir +
                                           "/gprotocol.proto < " + body.string()).text;
    EXPECT_NE(decoded.find("account: \"ProtoBuf_LogicData\""), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("password: \"LogicKey_880417\""), std::string::npos) << decoded;
}
