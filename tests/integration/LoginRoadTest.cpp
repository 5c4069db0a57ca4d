// The client's start road headless, against a web host and a lobby server started here: version
// check, bundles, login with a local account made on the first run, the profile chain, the lobby;
// the second run logs in with the same account. A closed service stops the road before the login box.
// In a window the login box shows its four login methods.
#include "platform/render/UnderXvfb.h"
#include "platform/ui/Texture.h"
#include "support/Command.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> linesStarting(const std::string& text, const std::vector<std::string>& prefixes) {
    std::vector<std::string> out;
    for (const std::string& line : linesOf(text))
        if (std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return line.starts_with(p); }))
            out.push_back(line);
    return out;
}

class LoginRoadTest : public ::testing::Test {
protected:
    CommandOutput runClient(std::uint16_t webPort, std::uint16_t lobbyPort) {
        // No desktop secret service in tests: the credential store keeps its encrypted file.
        return runCommand("env -u DBUS_SESSION_BUS_ADDRESS " + std::string(CLIENT_BINARY_DIR) +
                          "/bin/client --headless --exit-in-lobby --frames 3600 --data-dir '" + (folder.path / "client").string() +
                          "' --web-host http://127.0.0.1:" + std::to_string(webPort) +
                          " --lobby-port " + std::to_string(lobbyPort) + " 2>&1");
    }
    TempFolder folder{"login-road"};
};

} // namespace

TEST_F(LoginRoadTest, TheClientLogsInWithALocalAccountAndReachesTheLobbyWithItsProfile) {
    const std::string db = (folder.path / "lobby.db").string();
    ServerProcess lobby("lobby-server", {"--db", db});
    ServerProcess web("web-host", {"--db", db}, "web host on");
    ASSERT_NE(lobby.port, 0);
    ASSERT_NE(web.port, 0);

    const CommandOutput first = runClient(web.port, lobby.port);
    ASSERT_EQ(first.status, 0) << first.text;
    const std::vector<std::string> prefixes{"startup: ", "road: ", "login: ", "profile chain: ", "scene "};
    const std::vector<std::string> steps = linesStarting(first.text, prefixes);
    const std::vector<std::string> expectedStart{
        "scene LoginScene",
        "startup: server status",
        "startup: version check local 1.0.0 server 1.0.0 result 0",
        "startup: bundles 13/13 loaded",
        "road: new local account",
        "login: request for a phone account",
    };
    ASSERT_GE(steps.size(), expectedStart.size()) << first.text;
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + std::ptrdiff_t(expectedStart.size())), expectedStart)
        << first.text;
    // A new account has no name yet; then the lobby, and the chain in its order.
    const auto accepted = std::find_if(steps.begin(), steps.end(), [](const std::string& l) { return l.ends_with("has no name yet"); });
    ASSERT_NE(accepted, steps.end()) << first.text;
    const std::vector<std::string> chain{"scene LobbyScene", "road: lobby", "profile chain: friend list asked",
                                         "profile chain: friend list", "profile chain: task list",
                                         "profile chain: item ownership", "profile chain: adventure state",
                                         "profile chain: mail asked"};
    auto at = accepted;
    for (const std::string& line : chain) {
        at = std::find(at, steps.end(), line);
        ASSERT_NE(at, steps.end()) << "missing in order: " << line << "\n" << first.text;
    }
    EXPECT_TRUE(steps.back().starts_with("road: profile filled for player 1000")) << first.text;
    // The password is never in the output.
    EXPECT_EQ(first.text.find("LoginPwd"), std::string::npos);

    const CommandOutput second = runClient(web.port, lobby.port);
    ASSERT_EQ(second.status, 0) << second.text;
    const std::vector<std::string> again = linesStarting(second.text, {"road: "});
    ASSERT_FALSE(again.empty()) << second.text;
    EXPECT_EQ(again.front(), "road: local account") << second.text;
    EXPECT_EQ(again.back(), steps.back()) << second.text;  // the same player
}

TEST_F(LoginRoadTest, AClosedServiceStopsBeforeTheLoginBox) {
    const std::filesystem::path texts = folder.path / "texts";
    std::filesystem::create_directories(texts);
    std::ofstream(texts / "server_status.txt") << "正常\n";  // a line feed more: not open
    const std::string db = (folder.path / "lobby.db").string();
    ServerProcess lobby("lobby-server", {"--db", db});
    ServerProcess web("web-host", {"--db", db, "--texts", texts.string()}, "web host on");
    ASSERT_NE(web.port, 0);
    const CommandOutput run = runClient(web.port, lobby.port);
    ASSERT_EQ(run.status, 0) << run.text;
    const std::vector<std::string> steps = linesStarting(run.text, {"startup: ", "road: "});
    EXPECT_EQ(steps, (std::vector<std::string>{"startup: server status", "startup: server status refused",
                                                "road: stopped before the login box"}))
        << run.text;
}

TEST_F(LoginRoadTest, InAWindowTheLoginBoxOffersTheFourMethods) {
    RUN_UNDER_XVFB();
    const std::string db = (folder.path / "lobby.db").string();
    ServerProcess lobby("lobby-server", {"--db", db});
    ServerProcess web("web-host", {"--db", db}, "web host on");
    ASSERT_NE(web.port, 0);
    const std::filesystem::path shot = folder.path / "login.png";
    const CommandOutput run = runCommand("env -u DBUS_SESSION_BUS_ADDRESS " + std::string(CLIENT_BINARY_DIR) +
                                         "/bin/client --window --screenshot '" + shot.string() +
                                         "' --frames 240 --data-dir '" + (folder.path / "client").string() +
                                         "' --web-host http://127.0.0.1:" + std::to_string(web.port) +
                                         " --lobby-port " + std::to_string(lobby.port) + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.text;
    const auto image = platform::Texture2D::loadPng(shot);
    ASSERT_TRUE(image);
    // The pixel at (x, y) from the top left, as RGB.
    const auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(image->height - 1 - y) * static_cast<std::size_t>(image->width) +
                               static_cast<std::size_t>(x)) * 4;
        return std::array<int, 3>{image->rgba[i], image->rgba[i + 1], image->rgba[i + 2]};
    };
    const auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(got[c] - want[c]) > 24) return false;
        return true;
    };
    // 1280 x 720 shows the 1920 x 1080 canvas at two thirds: the box's centre is the screen's,
    // phone and e-mail buttons blue above, QQ and WeChat green below, left and right of the centre.
    for (const auto& [x, y] : {std::pair{420, 415}, std::pair{860, 415}})
        EXPECT_TRUE(near(at(x, y), {0, 128, 230})) << x << "," << y;
    for (const auto& [x, y] : {std::pair{420, 508}, std::pair{860, 508}})
        EXPECT_TRUE(near(at(x, y), {51, 153, 77})) << x << "," << y;
    EXPECT_TRUE(near(at(640, 590), {38, 46, 71}));  // the box itself below its buttons
    EXPECT_TRUE(near(at(100, 300), {20, 31, 56}));  // the background
}
