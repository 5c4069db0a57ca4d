// Battles of computer players: the brains draw from the battle's generator only, so a battle and its
// recorded replay print the same lines, in the runner and in process; and the brains play, walking
// their heroes towards each other.
#include "battle/BattleManager.h"
#include "battle/HeadlessBattle.h"
#include "platform/core/Log.h"
#include "support/Command.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Run as a separate process for the recording and again for the replay, so the two share no state
// in memory.
const fs::path runner = fs::path(CLIENT_BINARY_DIR) / "bin" / "battle-runner";

// Sets the two content folders and nothing else. A replay adds just the recorded file to these, so
// the heroes, the seed and the computer players have to come from the recording.
headless::Options builtOptions() {
    headless::Options o;
    o.streamingAssets = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";
    o.moveSets = fs::path(CLIENT_SOURCE_DIR) / "content" / "heroes";
    return o;
}

struct Case {
    std::string args;
    // The number of player lines that close the output. It can be larger than the number of heroes
    // named: the Standard case names four and expects six.
    std::size_t players;
    bool wholeLaneBattle = false;  // minutes under the sanitizers: the optimized builds play it
};

#if defined(__SANITIZE_ADDRESS__)
// A constant rather than a condition around the long case, so that the case is compiled in every
// build and skipped at run time.
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif

const Case cases[] = {
    {"--mode Solo --heroes SwordMaster,Spear --seed 99 --computers all --frames 1500", 2},
    {"--mode Solo --heroes Hulk,Assassin --seed 7 --computers all --ai-level superman --frames 600", 2},
    {"--mode Solo --heroes Monk,Fencer --seed 3 --computers 0 --inputs random:4 --frames 600", 2},
    {"--mode Standard --heroes Fencer,Monk,Viking,Tachi --seed 1 --computers all --ai-level rookie --frames 400", 6},
    // A whole lane battle of ten computer heroes: its rules end it before the frame cap.
    {"--mode Moba --heroes SwordMaster,Spear,Hunter,Boxer,Monk,Hulk,Tachi,Viking,Fencer,Captain --seed 5 "
     "--computers all --frames 25000",
     10, true},
    {"--mode PVE_2 --heroes Captain,Sickle,Tachi --seed 5 --computers all --frames 3000", 3},
};

TEST(ComputerBattle, RecordedAndReplayedPrintTheSameLines) {
    TempFolder tmp("computers");
    int i = 0;
    for (const Case& c : cases) {
        if (c.wholeLaneBattle && underAddressSanitizer) continue;
        // Each case that runs gets a file of its own, so a replay cannot pick up the recording of
        // an earlier case.
        const fs::path file = tmp.path / ("battle" + std::to_string(i++) + ".rpy");
        // The error stream is dropped in both runs; the comparison is about the printed battle
        // lines.
        const CommandOutput recorded = runCommand(runner.string() + " " + c.args + " --record " + file.string() + " 2>/dev/null");
        const CommandOutput played = runCommand(runner.string() + " --replay " + file.string() + " 2>/dev/null");
        ASSERT_EQ(recorded.status, 0) << c.args;
        ASSERT_EQ(played.status, 0) << c.args;
        const std::vector<std::string> lines = linesOf(recorded.text);
        EXPECT_EQ(lines, linesOf(played.text)) << c.args;
        // Must come before the indexing below: the sizes are unsigned, and a short output would
        // wrap the subtraction round to a huge index.
        ASSERT_GT(lines.size(), c.players + 2);
        // The result line stands just before the player lines. With 10 lines and 2 players it is
        // line index 7, and the players are 8 and 9.
        const std::string& result = lines[lines.size() - 1 - c.players];
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(result.rfind("result frame ", 0), 0u) << result;
        for (std::size_t p = 0; p < c.players; ++p)
            EXPECT_EQ(lines[lines.size() - c.players + p].rfind("player " + std::to_string(p) + " ", 0), 0u);
    }
}

TEST(ComputerBattle, TwoComputerPlayersCloseInOnEachOtherAndReplayInProcess) {
    TempFolder tmp("computers");
    headless::Options o = builtOptions();
    o.heroes = {UnitName::SwordMaster, UnitName::Spear};
    o.seed = 21;
    o.frames = 700;
    o.computers = std::vector<int>{0, 1};
    o.record = tmp.path / "inner.rpy";
    // The heroes' objects, taken inside the battle's world (their handles resolve only there).
    std::vector<platform::SceneObject*> heroes;
    // The hook fills the list during Start, so the list is checked right after it. The pointers
    // are borrowed from the battle and are used here only while it is being stepped.
    o.prepare = [&heroes](BattleManager& m) {
        for (const ObjectRef& h : m.allHero) heroes.push_back(h.get());
    };
    std::vector<std::string> lines;
    platform::LogCapture quiet(true);
    headless::Battle battle(o, [&](const std::string& l) { lines.push_back(l); });
    // Start returns an error or nothing, so an empty optional means the battle is ready.
    ASSERT_EQ(battle.Start(), std::nullopt);
    ASSERT_EQ(heroes.size(), 2u);
    ASSERT_NE(heroes[0], nullptr);
    ASSERT_NE(heroes[1], nullptr);
    // Distance along x alone; a difference in y or z does not count.
    const auto gap = [&] {
        const platform::Vec3 a = heroes[0]->transform().position();
        const platform::Vec3 b = heroes[1]->transform().position();
        return std::fabs(a.x - b.x);
    };
    const float start = gap();
    // The smallest gap of the whole battle is kept, not the last one, because the heroes may move
    // apart again after they have met.
    float nearest = start;
    while (battle.StepFrame()) nearest = std::min(nearest, gap());
    // The battle is finished before its recording is opened for the replay below.
    ASSERT_TRUE(std::holds_alternative<headless::Result>(battle.Finish(0.0)));
    EXPECT_LT(nearest, 2.0f) << "from " << start;

    headless::Options replay = builtOptions();
    replay.replay = o.record;
    std::vector<std::string> replayed;
    auto result = headless::Run(replay, [&](const std::string& l) { replayed.push_back(l); });
    ASSERT_TRUE(std::holds_alternative<headless::Result>(result));
    EXPECT_EQ(lines, replayed);
}

// Rendered frames of 1 ms to 100 ms from a generator of their own.
std::function<float()> frameTimes(std::uint32_t seed) {
    // The generator is shared, so copies of the returned function carry on one sequence instead of
    // each starting it again. The pointer also lets the lambda advance the generator without being
    // mutable.
    auto gen = std::make_shared<std::mt19937>(seed);
    // The remainder is 0 to 99, so a draw of 249 gives 49, then 50 ms, returned as 0.05 seconds.
    return [gen] { return static_cast<float>(1 + (*gen)() % 100u) / 1000.0f; };
}

TEST(ComputerBattle, TheEndFallsOnTheSameLogicFrameWhateverTheFrameTimes) {
    TempFolder tmp("computers");
    platform::LogCapture quiet(true);
    headless::Options o = builtOptions();
    o.heroes = {UnitName::Hulk, UnitName::Tachi};
    o.seed = 77;
    o.frames = 8000;  // past the battle's end
    o.computers = std::vector<int>{0, 1};
    o.record = tmp.path / "times.rpy";
    // The recording already runs on uneven frames; the replays below use other times, so equal
    // output cannot come from equal frame times.
    o.frameTime = frameTimes(5);
    std::vector<std::string> recorded;
    auto result = headless::Run(o, [&](const std::string& l) { recorded.push_back(l); });
    ASSERT_TRUE(std::holds_alternative<headless::Result>(result));
    // A frame below the cap shows that the battle did not simply run out of frames, which would
    // make the comparison of endings empty.
    EXPECT_LT(std::get<headless::Result>(result).outcome.frame, 8000) << "the rules ended it";
    EXPECT_NE(std::get<headless::Result>(result).outcome.winner, headless::Winner::none);
    // Here 0 is not a seed: it leaves the frame time unset, so the second replay runs with the
    // default of the options.
    for (const std::uint32_t seed : {9u, 0u}) {
        headless::Options replay = builtOptions();
        replay.replay = o.record;
        if (seed != 0) replay.frameTime = frameTimes(seed);
        std::vector<std::string> replayed;
        auto played = headless::Run(replay, [&](const std::string& l) { replayed.push_back(l); });
        ASSERT_TRUE(std::holds_alternative<headless::Result>(played));
        EXPECT_EQ(replayed, recorded) << seed;
    }
}

// Each hero kind plays at position 0 against the next kind in the enumeration. Only position 0 is
// checked for movement, which covers every kind once over the loop.
TEST(ComputerBattle, EveryHeroKindIsPlayedAndReplayedAlike) {
    TempFolder tmp("computers");
    platform::LogCapture quiet(true);
    for (int u = 0; u < static_cast<int>(UnitName::count); ++u) {
        const auto hero = static_cast<UnitName>(u);
        // The remainder wraps the last kind round to the first, so the opponent is a valid kind
        // and differs from the hero as long as there are at least two.
        const auto other = static_cast<UnitName>((u + 1) % static_cast<int>(UnitName::count));
        headless::Options o = builtOptions();
        o.heroes = {hero, other};
        o.seed = 100 + u;
        o.frames = 600;
        o.computers = std::vector<int>{0, 1};
        // The same file name serves every round, so the replay has to run before the next round
        // records over it.
        o.record = tmp.path / "hero.rpy";
        std::vector<platform::Vec3> starts;
        std::vector<platform::SceneObject*> heroes;
        o.prepare = [&](BattleManager& m) {
            // A missing hero still adds a start position, which keeps the two lists on the same
            // indexes and leaves the null to be reported by the assertion after the battle.
            for (const ObjectRef& h : m.allHero) {
                heroes.push_back(h.get());
                starts.push_back(h ? h->transform().position() : platform::Vec3{});
            }
        };
        std::vector<std::string> lines;
        headless::Battle battle(o, [&](const std::string& l) { lines.push_back(l); });
        ASSERT_EQ(battle.Start(), std::nullopt) << toString(hero);
        while (battle.StepFrame()) {
        }
        ASSERT_TRUE(std::holds_alternative<headless::Result>(battle.Finish(0.0))) << toString(hero);
        ASSERT_EQ(heroes.size(), 2u);
        ASSERT_NE(heroes[0], nullptr) << toString(hero);
        const platform::Vec3 end = heroes[0]->transform().position();
        // Compares the first and last positions, not the path walked, so a hero that returned to
        // its start would fail.
        EXPECT_GT((end - starts[0]).length(), 0.5f) << toString(hero) << " was not moved";
        // With two players the second line from the end belongs to player 0; it must also carry
        // the name of the hero asked for.
        EXPECT_EQ(lines[lines.size() - 2].rfind("player 0 " + std::string(toString(hero)) + " ", 0), 0u);

        headless::Options replay = builtOptions();
        replay.replay = o.record;
        std::vector<std::string> replayed;
        auto result = headless::Run(replay, [&](const std::string& l) { replayed.push_back(l); });
        ASSERT_TRUE(std::holds_alternative<headless::Result>(result)) << toString(hero);
        EXPECT_EQ(lines, replayed) << toString(hero);
    }
}

} // namespace
