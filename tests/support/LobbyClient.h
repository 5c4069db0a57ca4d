#pragma once
// A lobby server process for tests and a bare client of it: frames out, frames in, bounded waits.
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/Frame.h"
#include "platform/net/Socket.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lobbytest {

using namespace std::chrono_literals;

// The server binary, started on a free port and ended (by its own pid) with the test.
struct LobbyProcess : ServerProcess {
    explicit LobbyProcess(const std::filesystem::path& db, std::vector<std::string> more = {})
        : ServerProcess("lobby-server", withDb(db, std::move(more))) {}
    static std::vector<std::string> withDb(const std::filesystem::path& db, std::vector<std::string> more) {
        more.insert(more.begin(), {"--db", db.string()});
        return more;
    }
};

// The body of a login request (10008) for `account`.
inline ByteStreamBuff loginBody(const std::string& account, const std::string& password) {
    ByteStreamBuff body;
    body.Write_Int(0);
    body.Write_UTF8String("1.0.0");
    body.Write_UTF8String("1");
    body.Write_Int(1);
    body.Write_UTF8String(account);
    body.Write_UTF8String(password);
    return body;
}

// A bare client: frames out, frames in, bounded waits.
class RawClient {
public:
    explicit RawClient(std::uint16_t port) {
        std::string error;
        connected = socket.connect(platform::net::Endpoint::loopback(port), 1000ms, error) ==
                    platform::net::TcpSocket::ConnectStatus::connected;
    }
    void send(const Bytes& bytes) {
        std::string error;
        socket.sendAll(bytes, error);
    }
    void login(const std::string& account, const std::string& password) {
        send(DataToBytes(eProtocal::loginRequest, loginBody(account, password).ToArray()));
    }
    // The next frame, or nothing within `wait`; `closed` tells whether the server closed.
    std::optional<sSocketData> next(std::chrono::milliseconds wait = 2000ms) {
        sSocketData f;
        const auto end = std::chrono::steady_clock::now() + wait;
        while (!store.GetData(f)) {
            if (std::chrono::steady_clock::now() > end || closed) return std::nullopt;
            const platform::net::ReceiveResult r = socket.receive(chunk, 10ms);
            if (r.status == platform::net::ReceiveResult::Status::data) store.AddBuffer(std::span(chunk.data(), r.count));
            if (r.status == platform::net::ReceiveResult::Status::closed || r.status == platform::net::ReceiveResult::Status::error) closed = true;
        }
        return f;
    }
    bool connected = false, closed = false;

private:
    platform::net::TcpSocket socket;
    DataBuffer store{2048};
    std::array<std::uint8_t, 4096> chunk{};
};

class LobbyServerProcess : public ::testing::Test {
protected:
    TempFolder folder{"lobby-test"};
    std::filesystem::path db = folder.path / "lobby.db";
};

// The first `count` int32 fields of a reply body, which must hold nothing more.
inline std::vector<std::int32_t> ints(const Bytes& data, int count) {
    ByteStreamBuff body(data);
    std::vector<std::int32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(body.Read_Int());
    EXPECT_EQ(body.Remaining(), 0u);
    return values;
}

} // namespace lobbytest
