// The hero bundles the content build makes from the move sets, read back the way the game reads
// them, and a SwordMaster made from them stepped by hand.
#include "support/GameFixture.h"
#include "support/HeroMoveSet.h"

#include "framework/assets/AssetBundleLoader.h"
#include "framework/assets/HeroMoveSets.h"
#include "platform/anim/Animator.h"
#include "platform/anim/MoveSet.h"
#include "platform/assets/AnimationAssets.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/render/MeshRenderer.h"

#include <filesystem>
#include <functional>
#include <map>

namespace fs = std::filesystem;
using namespace platform;
using namespace platform::anim;

namespace {

constexpr float step = 0.01667f;  // the battle's logic step
const fs::path built = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";

std::shared_ptr<const AnimatorController> fromSource() { return compileHeroMoveSet("SwordMaster"); }

class HeroBundleTest : public GameTest {
protected:
    void SetUp() override { Scenes::createScene("Battle"); }
};

// The triggers of a short fight, set before the advance of their step.
using Script = std::map<int, std::function<void(const std::function<void(const char*)>& trigger,
                                                const std::function<void(const char*, bool)>& flag)>>;
const Script script = {
    {1, [](auto& trigger, auto&) { trigger("Trigger_b"); }},
    {12, [](auto& trigger, auto&) { trigger("Trigger_b"); }},
    {60, [](auto& trigger, auto&) { trigger("Trigger_dodgeF"); }},
    {90, [](auto& trigger, auto&) { trigger("Trigger_skill"); }},
    {160, [](auto&, auto& flag) { flag("Bool_run", true); }},
};
constexpr int scriptSteps = 170;

// Records the events of the moves the script plays.
class Recorder : public Component, public AnimationEventHandlers {
public:
    std::vector<std::string> fired;
    Recorder() {
        handleEvent("Event_CostEN", &Recorder::costEN);
        handleEvent("Event_CostSEN", &Recorder::costSEN);
        handleEvent("Event_Forward", &Recorder::forward);
        handleEvent("Event_Attack", &Recorder::attack);
        handleEvent("Event_Persistent", &Recorder::persistent);
        handleEvent("Event_Dodge", &Recorder::dodge);
        handleEvent("Event_SkillMove", &Recorder::skillMove);
    }
    void costEN(std::int32_t i) { fired.push_back("CostEN " + std::to_string(i)); }
    void costSEN(std::int32_t i) { fired.push_back("CostSEN " + std::to_string(i)); }
    void forward(std::int32_t i) { fired.push_back("Forward " + std::to_string(i)); }
    // At an attack, the x-range of the striking part (WeaponL for every attack this script plays).
    void attack(const std::string& s) {
        fired.push_back("Attack " + s);
        const Bounds b = transform().find("Root/WeaponL")->sceneObject().getComponent<MeshRenderer>()->worldBounds();
        reaches.emplace_back(b.center.x - b.extents.x, b.center.x + b.extents.x);
    }
    std::vector<std::pair<float, float>> reaches;
    void persistent(const std::string& s) { fired.push_back("Persistent " + s); }
    void dodge() { fired.push_back("Dodge"); }
    void skillMove(std::int32_t i) { fired.push_back("SkillMove " + std::to_string(i)); }
};

// The hero tree the hero code names, with the controller on an animator at its top. "Root" turns
// the model's forward (local z) to world x; the blade is 1 long.
Template heroTemplate(std::shared_ptr<const AnimatorController> controller) {
    Template tpl("SwordMaster");
    SceneObject* root = tpl.addChild(tpl.root().transform(), "Root");
    root->transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    for (const char* part : {"Body", "Skin", "WeaponL", "WeaponR", "HandL", "HandR", "FootL", "FootR", "melee",
                             "Bone_Pistol", "mesh_pistol"})
        tpl.addChild(root->transform(), part);
    root->transform().find("WeaponL")->sceneObject().addComponent<MeshRenderer>(
        Bounds{{0.0f, 0.0f, 0.0f}, {0.1f, 0.1f, 0.5f}});
    SceneObject* bip = tpl.addChild(root->transform(), "Bip001");
    tpl.addChild(bip->transform(), "Bip001 Pelvis");
    tpl.root().addComponent<Animator>()->setController(std::move(controller));
    tpl.root().addComponent<Recorder>();
    return tpl;
}

struct Row {
    int step;
    std::string state;
    std::vector<std::string> fired;
    friend bool operator==(const Row&, const Row&) = default;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
    out << r.step << " " << r.state << " [";
    for (const std::string& f : r.fired) out << f << ";";
    return out << "]";
}

struct Played {
    std::vector<Row> rows;  // the steps at which the state changes or an event fires
    std::vector<std::pair<float, float>> reaches;
};

Played play(std::shared_ptr<const AnimatorController> controller) {
    Template tpl = heroTemplate(std::move(controller));
    SceneObject* hero = tpl.instantiate();
    auto* animator = hero->getComponent<Animator>();
    auto* recorder = hero->getComponent<Recorder>();
    LogCapture log;  // the events this recorder does not handle are logged, not fatal
    std::vector<Row> rows;
    std::string last = animator->currentStateName();
    for (int s = 0; s <= scriptSteps; ++s) {
        if (const auto it = script.find(s); it != script.end())
            it->second([&](const char* t) { animator->setTrigger(t); },
                       [&](const char* b, bool v) { animator->setBool(b, v); });
        animator->advance(step);
        std::vector<std::string> fired = std::exchange(recorder->fired, {});
        if (!fired.empty() || animator->currentStateName() != last)
            rows.push_back({s, animator->currentStateName(), std::move(fired)});
        last = animator->currentStateName();
    }
    return {rows, recorder->reaches};
}

// Every event with its argument and every curve value, from a bare state machine.
class Trace : public AnimationTarget {
public:
    std::vector<std::string> lines;
    void onEvent(const AnimationClip& clip, const ClipEvent& e) override {
        lines.push_back(clip.name + " " + e.function + " " + std::to_string(int(e.kind)) + " " +
                        std::to_string(e.intValue) + " " + std::to_string(e.floatValue) + " " + e.stringValue);
    }
    void applyCurve(const AnimationClip& clip, std::size_t curve, float value) override {
        lines.push_back(clip.name + " curve " + std::to_string(curve) + " " + std::to_string(value));
    }
};

std::vector<std::string> trace(std::shared_ptr<const AnimatorController> controller) {
    StateMachine machine(std::move(controller));
    Trace target;
    machine.setTarget(&target);
    for (int s = 0; s <= scriptSteps; ++s) {
        if (const auto it = script.find(s); it != script.end())
            it->second([&](const char* t) { machine.setTrigger(t); },
                       [&](const char* b, bool v) { machine.setBool(b, v); });
        machine.advance(step);
        target.lines.push_back(std::to_string(s) + " " + machine.currentStateName());
    }
    return target.lines;
}

} // namespace

TEST_F(HeroBundleTest, HoldsTheCompiledControllerAndEachOfItsClips) {
    const auto source = fromSource();
    ASSERT_TRUE(source);
    const auto controller = loadHeroController(UnitName::SwordMaster);
    ASSERT_TRUE(controller);
    EXPECT_EQ(writeController(*controller), writeController(*source));

    AssetBundleLoader* loader = AssetBundleLoader::Instance();
    ASSERT_TRUE(loader->dic_hero_bundle.contains("hero/swordmaster"));
    const AssetBundlePtr bundle = loader->dic_hero_bundle.at("hero/swordmaster");
    std::vector<std::string> names = {"SwordMaster"};
    for (const AnimationClip& clip : source->clips) {
        names.push_back(clip.name);
        const auto asset = bundle->load<assets::ClipAsset>(clip.name);
        ASSERT_TRUE(asset && asset->clip()) << clip.name;
        EXPECT_EQ(writeClip(*asset->clip()), writeClip(clip)) << clip.name;
    }
    EXPECT_EQ(bundle->assetNames(), names);
    EXPECT_FALSE(bundle->load<assets::ClipAsset>("SwordMaster"));  // the controller is not a clip

    // The bundle is cached with the skin bundles and goes with them.
    EXPECT_EQ(loadHeroController(UnitName::SwordMaster), controller);
    loader->ClearHeroBundle();
    EXPECT_TRUE(loader->dic_hero_bundle.empty());
}

TEST_F(HeroBundleTest, AHeroWithoutABundleHasNoController) {
    LogCapture log;
    EXPECT_EQ(heroBundlePath(UnitName::Spear), "hero/spear");
    EXPECT_EQ(heroBundlePath(UnitName::count), "");
    EXPECT_FALSE(loadHeroController(UnitName::count));
    if (!fs::exists(built / "hero/fencer")) {
        EXPECT_FALSE(loadHeroController(UnitName::Fencer));
        EXPECT_FALSE(AssetBundleLoader::Instance()->dic_hero_bundle.contains("hero/fencer"));
    }
}

TEST_F(HeroBundleTest, SwordMasterFromTheBundlePassesTheExpectedStatesAndEvents) {
    const auto controller = loadHeroController(UnitName::SwordMaster);
    ASSERT_TRUE(controller);
    // Clip time after the advance of step s is (s - entry step + 1) steps, so an event at t fires
    // at the first step whose time reaches t; an exit time is checked before the step's advance.
    const std::vector<Row> expected = {
        // b, then bb once b has passed 0.6 of its 0.5 s (18 steps), then idle at the end of bb
        {1, "b", {"CostEN 15"}},
        {3, "b", {"Forward 200"}},
        {12, "b", {"Attack N0P120H2S80"}},
        {15, "b", {"Forward 0"}},
        {19, "bb", {"CostEN 20"}},
        {21, "bb", {"Forward 250"}},
        {33, "bb", {"Persistent bb:N0P140H2S80"}},
        {39, "bb", {"Persistent ", "Forward 0"}},
        {55, "idle", {}},
        // a dodge from idle, 0.35 s
        {60, "dodgeF", {"Dodge"}},
        {81, "idle", {}},
        // the skill from idle, back to idle at its end
        {90, "skill", {"CostSEN 1"}},
        {95, "skill", {"SkillMove 1"}},
        {101, "skill", {"Forward 300"}},
        {107, "skill", {"Persistent s:N0P80H1S50"}},
        {131, "skill", {"Persistent ", "Attack N0P200H4S100T2"}},
        {137, "skill", {"SkillMove 0", "Forward 0"}},
        {150, "idle", {}},
        {160, "run", {}},
    };
    const Played seen = play(controller);
    EXPECT_EQ(seen.rows, expected);
    const Played source = play(fromSource());  // the compiled source plays the same
    EXPECT_EQ(source.rows, seen.rows);
    EXPECT_EQ(source.reaches, seen.reaches);

    // The first attack (b's, step 12) reaches what the bundle's clip "b" gives WeaponL: the handler
    // sees the pose of the step before (clip time 11 steps), the blade's centre and its half length
    // (0.5 at rest) times its stretch either side.
    ASSERT_EQ(seen.reaches.size(), 2u);
    const auto clip = AssetBundleLoader::Instance()->dic_hero_bundle.at("hero/swordmaster")->load<assets::ClipAsset>("b");
    ASSERT_TRUE(clip && clip->clip());
    const auto sample = [&](CurveProperty p) {
        for (const Curve& c : clip->clip()->curves)
            if (c.path == "Root/WeaponL" && c.property == p) return c.sample(11.0f * step);
        ADD_FAILURE() << "clip b has no such curve of Root/WeaponL";
        return 0.0f;
    };
    const float centre = sample(CurveProperty::PositionZ);
    const float half = 0.5f * sample(CurveProperty::ScaleZ);
    EXPECT_GT(centre + half, 1.0f);
    EXPECT_NEAR(seen.reaches[0].first, centre - half, 1e-5f);
    EXPECT_NEAR(seen.reaches[0].second, centre + half, 1e-5f);
}

TEST_F(HeroBundleTest, EveryEventAndCurveMatchesTheCompiledSource) {
    const auto controller = loadHeroController(UnitName::SwordMaster);
    ASSERT_TRUE(controller);
    LogCapture log;
    EXPECT_EQ(trace(controller), trace(fromSource()));
}
