// The same offline battle gives the same checksum lines: twice in one process, in two processes,
// and when its recorded replay is played back.
#include "battle/HeadlessBattle.h"
#include "platform/core/Log.h"
#include "support/Command.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gets the same battle's printed lines by two routes, the headless library called in this process
// and the battle-runner binary started through a shell, and compares them as text. A row of the
// battle table feeds both: runInProcess turns it into options and argsOf into arguments, so the
// two have to describe the same battle. expectChecksumLines checks the shape of a run's output,
// because two empty lists would also compare equal. The last tests cover the exit status for
// refused input and a battle driven by a file of input codes.
const fs::path runner = fs::path(CLIENT_BINARY_DIR) / "bin" / "battle-runner";

// The line-up is held twice: `heroes` as text for the command line and failure messages,
// `heroList` for the in-process options. Both must name the same heroes in the same order, or the
// comparison between processes fails.
struct Battle {
    GameMode mode;
    const char* heroes;
    std::vector<UnitName> heroList;
    int seed;
    std::uint32_t inputs;
};

const Battle battles[] = {
    {GameMode::Solo, "SwordMaster,Spear", {UnitName::SwordMaster, UnitName::Spear}, 99, 7},
    {GameMode::Solo, "Hulk,SwordMaster", {UnitName::Hulk, UnitName::SwordMaster}, 4321, 12345},
    // The player's line-up picks go in as the first input codes; the computer's are drawn.
    {GameMode::Solo_Wheel, "Monk,Fencer,Hulk", {UnitName::Monk, UnitName::Fencer, UnitName::Hulk}, 11, 5},
};

// An upper bound, as a battle may end earlier. Both routes use it, and expectChecksumLines checks
// the final frame against it.
constexpr int inputFrames = 3000;

// Options that read the built bundles and the source tree's move sets.
headless::Options builtOptions() {
    headless::Options o;
    o.streamingAssets = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";
    o.moveSets = fs::path(CLIENT_SOURCE_DIR) / "content" / "heroes";
    return o;
}

// Runs `o` in this process without the debug log; its output lines go to `lines`.
std::variant<headless::Result, std::string> runQuietly(const headless::Options& o, std::vector<std::string>& lines) {
    // A named object, so the capture lasts until Run has returned; a temporary would end on this
    // line.
    platform::LogCapture quiet(true);
    return headless::Run(o, [&](const std::string& l) { lines.push_back(l); });
}

std::vector<std::string> runInProcess(const Battle& b, const fs::path& record = {}, bool withInterface = false) {
    headless::Options o = builtOptions();
    o.withInterface = withInterface;
    o.mode = b.mode;
    o.heroes = b.heroList;
    o.seed = b.seed;
    o.frames = inputFrames;
    o.randomInputs = b.inputs;
    o.record = record;
    std::vector<std::string> lines;
    auto result = runQuietly(o, lines);
    // ADD_FAILURE marks the test failed but does not stop it, so the caller still gets the lines
    // printed up to the error.
    if (auto* error = std::get_if<std::string>(&result)) ADD_FAILURE() << *error;
    return lines;
}

struct Output {
    int status = -1;
    std::vector<std::string> lines;
};

// Runs the runner binary with `args`; its standard output, line by line, and its exit status.
Output runBinary(const std::string& args) {
    // Standard error is dropped, so only standard output is compared.
    const CommandOutput run = runCommand(runner.string() + " " + args + " 2>/dev/null");
    Output out;
    out.status = run.status;
    std::size_t start = 0;
    // Text after the last newline is not kept: "a\nb\nc" gives "a" and "b". An empty line between
    // two newlines stays as an empty string.
    for (std::size_t end; (end = run.text.find('\n', start)) != std::string::npos; start = end + 1)
        out.lines.push_back(run.text.substr(start, end - start));
    return out;
}

// Must set what runInProcess sets. For the first battle the text ends in "--seed 99 --frames 3000
// --inputs random:7".
std::string argsOf(const Battle& b) {
    return "--mode " + std::string(enumName(b.mode)) + " --heroes " + b.heroes + " --seed " + std::to_string(b.seed) + " --frames " +
           std::to_string(inputFrames) + " --inputs random:" + std::to_string(b.inputs);
}

// A failed ASSERT in here leaves only this helper; the calling test goes on to its own
// comparisons.
void expectChecksumLines(const std::vector<std::string>& lines) {
    // One line per checksum frame 1, 31, ... up to the end (the round's at most), the final line,
    // the result and the two players.
    ASSERT_GE(lines.size(), 5u);
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
    EXPECT_EQ(lines.front().rfind("frame 1 checksum ", 0), 0u);
    // Fourth from the end: the final line, the result and two player lines. This holds only for
    // battles that print two players.
    const std::string& last = lines[lines.size() - 4];
    ASSERT_EQ(last.rfind("final frame ", 0), 0u) << last;
    // "final frame " has 12 characters; stoi then stops at the first character after the number.
    const int end = std::stoi(last.substr(12));
    EXPECT_LE(end, inputFrames);
    // With end = 3000, 2999 / 30 + 1 gives 100 checksum lines, and 1 + 3 more make 104. With end =
    // 1 the sum is 5, the minimum asked for above.
    EXPECT_EQ(lines.size(), static_cast<std::size_t>((end - 1) / 30 + 1 + 1 + 3));
    EXPECT_EQ(lines[lines.size() - 3].rfind("result frame " + std::to_string(end) + " winner ", 0), 0u);
    EXPECT_EQ(lines[lines.size() - 2].rfind("player 0 ", 0), 0u);
    EXPECT_EQ(lines.back().rfind("player 1 ", 0), 0u);
}

TEST(Determinism, SameBattleTwiceInOneProcess) {
    for (const Battle& b : battles) {
        const auto first = runInProcess(b);
        // Anything the first battle left behind in the process that changed the second would show
        // up here.
        const auto second = runInProcess(b);
        expectChecksumLines(first);
        EXPECT_EQ(first, second) << b.heroes;
    }
}

TEST(Determinism, SameBattleInTwoProcessesAndInProcess) {
    for (const Battle& b : battles) {
        const Output one = runBinary(argsOf(b));
        const Output two = runBinary(argsOf(b));
        ASSERT_EQ(one.status, 0) << b.heroes;
        ASSERT_EQ(two.status, 0);
        expectChecksumLines(one.lines);
        EXPECT_EQ(one.lines, two.lines) << b.heroes;
        // Also ties argsOf to runInProcess: a field set differently in one of them can show up as
        // a difference here.
        EXPECT_EQ(one.lines, runInProcess(b)) << b.heroes;
    }
}

TEST(Determinism, ABattleWithItsInterfacePrintsTheSameLinesAsHeadless) {
    for (const Battle& b : battles) {
        const auto headless = runInProcess(b);
        const auto shown = runInProcess(b, {}, true);
        expectChecksumLines(shown);
        EXPECT_EQ(shown, headless) << b.heroes;
    }
}

TEST(Determinism, RecordedReplayPlaysTheSameLines) {
    TempFolder tmp("determinism");
    for (const Battle& b : battles) {
        const fs::path file = tmp.path / (std::to_string(b.seed) + ".rpy");
        const Output recorded = runBinary(argsOf(b) + " --record " + file.string());
        ASSERT_EQ(recorded.status, 0);
        // No mode, heroes or seed is passed, so these have to come from the recording.
        const Output played = runBinary("--replay " + file.string());
        ASSERT_EQ(played.status, 0);
        EXPECT_EQ(recorded.lines, played.lines) << b.heroes;
        // In process as well, from a recording made in process.
        const fs::path inner = tmp.path / "inner.rpy";
        // Each pass writes inner.rpy again, so the recording has to be made before the replay
        // below reads it.
        const auto lines = runInProcess(b, inner);
        headless::Options o = builtOptions();
        o.replay = inner;
        std::vector<std::string> replayed;
        auto result = runQuietly(o, replayed);
        ASSERT_TRUE(std::holds_alternative<headless::Result>(result));
        EXPECT_EQ(lines, replayed);
    }
}

TEST(Determinism, RunnerRefusesBadInputWithAMessage) {
    TempFolder tmp("determinism");
    const fs::path damaged = tmp.path / "damaged.rpy";
    {
        std::ofstream f(damaged, std::ios::binary);
        // The escape stops before the "h", which is no hex digit, so each 8 is one byte, equal to
        // the letter count of "headless". Nothing follows the third.
        f << "\x08headless\x08headless\x08";  // ends inside the mode
    }
    const fs::path badCodes = tmp.path / "codes.txt";
    {
        // The block closes the stream, so the codes are written out before the runner opens the
        // file.
        std::ofstream f(badCodes);
        f << "0\n2\n70000\n";
    }
    struct Case { std::string args; int status; };
    // Here 2 goes with refused option values or combinations, 1 with unusable files or a missing
    // frame count. The damaged replay gives 1 alone but 2 with --computers, so the combination is
    // refused first.
    const Case cases[] = {
        {"--replay " + damaged.string(), 1},
        {"--replay " + (tmp.path / "missing.rpy").string(), 1},
        {"--frames 3 --inputs " + badCodes.string(), 1},
        {"--frames 10 --inputs " + (tmp.path / "none.txt").string(), 1},
        {"--heroes Nobody --frames 10", 2},
        {"--mode NoSuchMode --frames 10", 2},
        {"--frames -4", 2},
        {"--inputs random:1", 1},  // no frame count
        {"--computers 2 --frames 10", 2},  // two heroes: positions 0 and 1
        {"--computers 0,0 --frames 10", 2},
        {"--computers 0, --frames 10", 2},
        {"--computers left --frames 10", 2},
        {"--computers -1 --frames 10", 2},
        {"--ai-level genius --frames 10", 2},
        {"--computers all --replay " + damaged.string(), 2},
        {"--computers 2 --relay 127.0.0.1:9 --frames 10", 2},  // online too: no position 2 in a duel
    };
    for (const Case& c : cases) {
        const std::string command = runner.string() + " " + c.args + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // system() returns a wait status, and WEXITSTATUS means something only after a normal
        // exit. A crash gives -1, or 128 plus the signal number if the shell reports it; neither
        // matches a row.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << c.args;
    }
}

TEST(Determinism, InputFileDrivesTheBattle) {
    TempFolder tmp("determinism");
    const fs::path codes = tmp.path / "codes.txt";
    {
        std::ofstream f(codes);
        // Every third code is 2. The others come from k * 7 % 360: k = 1 gives 801, k = 2 gives
        // 1501, and none exceeds 36001.
        for (int k = 0; k < 90; ++k) f << (k % 3 == 0 ? 2 : 1 + 100 * (1 + k * 7 % 360)) << "\n";
    }
    // No --frames is given, so the 90 codes set the length, which the last check reads back as
    // final frame 90.
    const Output a = runBinary("--heroes SwordMaster,Spear --inputs " + codes.string());
    const Output b = runBinary("--heroes SwordMaster,Spear --inputs " + codes.string());
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(a.lines, b.lines);
    ASSERT_FALSE(a.lines.empty());
    ASSERT_GE(a.lines.size(), 4u);
    EXPECT_EQ(a.lines[a.lines.size() - 4].rfind("final frame 90 checksum ", 0), 0u);
}

} // namespace
