// Advancing 100 hero state machines by one logic step: the cost every battle step pays for its
// heroes' animation, events and curves included.
#include "platform/anim/Animator.h"
#include "platform/anim/MoveSet.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace platform;

constexpr float step = 0.01667f;
constexpr int heroes = 100;

std::shared_ptr<const anim::AnimatorController> swordMaster() {
    const auto file = std::filesystem::path(__FILE__).parent_path().parent_path() / "content/heroes/SwordMaster.json";
    std::optional<anim::AnimatorController> ac = anim::compileMoveSetFile(file);
    return ac ? std::make_shared<const anim::AnimatorController>(std::move(*ac)) : nullptr;
}

// Every hero presses the first button now and then, so the machines walk their combos.
void press(int frame, int hero, const auto& setTrigger) {
    if ((frame + hero) % 20 == 0) setTrigger(hero % 3 == 0 ? "Trigger_b" : "Trigger_a");
}

void BM_StateMachines(benchmark::State& state) {
    const auto ac = swordMaster();
    if (!ac) return state.SkipWithError("no move set");
    std::vector<anim::StateMachine> machines;
    for (int i = 0; i < heroes; ++i) machines.emplace_back(ac);
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < heroes; ++i) {
            press(frame, i, [&](const char* t) { machines[std::size_t(i)].setTrigger(t); });
            machines[std::size_t(i)].advance(step);
        }
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * heroes);
}
BENCHMARK(BM_StateMachines);

void BM_AnimatorsOnHeroObjects(benchmark::State& state) {
    const auto ac = swordMaster();
    if (!ac) return state.SkipWithError("no move set");
    platform::World world;  // a fresh world, ended with the benchmark
    const platform::World::Scope inWorld(world);
    Scenes::createScene("Bench");
    std::vector<anim::Animator*> animators;
    for (int i = 0; i < heroes; ++i) {
        SceneObject* hero = SceneObject::create("SwordMaster");
        SceneObject* root = SceneObject::create("Root", hero->transform());
        SceneObject::create("WeaponL", root->transform());
        SceneObject* bip = SceneObject::create("Bip001", root->transform());
        SceneObject::create("Bip001 Pelvis", bip->transform());
        auto* animator = hero->addComponent<anim::Animator>();
        animator->setController(ac);
        animators.push_back(animator);
    }
    LogCapture quiet;  // no handlers here: each unhandled event is logged once, then stays quiet
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < heroes; ++i) {
            press(frame, i, [&](const char* t) { animators[std::size_t(i)]->setTrigger(t); });
            animators[std::size_t(i)]->advance(step);
        }
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * heroes);
}
BENCHMARK(BM_AnimatorsOnHeroObjects);

} // namespace
