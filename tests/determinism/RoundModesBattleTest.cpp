// Computer players play each duel mode to its end: the rules name a winner (or a draw) within the
// time the mode allows, the lines end with the result and one line per player, and the recorded
// replay prints the same lines.
#include "support/Command.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path runner = fs::path(CLIENT_BINARY_DIR) / "bin" / "battle-runner";

struct Case {
    const char* args;
    std::size_t players;
};

// Five rounds of at most 60 s, each with its countdown and end pause, fit in 8000 input frames
// (400 s); the first countdown of Solo_Wheel is 15 s.
const Case cases[] = {
    {"--mode Solo --heroes Boxer,Sickle --seed 12", 2},
    {"--mode Duo --heroes Monk,Fencer --seed 8", 4},
    {"--mode Solo_Wheel --heroes Hulk,Tachi,Spear --seed 21", 2},
    {"--mode Solo_Wheel_Random --seed 4", 2},
};

} // namespace

TEST(RoundModesBattle, ComputerPlayersPlayEachDuelToItsEndAndTheReplayPrintsTheSameLines) {
    TempFolder tmp("round-modes");
    int i = 0;
    for (const Case& c : cases) {
        const std::string args = std::string(c.args) + " --computers all --frames 8000";
        const fs::path file = tmp.path / ("duel" + std::to_string(i++) + ".rpy");
        const CommandOutput recorded = runCommand(runner.string() + " " + args + " --record " + file.string() + " 2>/dev/null");
        const CommandOutput played = runCommand(runner.string() + " --replay " + file.string() + " 2>/dev/null");
        ASSERT_EQ(recorded.status, 0) << args;
        ASSERT_EQ(played.status, 0) << args;
        const std::vector<std::string> lines = linesOf(recorded.text);
        EXPECT_EQ(lines, linesOf(played.text)) << args;
        ASSERT_GT(lines.size(), c.players + 2) << args;
        const std::string& result = lines[lines.size() - 1 - c.players];
        EXPECT_EQ(result.rfind("result frame ", 0), 0u) << result;
        EXPECT_EQ(result.find("winner none"), std::string::npos) << args << ": " << result;
        for (std::size_t p = 0; p < c.players; ++p)
            EXPECT_EQ(lines[lines.size() - c.players + p].rfind("player " + std::to_string(p) + " ", 0), 0u) << args;
    }
}

TEST(RoundModesBattle, AModeWithoutAnEndStopsAtTheFrameCapWithNoWinner) {
    for (const char* mode : {"Standard", "Capture", "Gem", "Boss", "Roguelike_PVP", "Level_PVP", "HardCore", "PVE_Solo_3"}) {
        const CommandOutput run =
            runCommand(runner.string() + " --mode " + mode + " --seed 2 --computers all --frames 300 2>/dev/null");
        ASSERT_EQ(run.status, 0) << mode;
        const std::vector<std::string> lines = linesOf(run.text);
        // Six players in the offline match of these modes.
        ASSERT_GT(lines.size(), 7u) << mode;
        EXPECT_EQ(lines[lines.size() - 7], "result frame 300 winner none score 0-0") << mode;
        EXPECT_EQ(lines[lines.size() - 6].rfind("player 0 ", 0), 0u) << mode;
    }
}
