// The engine's per-frame cost with many live components: reported as nanoseconds per component per
// frame (the "ns/component" counter).
#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public platform::Component {
public:
    float angle = 0.0f;
protected:
    void onFrame() override { angle += 1.0f; }
};

void BM_FrameWithLiveComponents(benchmark::State& state) {
    platform::World world;  // a fresh world, ended with the benchmark
    const platform::World::Scope inWorld(world);
    platform::Scenes::createScene("Bench");
    const std::int64_t count = state.range(0);
    // Ten components to an object, as a battle scene has them.
    for (std::int64_t made = 0; made < count; made += 10) {
        platform::SceneObject* o = platform::SceneObject::create("O" + std::to_string(made / 10));
        for (std::int64_t k = made; k < made + 10 && k < count; ++k) o->addComponent<Spinner>();
    }
    platform::Engine::step(0.016f);  // first-frame calls out of the way
    for (auto _ : state) platform::Engine::step(0.016f);
    state.counters["ns/component"] = benchmark::Counter(double(count) * double(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithLiveComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
