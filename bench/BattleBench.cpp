// Logic frames per second of a headless Solo battle of two heroes, 1,000 input frames (3,000 logic
// frames) per iteration, set-up included: with random inputs and the default computer opponent, with
// both positions taking random inputs (no brain), and with both positions computer players. The
// difference of the last two per logic frame is what the brains cost.
#include "battle/HeadlessBattle.h"
#include "platform/core/Log.h"

#include <benchmark/benchmark.h>

namespace {

headless::Options soloOptions() {
    headless::Options o;
    o.mode = GameMode::Solo;
    o.heroes = {UnitName::SwordMaster, UnitName::Spear};
    o.seed = 99;
    o.frames = 1000;  // below the round's end, so every iteration steps the same frames
    o.randomInputs = 7;
    o.streamingAssets = std::filesystem::path(CLIENT_BINARY_DIR) / "StreamingAssets";
    o.moveSets = std::filesystem::path(CLIENT_BINARY_DIR) / ".." / "content" / "heroes";  // build trees sit in the source tree
    return o;
}

void runBattles(benchmark::State& state, const headless::Options& o) {
    platform::LogCapture quiet(true);
    std::int64_t logicFrames = 0;
    for (auto _ : state) {
        auto result = headless::Run(o, [](const std::string&) {});
        if (auto* r = std::get_if<headless::Result>(&result)) logicFrames += r->logicFrames;
        else state.SkipWithError(std::get<std::string>(result).c_str());
    }
    state.counters["logic frames/s"] = benchmark::Counter(double(logicFrames), benchmark::Counter::kIsRate);
    state.counters["time/logic frame"] =
        benchmark::Counter(double(logicFrames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HeadlessSoloBattle(benchmark::State& state) { runBattles(state, soloOptions()); }
BENCHMARK(BM_HeadlessSoloBattle)->Unit(benchmark::kMillisecond);

void BM_SoloBattleNoBrain(benchmark::State& state) {
    headless::Options o = soloOptions();
    o.computers = std::vector<int>{};
    runBattles(state, o);
}
BENCHMARK(BM_SoloBattleNoBrain)->Unit(benchmark::kMillisecond);

void BM_SoloBattleTwoComputers(benchmark::State& state) {
    headless::Options o = soloOptions();
    o.computers = std::vector<int>{0, 1};
    runBattles(state, o);
}
BENCHMARK(BM_SoloBattleTwoComputers)->Unit(benchmark::kMillisecond);

} // namespace
