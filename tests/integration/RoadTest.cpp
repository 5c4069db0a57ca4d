// The whole road headless with the real processes on free ports: a battle relay and a lobby server
// joined by their channel secret, the web host, and the client's road from the login scene through
// the lobby, a Solo battle against the lobby's computer opponent (the local hero steered by a
// scripted input file), the result screen, the lobby again with the profile and tasks the battle
// changed, to the logout. The battle's checksum lines equal those of the replay the client
// recorded, played back by the battle runner. The relay makes an input frame every 5 ms and the
// client steps as fast as it runs, so the battle's game time passes faster than real time.
#include "battle/HeadlessBattle.h"
#include "battle/ReplayFile.h"
#include "framework/core/GameWorld.h"
#include "lobby/TaskManager.h"
#include "platform/core/Files.h"
#include "support/Command.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

// Two runs' checksum lines agree: every frame both printed has the same checksum, and they share all
// but the first and the last few (a client hooks its printing once the battle is there, which can
// be after its first input frame, and stops at the end at a frame of its own).
testing::AssertionResult sameChecksums(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const auto byFrame = [](const std::vector<std::string>& lines) {
        std::map<int, std::string> out;
        for (const std::string& l : lines) out[std::atoi(l.c_str() + 6)] = l;
        return out;
    };
    const std::map<int, std::string> fa = byFrame(a), fb = byFrame(b);
    std::size_t common = 0;
    for (const auto& [frame, line] : fa) {
        const auto other = fb.find(frame);
        if (other == fb.end()) continue;
        if (other->second != line) return testing::AssertionFailure() << line << " / " << other->second;
        ++common;
    }
    if (common + 3 < std::max(fa.size(), fb.size()))
        return testing::AssertionFailure() << "only " << common << " frames in common of " << fa.size() << " and " << fb.size();
    return testing::AssertionSuccess();
}

std::vector<std::string> roadLines(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& line : linesOf(text))
        if (line.starts_with("road: ") || line.starts_with("scene ")) out.push_back(line);
    return out;
}

// The client's road against the servers on these ports, its data in `data`, the local hero steered
// by the input file `inputs`, as a command line that writes its output to `out` and its log beside it
// (a log line written between two output lines must not cut one).
std::string roadCommand(const fs::path& data, std::uint16_t webPort, std::uint16_t lobbyPort, const fs::path& inputs,
                        const fs::path& out) {
    // No desktop secret service in tests: the credential store keeps its encrypted file.
    return "env -u DBUS_SESSION_BUS_ADDRESS " + std::string(CLIENT_BINARY_DIR) +
           "/bin/client --headless --fixed-step --road --data-dir '" + data.string() + "' --web-host http://127.0.0.1:" +
           std::to_string(webPort) + " --lobby-port " + std::to_string(lobbyPort) + " --inputs '" + inputs.string() +
           "' >'" + out.string() + "' 2>'" + out.string() + ".log'";
}

// A player's script: walk right, strike, walk left, strike, let go of the stick, over and over.
fs::path writeScript(const fs::path& file) {
    std::ofstream out(file);
    for (int k = 0; k < 8000; ++k) {
        const int c = k % 120;
        out << (c < 40 ? 1 + 100 * 90 : c < 60 ? 2 : c < 100 ? 1 + 100 * 270 : c < 119 ? 2 : 36100) << "\n";
    }
    return file;
}

// A task date on which the day's hero is `hero` (the lobby server's fixed `tasks.date`), so that a
// battle with it moves that task; 0 when none of the year's first days has it.
int taskDateOfHero(UnitName hero) {
    GameWorld game;
    const GameWorld::Scope in(game);
    TaskManager& tasks = *TaskManager::Instance();
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 28; ++day) {
            const int date = 20270000 + month * 100 + day;
            tasks.SetDateInitTask(date, 0, 0, 0, 0);
            if (tasks.playHero == hero) return date;
        }
    return 0;
}

// The rows of a "road: tasks: ..." line.
std::vector<std::string> taskRows(const std::string& line) {
    std::vector<std::string> rows;
    std::string rest = line.substr(line.find(": ", 6) + 2);
    for (std::size_t at; (at = rest.find("; ")) != std::string::npos; rest.erase(0, at + 2)) rows.push_back(rest.substr(0, at));
    rows.push_back(rest);
    return rows;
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
    LocalServers(const fs::path& folder, int computerWaitMs, int taskDate)
        : secret(writeSecret(folder / "channel-secret")), db((folder / "lobby.db").string()),
          relay("battle-relay", {"--channel-secret-file", secret.string(), "--frame-ms", "5"}, "battle relay on "),
          lobby("lobby-server", {"--db", db, "--set", "relay.port=" + std::to_string(relay.port), "--set",
                                 "relay.secret-file=" + secret.string(), "--set",
                                 "match.computer-wait-ms=" + std::to_string(computerWaitMs), "--set",
                                 "tasks.date=" + std::to_string(taskDate)}),
          web("web-host", {"--db", db}, "web host on") {}
    fs::path secret;
    std::string db;
    ServerProcess relay, lobby, web;
};

} // namespace

TEST(RoadTest, LoginLobbySoloBattleResultLobbyLogoutAndTheReplayPlaysTheSameBattle) {
    if (underSanitizer) GTEST_SKIP() << "a whole online battle through three processes: the optimized build's test";
    TempFolder folder("road");
    // A new account plays the first hero; the day's tasks include a battle with it.
    const int taskDate = taskDateOfHero(UnitName::SwordMaster);
    ASSERT_NE(taskDate, 0);
    const LocalServers servers(folder.path, 300, taskDate);
    ASSERT_NE(servers.relay.port, 0);
    ASSERT_NE(servers.lobby.port, 0);
    ASSERT_NE(servers.web.port, 0);

    const fs::path data = folder.path / "client";
    const fs::path script = writeScript(folder.path / "inputs.txt");
    CommandOutput run =
        runCommand(roadCommand(data, servers.web.port, servers.lobby.port, script, folder.path / "client.out"));
    run.text = readAll(folder.path / "client.out");
    ASSERT_EQ(run.status, 0) << run.text;

    // The steps in their order.
    const std::vector<std::string> steps = roadLines(run.text);
    const std::vector<std::string> order{"scene LoginScene", "road: new local account", "scene LobbyScene",
                                         "road: lobby", "road: profile: ", "road: tasks: ", "road: Solo chosen",
                                         "road: start pressed", "road: match found", "scene LoadingScene",
                                         "road: battle BattleScene_Solo", "road: battle over", "road: result screen",
                                         "road: game over values", "scene LobbyScene", "road: back in the lobby",
                                         "road: profile: ", "road: tasks: ", "road: logout", "scene LoginScene",
                                         "road: login scene"};
    auto at = steps.begin();
    for (const std::string& step : order) {
        at = std::find_if(at, steps.end(), [&](const std::string& l) { return l.starts_with(step); });
        ASSERT_NE(at, steps.end()) << "missing in order: " << step << "\n" << run.text;
    }
    EXPECT_EQ(run.text.find("road: stopped"), std::string::npos) << run.text;
    // The relay's roster (the player and the lobby's computer opponent) comes while loading.
    EXPECT_NE(run.text.find("\nroad: roster of 2 players, the local hero SwordMaster on scripted inputs\n"),
              std::string::npos)
        << run.text;

    // Back in the lobby the profile counts the battle, and the day's task of playing the hero is done.
    std::vector<std::string> profiles, tasks;
    for (const std::string& l : steps) {
        if (l.starts_with("road: profile: ")) profiles.push_back(l);
        if (l.starts_with("road: tasks: ")) tasks.push_back(l);
    }
    ASSERT_EQ(profiles.size(), 2u) << run.text;
    ASSERT_EQ(tasks.size(), 2u) << run.text;
    EXPECT_TRUE(profiles[0].starts_with("road: profile: battles 0 ")) << profiles[0];
    EXPECT_TRUE(profiles[1].starts_with("road: profile: battles 1 ")) << profiles[1];
    const std::vector<std::string> before = taskRows(tasks[0]), after = taskRows(tasks[1]);
    ASSERT_EQ(before.size(), 4u) << tasks[0];
    ASSERT_EQ(after.size(), 4u) << tasks[1];
    EXPECT_TRUE(before[1].ends_with(" 0/1")) << before[1];
    EXPECT_FALSE(after[1].ends_with(" 0/1")) << after[1];
    EXPECT_EQ(after[1].substr(0, after[1].rfind(' ')), before[1].substr(0, before[1].rfind(' ')));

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
    // The replay ends where the recording stops; every frame both printed has the same checksum.
    EXPECT_TRUE(sameChecksums(played, checksumLines(replay.text))) << replay.text;
}

TEST(RoadTest, TwoClientsOnTheRoadAreMatchedAgainstEachOtherAndPlayTheSameBattle) {
    if (underSanitizer) GTEST_SKIP() << "two whole battles side by side: the optimized build's test";
    TempFolder folder("road-pair");
    // A long computer wait: the two searches meet first.
    const LocalServers servers(folder.path, 60000, 20270101);
    ASSERT_NE(servers.relay.port, 0);
    ASSERT_NE(servers.lobby.port, 0);
    ASSERT_NE(servers.web.port, 0);

    const fs::path outA = folder.path / "a.out", outB = folder.path / "b.out";
    const fs::path script = writeScript(folder.path / "inputs.txt");
    const CommandOutput both =
        runCommand(roadCommand(folder.path / "a", servers.web.port, servers.lobby.port, script, outA) + " & " +
                   roadCommand(folder.path / "b", servers.web.port, servers.lobby.port, script, outB) + "; wait");
    ASSERT_EQ(both.status, 0);
    const std::string a = readAll(outA), b = readAll(outB);
    for (const std::string* out : {&a, &b}) {
        EXPECT_NE(out->find("\nroad: roster of 2 players, the local hero SwordMaster on scripted inputs\n"), std::string::npos)
            << *out;
        EXPECT_NE(out->find("\nroad: login scene\n"), std::string::npos) << *out;
        EXPECT_EQ(out->find("road: stopped"), std::string::npos) << *out;
    }
    const std::vector<std::string> linesA = checksumLines(a), linesB = checksumLines(b);
    ASSERT_GE(linesA.size(), 5u) << a;
    EXPECT_TRUE(sameChecksums(linesA, linesB));
    // The same end on both (the winner and score; each client notices the end at its own frame).
    const auto overLine = [](const std::string& out) {
        for (const std::string& line : roadLines(out))
            if (line.starts_with("road: battle over")) return line.substr(line.rfind(": ") + 2);
        return std::string();
    };
    EXPECT_FALSE(overLine(a).empty()) << a;
    EXPECT_EQ(overLine(a), overLine(b));
}
