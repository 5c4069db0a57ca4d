// Computer players play PvE and adventure stages to their end within the stage's time, and the
// recorded replay prints the same lines.
#include "battle/HeadlessBattle.h"
#include "platform/core/Log.h"
#include "support/Command.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path runner = fs::path(CLIENT_BINARY_DIR) / "bin" / "battle-runner";

struct StageCase {
    const char* args;
    std::size_t players;
    int lastFrame;  // the stage's time runs out by this input frame at the latest
};

// Ten rounds of 45 s (the boss round 55 s) at 20 input frames a second, and the 5 s countdown;
// twenty rounds for the endless stage; 5 s and 120 s for an adventure stage.
const StageCase stages[] = {
    {"--mode PVE_1 --heroes SwordMaster,Spear,Boxer --seed 7", 3, 20 * (5 + 9 * 46 + 56)},
    {"--mode PVE_4 --heroes Hulk,Monk,Fencer --seed 11", 3, 20 * (5 + 9 * 46 + 56)},
    {"--mode PVE_Solo_Limit --heroes Hunter --seed 3", 1, 20 * (5 + 19 * 46 + 56)},
    {"--mode Adventure --heroes Boxer,Assassin,Alita --seed 2", 3, 20 * 125 + 1},
};

// The address sanitizer's build: whole stages take minutes there; the optimized builds play them.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif

TEST(StageBattle, ComputerPlayersReachTheStagesEndAndTheReplayPrintsTheSameLines) {
    if (underAddressSanitizer) GTEST_SKIP() << "whole stages: the optimized build's test";
    TempFolder tmp("stages");
    int i = 0;
    for (const StageCase& c : stages) {
        const std::string args = std::string(c.args) + " --computers all --frames 30000";
        const fs::path file = tmp.path / ("stage" + std::to_string(i++) + ".rpy");
        const CommandOutput recorded = runCommand(runner.string() + " " + args + " --record " + file.string() + " 2>/dev/null");
        const CommandOutput played = runCommand(runner.string() + " --replay " + file.string() + " 2>/dev/null");
        ASSERT_EQ(recorded.status, 0) << args;
        ASSERT_EQ(played.status, 0) << args;
        const std::vector<std::string> lines = linesOf(recorded.text);
        EXPECT_EQ(lines, linesOf(played.text)) << args;
        ASSERT_GT(lines.size(), c.players + 2);
        const std::string& result = lines[lines.size() - 1 - c.players];
        ASSERT_EQ(result.rfind("result frame ", 0), 0u) << result;
        const int end = std::stoi(result.substr(13));
        EXPECT_LE(end, c.lastFrame) << args;
        // A stage ends with a winner: the boss beaten or the team lost, never a draw.
        EXPECT_TRUE(result.find(" winner left score 1-0") != std::string::npos ||
                    result.find(" winner right score 0-1") != std::string::npos)
            << result;
        for (std::size_t p = 0; p < c.players; ++p)
            EXPECT_EQ(lines[lines.size() - c.players + p].rfind("player " + std::to_string(p) + " ", 0), 0u);
    }
}

// Two PvE stages stepped side by side in one process, each in its own world: the shops' tables and
// draws of one never reach the other, and both end as the same stage run alone.
TEST(StageBattle, TwoStagesSideBySideStepAlike) {
    if (underAddressSanitizer) GTEST_SKIP() << "two whole stages: the optimized build's test";
    const platform::LogCapture quiet(true);
    headless::Options o;
    o.streamingAssets = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";
    o.moveSets = fs::path(CLIENT_SOURCE_DIR) / "content" / "heroes";
    o.mode = GameMode::PVE_1;
    o.heroes = {UnitName::SwordMaster, UnitName::Spear, UnitName::Boxer};
    o.seed = 7;
    o.frames = 30000;
    o.computers = std::vector<int>{0, 1, 2};
    const auto ignore = [](const std::string&) {};
    headless::Battle a(o, ignore), b(o, ignore);
    ASSERT_EQ(a.Start(), std::nullopt);
    ASSERT_EQ(b.Start(), std::nullopt);
    for (int rendered = 0;; ++rendered) {
        const bool steppedA = a.StepFrame();
        ASSERT_EQ(steppedA, b.StepFrame()) << "rendered frame " << rendered;
        if (!steppedA) break;
        ASSERT_EQ(a.Checksum(), b.Checksum()) << "rendered frame " << rendered;
    }
    ASSERT_TRUE(a.outcome().has_value()) << "the stage ended";
    EXPECT_EQ(a.outcome(), b.outcome());
    const auto alone = headless::Run(o, ignore);
    ASSERT_TRUE(std::holds_alternative<headless::Result>(alone));
    EXPECT_EQ(std::get<headless::Result>(alone).outcome, *a.outcome());
    EXPECT_EQ(std::get<headless::Result>(alone).finalChecksum, a.Checksum());
}

} // namespace
