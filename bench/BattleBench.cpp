// Logic frames per second of headless Solo battles, stepping only (set-up and teardown untimed):
// random inputs against the default computer opponent, both positions on random inputs (no brain),
// and the computer-player battle of the runner's --bench (two computer players with full combat,
// SwordMaster and Spear, seed 99, to the end of the round). Its Parts case meters the brain, the
// hits and the buffs inside the same battle and prints each one's time per logic frame.
#include "battle/HeadlessBattle.h"
#include "battle/StepParts.h"
#include "platform/core/Log.h"
#include "platform/core/StepMeter.h"

#include <benchmark/benchmark.h>

#include <chrono>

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

headless::Options twoComputers() {
    headless::Options o = soloOptions();
    o.frames = 1200;  // the whole round: the runner's computer-player battle
    o.randomInputs.reset();
    o.computers = std::vector<int>{0, 1};
    return o;
}

// Steps one battle to its end; the stepping's wall time in seconds, and its logic frames.
bool stepBattle(benchmark::State& state, const headless::Options& o, double& seconds, std::int64_t& logicFrames) {
    headless::Battle battle(o, [](const std::string&) {});
    if (auto error = battle.Start()) {
        state.SkipWithError(error->c_str());
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    std::int64_t steps = 0;
    while (battle.StepFrame()) ++steps;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (battle.error()) {
        state.SkipWithError(battle.error()->c_str());
        return false;
    }
    logicFrames += steps;  // one fixed step per rendered frame
    return true;
}

void perLogicFrame(benchmark::State& state, const char* name, double total, std::int64_t logicFrames) {
    state.counters[name] = benchmark::Counter(logicFrames > 0 ? total / double(logicFrames) : 0.0);
}

void runBattles(benchmark::State& state, const headless::Options& o, platform::StepMeter* meter = nullptr) {
    platform::LogCapture quiet(true);
    std::int64_t logicFrames = 0;
    double stepping = 0.0;
    for (auto _ : state) {
        double seconds = 0.0;
        if (!stepBattle(state, o, seconds, logicFrames)) return;
        state.SetIterationTime(seconds);
        stepping += seconds;
    }
    state.counters["logic frames/s"] = benchmark::Counter(stepping > 0.0 ? double(logicFrames) / stepping : 0.0);
    perLogicFrame(state, "us/logic frame", stepping * 1e6, logicFrames);
    if (!meter) return;
    const auto us = [&](std::size_t part) { return double(meter->part(part).nanoseconds) / 1000.0; };
    perLogicFrame(state, "brain us", us(stepPart::brain), logicFrames);
    perLogicFrame(state, "hits us", us(stepPart::hits), logicFrames);
    perLogicFrame(state, "buffs us", us(stepPart::buffs), logicFrames);
    perLogicFrame(state, "hits", double(meter->part(stepPart::hits).calls), logicFrames);
}

void BM_HeadlessSoloBattle(benchmark::State& state) { runBattles(state, soloOptions()); }
BENCHMARK(BM_HeadlessSoloBattle)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SoloBattleNoBrain(benchmark::State& state) {
    headless::Options o = soloOptions();
    o.computers = std::vector<int>{};
    runBattles(state, o);
}
BENCHMARK(BM_SoloBattleNoBrain)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SoloBattleTwoComputers(benchmark::State& state) { runBattles(state, twoComputers()); }
BENCHMARK(BM_SoloBattleTwoComputers)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same battle with the step's parts metered (two clock reads per metered call, a few per
// logic frame, come on top of the figures).
void BM_SoloBattleTwoComputersParts(benchmark::State& state) {
    platform::StepMeter meter;
    runBattles(state, twoComputers(), &meter);
}
BENCHMARK(BM_SoloBattleTwoComputersParts)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
