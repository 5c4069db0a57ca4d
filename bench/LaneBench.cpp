// Logic frames per second of a whole lane battle of ten computer heroes, from its start to its end
// (a fallen base or the 20 minutes of running time), set-up included: soldier waves, towers,
// neutral monsters and the two bosses all play.
#include "battle/HeadlessBattle.h"
#include "platform/core/Log.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LaneBattleToItsEnd(benchmark::State& state) {
    headless::Options o;
    o.mode = GameMode::Moba;
    o.heroes = {UnitName::SwordMaster, UnitName::Spear,  UnitName::Hunter, UnitName::Boxer,  UnitName::Monk,
                UnitName::Hulk,        UnitName::Tachi,  UnitName::Viking, UnitName::Fencer, UnitName::Captain};
    o.seed = 5;
    o.frames = 25000;  // past the 1,200 s limit (24,000 input frames): the battle's own end stops it
    o.computers = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    o.streamingAssets = std::filesystem::path(CLIENT_BINARY_DIR) / "StreamingAssets";
    o.moveSets = std::filesystem::path(CLIENT_BINARY_DIR) / ".." / "content" / "heroes";
    platform::LogCapture quiet(true);
    std::int64_t logicFrames = 0;
    for (auto _ : state) {
        auto result = headless::Run(o, [](const std::string&) {});
        if (auto* r = std::get_if<headless::Result>(&result)) logicFrames += r->logicFrames;
        else state.SkipWithError(std::get<std::string>(result).c_str());
    }
    state.counters["logic frames/s"] = benchmark::Counter(double(logicFrames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LaneBattleToItsEnd)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
