// What drawing costs in a battle at 1280x720: a six-hero Moba battle (the lane mode's scene) and a
// Solo duel, 300 input frames (900 rendered frames) per iteration, every hero in its skinned model.
//   "frame ms": wall time of drawing one frame and waiting for it (glFinish): the rendered frame time.
//   "renderer cpu ms": the calling thread's CPU time in the same span: what the renderer adds to a
//     frame on the game's thread (posing and baking the skinned meshes, building vertices, GL calls;
//     a software rasterizer's own threads are not counted).
// Needs a display; under Xvfb with Mesa's software renderer:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1280x720x24' build/bin/benchmarks --benchmark_filter=Render
#include "battle/HeadlessBattle.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Presentation.h"
#include "platform/window/Window.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <ctime>

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

headless::Options battle(GameMode mode, std::vector<UnitName> heroes) {
    headless::Options o;
    o.mode = mode;
    o.heroes = std::move(heroes);
    o.seed = 5;
    o.frames = 300;
    o.randomInputs = 9;
    o.streamingAssets = std::filesystem::path(CLIENT_BINARY_DIR) / "StreamingAssets";
    o.moveSets = std::filesystem::path(CLIENT_BINARY_DIR) / ".." / "content" / "heroes";
    return o;
}

void renderBattles(benchmark::State& state, headless::Options o) {
    if (!platform::window::isOpen() &&
        !platform::window::open({.title = "render benchmark", .width = 1280, .height = 720, .hidden = true})) {
        state.SkipWithError("no window: run under a display (xvfb-run)");
        return;
    }
    platform::LogCapture quiet(true);
    double wall = 0.0, cpu = 0.0;
    std::int64_t frames = 0;
    o.prepare = [&](BattleManager&) {
        platform::Engine::addPresentHook([&] {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = threadCpuSeconds();
            platform::render::drawFrame();
            glFinish();
            cpu += threadCpuSeconds() - cpuStart;
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++frames;
        });
    };
    for (auto _ : state) {
        auto result = headless::Run(o, [](const std::string&) {});
        if (std::holds_alternative<std::string>(result)) state.SkipWithError(std::get<std::string>(result).c_str());
    }
    if (frames == 0) return;
    state.counters["frame ms"] = wall * 1e3 / double(frames);
    state.counters["renderer cpu ms"] = cpu * 1e3 / double(frames);
    state.counters["frames"] = double(frames);
}

void BM_RenderMobaBattle(benchmark::State& state) {
    renderBattles(state, battle(GameMode::Moba, {UnitName::SwordMaster, UnitName::Hunter, UnitName::Captain,
                                                 UnitName::Boxer, UnitName::Assassin, UnitName::Alita}));
}
BENCHMARK(BM_RenderMobaBattle)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RenderSoloBattle(benchmark::State& state) {
    renderBattles(state, battle(GameMode::Solo, {UnitName::SwordMaster, UnitName::Spear}));
}
BENCHMARK(BM_RenderSoloBattle)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
