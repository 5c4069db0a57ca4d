// The web host and the lobby server as processes on one account file: a password set on the web
// host through a verification code is the password the lobby server then accepts.
#include "SignedPost.h"

#include "framework/core/Ciphers.h"
#include "support/LobbyClient.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <sstream>

using namespace lobbytest;

namespace {

// Each request carries the time in milliseconds since the epoch and a sign, both made by SealPost
// from the shared key, the tag and the plain text. The account is made by a first login on the
// lobby, so the web host finds it in the same file. The code is then requested, read back and
// spent on the new password, and two further logins show which password counts. A request without
// an answer yields "no reply", which fails the comparison.
std::string post(httplib::Client& web, const std::string& path, const std::string& tag, const std::string& plain) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    const SealedPost sealed = SealPost(EncryptDecrypt::EncryptDecryptTool::key(), tag, plain, now);
    const httplib::Result result =
        web.Post(path.c_str(), {{"timestamps", sealed.timestamp}, {"sign", sealed.sign}}, sealed.body, "application/json");
    return result ? result->body : "no reply";
}

eProtocal loginReply(std::uint16_t port, const std::string& account, const std::string& password) {
    RawClient client(port);
    client.login(account, password);
    // Waits up to five seconds; on silence the value-initialised eProtocal comes back instead of a
    // reply type.
    const auto reply = client.next(5000ms);
    return reply ? reply->_protocallType : eProtocal{};
}

} // namespace

TEST_F(LobbyServerProcess, APasswordSetOnTheWebHostLogsInOnTheLobby) {
    const std::string account = "13800000001";
    LobbyProcess lobby(db);
    ServerProcess webHost("web-host", {"--db", db.string(), "--code-file", (folder.path / "codes").string()},
                          "web host on");
    ASSERT_NE(lobby.port, 0);
    ASSERT_NE(webHost.port, 0);
    ASSERT_EQ(loginReply(lobby.port, account, "first-pass"), eProtocal::loginSuccessfulNoName);  // made here

    httplib::Client web("127.0.0.1", webHost.port);
    ASSERT_EQ(post(web, "/verification-code/", "verification-code", account), "验证码已发送。");
    // Opened after the web host has answered, since the code is written while that request is
    // handled. The file holds account, then code, separated by white space.
    std::ifstream codes(folder.path / "codes");
    std::string who, code;
    ASSERT_TRUE(codes >> who >> code);
    ASSERT_EQ(who, account);
    const std::string change = nlohmann::json{{"account", account}, {"pwd", "second-pass"}, {"code", code}}.dump();
    ASSERT_EQ(post(web, "/update-password/", "update-password", change), "success");

    EXPECT_EQ(loginReply(lobby.port, account, "first-pass"), eProtocal::loginFailed);
    EXPECT_EQ(loginReply(lobby.port, account, "second-pass"), eProtocal::loginSuccessfulNoName);
}
