// The ball game and the wagon escort played by computer players to the mode's own end: two runs
// print the same lines, the recorded replay prints them again, and the end comes from the rules
// (the score decides the winner) well before the frame cap.
#include "battle/BattleManager.h"
#include "battle/HeadlessBattle.h"
#include "platform/core/Log.h"
#include "support/Command.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <optional>
#include <variant>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path runner = fs::path(CLIENT_BINARY_DIR) / "bin" / "battle-runner";

struct Case {
    const char* mode;
    const char* heroes;
    int seed;
};

const Case cases[] = {
    {"Ball", "SwordMaster,Spear,Boxer,Hulk,Monk,Fencer", 5},
    {"Ball", "Hunter,Captain,Assassin,Alita,Sickle,Hammer", 11},
    {"Wagon", "Tachi,Viking,Alita,Hammer,Captain,Sickle", 9},
};

constexpr int frameCap = 20000;

} // namespace

TEST(FieldModes, ComputerBattlesEndByTheRulesAndReplayTheSameLines) {
    TempFolder tmp("fieldmodes");
    for (const Case& c : cases) {
        const std::string args = std::string("--mode ") + c.mode + " --heroes " + c.heroes + " --seed " +
                                 std::to_string(c.seed) + " --computers all --frames " + std::to_string(frameCap);
        const fs::path file = tmp.path / (std::string(c.mode) + std::to_string(c.seed) + ".rpy");
        const CommandOutput first = runCommand(runner.string() + " " + args + " --record " + file.string() + " 2>/dev/null");
        const CommandOutput again = runCommand(runner.string() + " " + args + " 2>/dev/null");
        const CommandOutput played = runCommand(runner.string() + " --replay " + file.string() + " 2>/dev/null");
        ASSERT_EQ(first.status, 0) << args;
        ASSERT_EQ(played.status, 0) << args;
        const std::vector<std::string> lines = linesOf(first.text);
        EXPECT_EQ(lines, linesOf(again.text)) << args;
        EXPECT_EQ(lines, linesOf(played.text)) << args;
        ASSERT_GT(lines.size(), 8u);
        const std::string& result = lines[lines.size() - 7];  // then one line per player
        int frame = 0, left = 0, right = 0;
        char winner[8] = {};
        ASSERT_EQ(std::sscanf(result.c_str(), "result frame %d winner %7s score %d-%d", &frame, winner, &left, &right), 4)
            << result;
        EXPECT_LT(frame, frameCap) << args;
        const std::string expected = left > right ? "left" : right > left ? "right" : "draw";
        EXPECT_EQ(winner, expected) << result;
        if (std::string(c.mode) == "Wagon") {
            EXPECT_EQ(left + right, 3) << result;  // three rounds, one point each
        }
    }
}

// Grass and the goals' and springs' colours follow the local player's camp; the battle does not:
// the same battle seen from either camp, and replayed at random rendered-frame times, prints the
// same lines.
TEST(FieldModes, TheLocalCampAndTheFrameTimesChangeNothingOfTheBattle) {
    TempFolder tmp("fieldmodes");
    platform::LogCapture quiet(true);
    for (GameMode mode : {GameMode::Ball, GameMode::Wagon}) {
        std::vector<std::string> seen[2];
        for (int side = 0; side < 2; ++side) {
            headless::Options o;
            o.streamingAssets = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";
            o.moveSets = fs::path(CLIENT_SOURCE_DIR) / "content" / "heroes";
            o.mode = mode;
            o.heroes = {UnitName::Monk, UnitName::Hulk, UnitName::Spear, UnitName::Fencer, UnitName::Boxer, UnitName::Tachi};
            o.seed = 31;
            o.frames = 2500;
            o.computers = std::vector<int>{0, 1, 2, 3, 4, 5};
            if (side == 1) o.prepare = [](BattleManager& m) { m.MyHeroCamp = eCamp::rightCamp; };
            else o.record = tmp.path / "local.rpy";
            auto result = headless::Run(o, [&](const std::string& l) { seen[side].push_back(l); });
            ASSERT_TRUE(std::holds_alternative<headless::Result>(result)) << enumName(mode);
        }
        EXPECT_EQ(seen[0], seen[1]) << enumName(mode);
        headless::Options replay;
        replay.streamingAssets = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";
        replay.moveSets = fs::path(CLIENT_SOURCE_DIR) / "content" / "heroes";
        replay.replay = tmp.path / "local.rpy";
        auto gen = std::make_shared<std::mt19937>(4u);
        replay.frameTime = [gen] { return static_cast<float>(1 + (*gen)() % 100u) / 1000.0f; };
        std::vector<std::string> replayed;
        auto played = headless::Run(replay, [&](const std::string& l) { replayed.push_back(l); });
        ASSERT_TRUE(std::holds_alternative<headless::Result>(played));
        EXPECT_EQ(replayed, seen[0]) << enumName(mode);
    }
}

// The scene's objects are wired to the rules: computer players push the wagon from its start, and
// kick the ball off its spot.
TEST(FieldModes, ComputerPlayersPushTheWagonAndKickTheBall) {
    platform::LogCapture quiet(true);
    for (GameMode mode : {GameMode::Ball, GameMode::Wagon}) {
        headless::Options o;
        o.streamingAssets = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";
        o.moveSets = fs::path(CLIENT_SOURCE_DIR) / "content" / "heroes";
        o.mode = mode;
        o.heroes = {UnitName::SwordMaster, UnitName::Spear, UnitName::Boxer, UnitName::Hulk, UnitName::Monk, UnitName::Fencer};
        o.seed = 8;
        o.frames = 1500;
        o.computers = std::vector<int>{0, 1, 2, 3, 4, 5};
        platform::SceneObject* moved = nullptr;
        o.prepare = [&](BattleManager& m) {
            (void)m;  // the manager finds the ball on its first frame; the scene has both from the start
            moved = platform::SceneObject::find(mode == GameMode::Ball ? "Soccer" : "Wagon_L");
        };
        headless::Battle battle(o, [](const std::string&) {});
        ASSERT_EQ(battle.Start(), std::nullopt) << enumName(mode);
        ASSERT_NE(moved, nullptr) << enumName(mode);
        const platform::Vec3 start = moved->transform().position();
        float farthest = 0.0f;
        while (battle.StepFrame()) farthest = std::max(farthest, std::fabs(moved->transform().position().x - start.x));
        EXPECT_GT(farthest, 0.5f) << enumName(mode);
    }
}
