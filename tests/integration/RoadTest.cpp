// The whole road headless with the real processes on free ports: a battle relay and a lobby server
// joined by their channel secret, the web host, and the client's road from the login scene through
// the lobby, a Solo battle against the lobby's computer opponent (the local hero on autoplay), the
// result screen, the lobby again, to the logout. The battle's checksum lines equal those of the
// replay the client recorded, played back by the battle runner. The relay makes an input frame every
// 5 ms and the client steps as fast as it runs, so the battle's game time passes faster than real time.
#include "battle/HeadlessBattle.h"
#include "battle/ReplayFile.h"
#include "platform/core/Files.h"
#include "support/Command.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A whole online battle through three processes takes minutes under the sanitizers: the road is the
// optimized build's test (its parts run under the sanitizers in their own tests).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool underSanitizer = true;
#else
constexpr bool underSanitizer = false;
#endif

// The output's "frame <n> checksum <c>" lines, in order.
std::vector<std::string> checksumLines(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& line : linesOf(text))
        if (line.starts_with("frame ") && line.find(" checksum ") != std::string::npos) out.push_back(line);
    return out;
}

std::vector<std::string> roadLines(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& line : linesOf(text))
        if (line.starts_with("road: ") || line.starts_with("scene ")) out.push_back(line);
    return out;
}

// The client's road against the servers on these ports, its data in `data`, as a command line that
// writes everything to `out`.
std::string roadCommand(const fs::path& data, std::uint16_t webPort, std::uint16_t lobbyPort, const fs::path& out) {
    // No desktop secret service in tests: the credential store keeps its encrypted file.
    return "env -u DBUS_SESSION_BUS_ADDRESS " + std::string(CLIENT_BINARY_DIR) +
           "/bin/client --headless --fixed-step --road --data-dir '" + data.string() + "' --web-host http://127.0.0.1:" +
           std::to_string(webPort) + " --lobby-port " + std::to_string(lobbyPort) + " >'" + out.string() + "' 2>&1";
}

std::string readAll(const fs::path& path) { return platform::files::readText(path).value_or(""); }

fs::path writeSecret(const fs::path& file) {
    std::ofstream(file) << "road-test-channel-secret-0123456789\n";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    return file;
}

// The road's three servers on free ports in `folder`: the relay and the lobby joined by their channel
// secret, the web host on the lobby's database. Computer players fill a search after `computerWaitMs`.
struct LocalServers {
    LocalServers(const fs::path& folder, int computerWaitMs)
        : secret(writeSecret(folder / "channel-secret")), db((folder / "lobby.db").string()),
          relay("battle-relay", {"--channel-secret-file", secret.string(), "--frame-ms", "5"}, "battle relay on "),
          lobby("lobby-server", {"--db", db, "--set", "relay.port=" + std::to_string(relay.port), "--set",
                                 "relay.secret-file=" + secret.string(), "--set",
                                 "match.computer-wait-ms=" + std::to_string(computerWaitMs)}),
          web("web-host", {"--db", db}, "web host on") {}
    fs::path secret;
    std::string db;
    ServerProcess relay, lobby, web;
};

} // namespace

TEST(RoadTest, LoginLobbySoloBattleResultLobbyLogoutAndTheReplayPlaysTheSameBattle) {
    if (underSanitizer) GTEST_SKIP() << "a whole online battle through three processes: the optimized build's test";
    TempFolder folder("road");
    const LocalServers servers(folder.path, 300);
    ASSERT_NE(servers.relay.port, 0);
    ASSERT_NE(servers.lobby.port, 0);
    ASSERT_NE(servers.web.port, 0);

    const fs::path data = folder.path / "client";
    CommandOutput run = runCommand(roadCommand(data, servers.web.port, servers.lobby.port, folder.path / "client.out"));
    run.text = readAll(folder.path / "client.out");
    ASSERT_EQ(run.status, 0) << run.text;

    // The steps in their order.
    const std::vector<std::string> steps = roadLines(run.text);
    const std::vector<std::string> order{"scene LoginScene", "road: new local account", "scene LobbyScene",
                                         "road: lobby", "road: Solo chosen", "road: start pressed",
                                         "road: match found", "scene LoadingScene",
                                         "road: battle BattleScene_Solo", "road: battle over", "road: result screen",
                                         "road: game over values", "scene LobbyScene", "road: back in the lobby",
                                         "road: logout", "scene LoginScene", "road: login scene"};
    auto at = steps.begin();
    for (const std::string& step : order) {
        at = std::find_if(at, steps.end(), [&](const std::string& l) { return l.starts_with(step); });
        ASSERT_NE(at, steps.end()) << "missing in order: " << step << "\n" << run.text;
    }
    EXPECT_EQ(run.text.find("road: stopped"), std::string::npos) << run.text;
    // The relay's roster (the player and the lobby's computer opponent) comes while loading.
    EXPECT_NE(run.text.find("\nroad: roster of 2 players, the local hero on autoplay\n"), std::string::npos) << run.text;

    // The game-over values the lobby computed for a new account's first battle, as the result
    // screen shows them; the local player is the left camp.
    const auto over = std::find_if(steps.begin(), steps.end(), [](const std::string& l) { return l.starts_with("road: battle over"); });
    const auto values = std::find_if(steps.begin(), steps.end(), [](const std::string& l) { return l.starts_with("road: game over values"); });
    ASSERT_NE(over, steps.end());
    ASSERT_NE(values, steps.end());
    struct Expected {
        const char* winner;
        const char* values;
    };
    static constexpr Expected byOutcome[] = {
        {"winner left", "road: game over values: rank 20 (+20) coin 100 (+100) level Lv.1"},
        {"winner right", "road: game over values: rank 0 (+0) coin 30 (+30) level Lv.1"},
        {"winner draw", "road: game over values: rank 0 (+0) coin 60 (+60) level Lv.1"},
    };
    const auto expected = std::find_if(std::begin(byOutcome), std::end(byOutcome),
                                       [&](const Expected& e) { return over->find(e.winner) != std::string::npos; });
    ASSERT_NE(expected, std::end(byOutcome)) << *over;
    EXPECT_TRUE(values->starts_with(expected->values)) << *over << "\n" << *values;

    // The recorded replay plays the same checksum lines.
    const std::vector<std::string> played = checksumLines(run.text);
    ASSERT_GE(played.size(), 5u) << run.text;
    std::vector<fs::path> replays;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.path().extension() == ".rpy") replays.push_back(entry.path());
    ASSERT_EQ(replays.size(), 1u) << run.text;
    // The runner plays only replays of its own version texts: the copy it gets carries them.
    const std::optional<std::string> bytes = platform::files::readText(replays.front());
    ASSERT_TRUE(bytes);
    auto file = replayfile::read(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    ASSERT_TRUE(std::holds_alternative<ReplayFile>(file)) << std::get<std::string>(file);
    ReplayFile& recorded = std::get<ReplayFile>(file);
    recorded.appVer = headless::appVersion;
    recorded.resVer = headless::resVersion;
    const fs::path copy = folder.path / "road.rpy";
    std::ofstream(copy, std::ios::binary) << replayfile::write(recorded);
    const CommandOutput replay = runCommand(std::string(CLIENT_BINARY_DIR) + "/bin/battle-runner --replay '" +
                                            copy.string() + "' 2>&1");
    ASSERT_EQ(replay.status, 0) << replay.text;
    const std::vector<std::string> again = checksumLines(replay.text);
    ASSERT_GE(again.size(), played.size() - 1) << replay.text;
    // The replay ends where the recording stops; every line the battle printed before is the same.
    const std::size_t common = std::min(played.size(), again.size());
    EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + std::ptrdiff_t(common)),
              std::vector<std::string>(again.begin(), again.begin() + std::ptrdiff_t(common)));
}

TEST(RoadTest, TwoClientsOnTheRoadAreMatchedAgainstEachOtherAndPlayTheSameBattle) {
    if (underSanitizer) GTEST_SKIP() << "two whole battles side by side: the optimized build's test";
    TempFolder folder("road-pair");
    // A long computer wait: the two searches meet first.
    const LocalServers servers(folder.path, 60000);
    ASSERT_NE(servers.relay.port, 0);
    ASSERT_NE(servers.lobby.port, 0);
    ASSERT_NE(servers.web.port, 0);

    const fs::path outA = folder.path / "a.out", outB = folder.path / "b.out";
    const CommandOutput both = runCommand(roadCommand(folder.path / "a", servers.web.port, servers.lobby.port, outA) + " & " +
                                          roadCommand(folder.path / "b", servers.web.port, servers.lobby.port, outB) + "; wait");
    ASSERT_EQ(both.status, 0);
    const std::string a = readAll(outA), b = readAll(outB);
    for (const std::string* out : {&a, &b}) {
        EXPECT_NE(out->find("\nroad: roster of 2 players, the local hero on autoplay\n"), std::string::npos) << *out;
        EXPECT_NE(out->find("\nroad: login scene\n"), std::string::npos) << *out;
        EXPECT_EQ(out->find("road: stopped"), std::string::npos) << *out;
    }
    const std::vector<std::string> linesA = checksumLines(a), linesB = checksumLines(b);
    ASSERT_GE(linesA.size(), 5u) << a;
    EXPECT_EQ(linesA, linesB);
    // The same end on both.
    const auto overLine = [](const std::string& out) {
        for (const std::string& line : roadLines(out))
            if (line.starts_with("road: battle over")) return line;
        return std::string();
    };
    EXPECT_FALSE(overLine(a).empty()) << a;
    EXPECT_EQ(overLine(a), overLine(b));
}
