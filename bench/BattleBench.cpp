// Logic frames per second of a headless Solo battle: two heroes, random inputs, 1,000 input frames
// (3,000 logic frames) per iteration, set-up included.
#include "battle/HeadlessBattle.h"
#include "platform/core/Log.h"

#include <benchmark/benchmark.h>

namespace {

void BM_HeadlessSoloBattle(benchmark::State& state) {
    headless::Options o;
    o.mode = GameMode::Solo;
    o.heroes = {UnitName::SwordMaster, UnitName::Spear};
    o.seed = 99;
    o.frames = 1000;
    o.randomInputs = 7;
    o.streamingAssets = std::filesystem::path(CLIENT_BINARY_DIR) / "StreamingAssets";
    o.moveSets = std::filesystem::path(CLIENT_BINARY_DIR) / ".." / "content" / "heroes";  // build trees sit in the source tree
    platform::LogCapture quiet(true);
    std::int64_t logicFrames = 0;
    for (auto _ : state) {
        auto result = headless::Run(o, [](const std::string&) {});
        if (auto* r = std::get_if<headless::Result>(&result)) logicFrames += r->logicFrames;
        else state.SkipWithError(std::get<std::string>(result).c_str());
    }
    state.counters["logic frames/s"] = benchmark::Counter(double(logicFrames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessSoloBattle)->Unit(benchmark::kMillisecond);

} // namespace
