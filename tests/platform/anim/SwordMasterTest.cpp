/*
 * Compiles the SwordMaster move set once and checks it twice over: the controller's states,
 * transitions and stored form are read directly, then an Animator plays it on a small hand-built
 * hero. For the playing tests, heroTemplate() puts the Animator and an Events component on the top
 * object, the test advances the Animator in fixed steps, and Events notes what fired and how far
 * the striking part reached. The tests share the one const controller, and the expected step
 * numbers hold just for this step length with inputs given before the advance.
 */
#include "support/WorldFixture.h"
#include "support/HeroMoveSet.h"

#include "platform/anim/Animator.h"
#include "platform/anim/MoveSet.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/render/MeshRenderer.h"

#include <map>
#include <regex>

using namespace platform;
using namespace platform::anim;

namespace {

constexpr float step = 0.01667f;  // the battle's logic step

// Order counts: the first test compares state i of the controller with entry i, and the attack
// list it gathers comes out in this order too.
const std::vector<std::string> heroStates = {
    "Hulk_ab", "Hulk_aab", "Hulk_ultimate", "idle", "die", "flyF", "flyB", "flyFastF", "flyFastB", "flyFOver",
    "flyBOver", "hitF1", "hitF2", "hitB1", "hitB2", "stun", "riseF", "riseB", "run", "pistol_run", "pistol_idle",
    "pistol_shot", "a", "aa", "aaa", "aaaa", "aaaaa", "ab", "aab", "aaab", "b", "bb", "bbb", "dodgeF", "dodgeB",
    "block", "blockB", "skill", "ultimate", "chargeB", "jumpUp", "jumpDown", "jumpOver", "jumpa", "grabMiss",
    "fall", "fallOver"};

// Indexed by the number in an attack event's argument, so 0 is WeaponL, 6 is Body and 7 is melee.
// heroTemplate() makes an object under Root for each name, which is what lets attack() find the
// part.
const std::vector<std::string> attackParts = {"WeaponL", "WeaponR", "HandL", "HandR", "FootL", "FootR", "Body", "melee"};

std::shared_ptr<const AnimatorController> swordMaster() {
    static const std::shared_ptr<const AnimatorController> ac = compileHeroMoveSet("SwordMaster");
    return ac;
}

// Records the events it handles, and at an attack the x-range of the striking part.
class Events : public Component, public AnimationEventHandlers {
public:
    std::vector<std::string> fired;
    std::vector<std::pair<float, float>> reaches;

    // Binds event names used by the clips to members. A handler's parameter has to suit what its
    // event carries: an integer, a text or nothing.
    Events() {
        handleEvent("Event_CostEN", &Events::costEN);
        handleEvent("Event_Forward", &Events::forward);
        handleEvent("Event_Attack", &Events::attack);
        handleEvent("Event_Persistent", &Events::persistent);
        handleEvent("Event_FallBack", &Events::fallBack);
        handleEvent("Event_IdleOrDie", &Events::idleOrDie);
        handleEvent("Event_AttackDirection", &Events::attackDirection);
    }
    void costEN(std::int32_t i) { fired.push_back("CostEN " + std::to_string(i)); }
    void forward(std::int32_t i) { fired.push_back("Forward " + std::to_string(i)); }
    void persistent(const std::string& s) { fired.push_back("Persistent " + s); }
    void fallBack(std::int32_t i) { fired.push_back("FallBack " + std::to_string(i)); }
    void idleOrDie() { fired.push_back("IdleOrDie"); }
    void attackDirection() { fired.push_back("AttackDirection"); }
    void attack(const std::string& s) {
        fired.push_back("Attack " + s);
        // The part is the number after N: an index into the attack parts.
        const int part = std::stoi(s.substr(1));
        // For "N0P100H1S50" the text after N is "0P100H1S50"; stoi reads the 0 and stops at P,
        // which gives WeaponL. Text without a leading number throws from stoi, and an index beyond
        // the list throws from at().
        const Transform* t = transform().find("Root/" + attackParts.at(std::size_t(part)));
        const Bounds b = t->sceneObject().getComponent<MeshRenderer>()->worldBounds();
        reaches.emplace_back(b.center.x - b.extents.x, b.center.x + b.extents.x);
    }
};

// The hero tree the hero code relies on. "Root" turns the model's forward (local z) to world x;
// the facing mirrors its z scale.
Template heroTemplate() {
    Template tpl("SwordMaster");
    Transform& top = tpl.root().transform();
    SceneObject* root = tpl.addChild(top, "Root");
    root->transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    tpl.addChild(root->transform(), "Body")
        ->addComponent<MeshRenderer>(Bounds{{0.0f, 1.0f, 0.0f}, {0.3f, 1.0f, 0.4f}});
    tpl.addChild(root->transform(), "Skin");
    for (const std::string& part : attackParts) {
        if (part == "Body") continue;
        // The half length 0.5 lies on local z, which Root's turn lays along world x; the reach
        // checks further down build on it.
        tpl.addChild(root->transform(), part)->addComponent<MeshRenderer>(Bounds{{0.0f, 0.0f, 0.0f}, {0.1f, 0.1f, 0.5f}});
    }
    tpl.addChild(root->transform(), "Bone_Pistol");
    SceneObject* bip = tpl.addChild(root->transform(), "Bip001");
    tpl.addChild(bip->transform(), "Bip001 Pelvis");
    tpl.addChild(root->transform(), "mesh_pistol");
    tpl.root().addComponent<Animator>()->setController(swordMaster());
    tpl.root().addComponent<Events>();
    return tpl;
}

// The clip's curve of "Root/WeaponL" on `p`; a missing one fails the test.
const Curve& curveOf(const AnimationClip& clip, CurveProperty p) {
    // Static because a reference is returned: ADD_FAILURE does not end the test, so the caller
    // goes on and samples this one-key curve.
    static const Curve none{"", p, {{0.0f, 0.0f}}};
    for (const Curve& c : clip.curves)
        if (c.path == "Root/WeaponL" && c.property == p) return c;
    ADD_FAILURE() << "clip " << clip.name << " has no such curve of Root/WeaponL";
    return none;
}

} // namespace

TEST(SwordMasterMoveSet, HasEveryHeroStateInOrderAndItsAttackStates) {
    const std::shared_ptr<const AnimatorController> ac = swordMaster();
    ASSERT_TRUE(ac);
    ASSERT_EQ(ac->states.size(), heroStates.size());
    std::vector<std::string> attacks;
    for (std::size_t i = 0; i < heroStates.size(); ++i) {
        EXPECT_EQ(ac->states[i].name, heroStates[i]);
        EXPECT_EQ(ac->clips[ac->states[i].clip].name, heroStates[i]);
        const std::string& n = ac->clips[i].name;
        // The pattern accepts names made solely of a and b, such as aab. Hulk_ab fails on its
        // other characters, and the three attacks with ordinary names are listed by hand.
        if (std::regex_match(n, std::regex("^[a-b]+$")) || n == "ultimate" || n == "skill" || n == "jumpa") {
            attacks.push_back(n);
        }
    }
    EXPECT_EQ(attacks, (std::vector<std::string>{"a", "aa", "aaa", "aaaa", "aaaaa", "ab", "aab", "aaab", "b", "bb",
                                                 "bbb", "skill", "ultimate", "jumpa"}));
    EXPECT_EQ(ac->states[ac->defaultState].name, "idle");
    // Every state can be left, and every state but the default can be reached.
    for (std::size_t i = 0; i < ac->states.size(); ++i) {
        bool in = false, out = false;
        // A transition from a state to itself is no way in. The anyState test comes before the
        // cast of from to an unsigned index, so anyState is not mistaken for a state number.
        for (const Transition& t : ac->transitions) {
            in |= t.to == i && (t.from == anyState || std::size_t(t.from) != i);
            out |= t.from == anyState || std::size_t(t.from) == i;
        }
        EXPECT_TRUE(out) << ac->states[i].name;
        // grabMiss belongs to the grabbing hero's own move set.
        if (ac->states[i].name != "idle" && ac->states[i].name != "grabMiss") {
            EXPECT_TRUE(in) << ac->states[i].name;
        }
    }
    // The stored form gives back the same controller.
    const std::optional<AnimatorController> back = readController(writeController(*ac));
    ASSERT_TRUE(back);
    EXPECT_EQ(writeController(*back), writeController(*ac));
}

using SwordMasterHero = WorldTest;

TEST_F(SwordMasterHero, ScriptedTriggersPassTheExpectedStatesAndEvents) {
    ASSERT_TRUE(swordMaster());
    Template tpl = heroTemplate();
    Scenes::createScene("Battle");
    SceneObject* hero = tpl.instantiate();
    hero->transform().setPosition({2.0f, 0.0f, 0.0f});
    auto* animator = hero->getComponent<Animator>();
    auto* events = hero->getComponent<Events>();

    // Inputs before the advance of a step.
    const std::map<int, std::function<void()>> inputs = {
        {1, [&] { animator->setTrigger("Trigger_a"); }},
        {10, [&] { animator->setTrigger("Trigger_a"); }},
        {30, [&] { animator->setTrigger("Trigger_b"); }},
        {70, [&] { animator->setBool("Bool_run", true); }},
        {75, [&] { animator->setInteger("Int_hit", 2); animator->setTrigger("Trigger_hitF"); }},
    };
    // Holds the state after the step's advance and the events fired during it. The maps are
    // compared whole, so a step without a row asserts that no event fired and the state stayed the
    // same.
    struct Row {
        int step;
        const char* state;
        std::vector<std::string> fired;
    };
    // A trigger waits until a transition takes it: the press at step 10 starts aa at 16, while the
    // one at 30 starts aab at 31. Bool_run stays true through the hit at 75, so after hitF2 the
    // hero is idle at 99 and running again at 100.
    const std::vector<Row> expected = {
        {1, "a", {"CostEN 10", "AttackDirection"}},
        {3, "a", {"Forward 250"}},
        {9, "a", {"Attack N0P100H1S50"}},
        {12, "a", {"Forward 0"}},
        {16, "aa", {"CostEN 10"}},
        {18, "aa", {"Forward 250"}},
        {24, "aa", {"Attack N0P110H1S50"}},
        {27, "aa", {"Forward 0"}},
        {31, "aab", {"CostEN 20"}},
        {36, "aab", {"Forward 200"}},
        {45, "aab", {"Persistent aab:N0P150H4S100T1"}},
        {51, "aab", {"Persistent ", "Forward 0"}},
        {67, "idle", {}},
        {70, "run", {}},
        {75, "hitF2", {"FallBack 1"}},
        {95, "hitF2", {"FallBack 0"}},
        {98, "hitF2", {"IdleOrDie"}},
        {99, "idle", {}},
        {100, "run", {}},
    };
    LogCapture log;  // events this recorder does not handle are logged, not fatal
    std::map<int, std::pair<std::string, std::vector<std::string>>> seen;
    std::string lastState = animator->currentStateName();
    // Goes one step beyond the last row, to show that nothing follows the change to run.
    for (int s = 0; s <= 101; ++s) {
        if (inputs.contains(s)) inputs.at(s)();
        animator->advance(step);
        // Takes the events and leaves the list empty, so the next step reports just its own.
        std::vector<std::string> fired = std::exchange(events->fired, {});
        if (!fired.empty() || animator->currentStateName() != lastState) {
            seen[s] = {animator->currentStateName(), fired};
        }
        lastState = animator->currentStateName();
    }
    std::map<int, std::pair<std::string, std::vector<std::string>>> want;
    for (const Row& r : expected) want[r.step] = {r.state, r.fired};
    EXPECT_EQ(seen, want);

    // The first attack reaches what the curves of "Root/WeaponL" give: the blade's centre 0.7 ahead
    // of the hero and its length (0.5 either side at rest) stretched 1.8 times, so it spans from its
    // rest near end 0.2 behind the hero to 1.6 ahead. Handlers see the pose of the step before, which
    // the clip holds around the hit.
    ASSERT_EQ(events->reaches.size(), 2u);
    // reaches[0] comes from a at step 9 and reaches[1] from aa at step 24; aab fires
    // Event_Persistent, which records no reach. State a begins at step 1 and hits 8 steps later,
    // hence the samples at 8 * step, about 0.133 s.
    const AnimationClip& a = animator->clips()[*swordMaster()->findClip("a")];
    const float centre = curveOf(a, CurveProperty::PositionZ).sample(8.0f * step);
    const float stretch = curveOf(a, CurveProperty::ScaleZ).sample(8.0f * step);
    EXPECT_FLOAT_EQ(centre, 0.7f);
    EXPECT_FLOAT_EQ(stretch, 1.8f);
    // With the hero at x = 2 the ends are 2 + 0.7 - 0.9 = 1.8 and 2 + 0.7 + 0.9 = 3.6.
    EXPECT_NEAR(events->reaches[0].first, 2.0f + centre - 0.5f * stretch, 1e-5f);
    EXPECT_NEAR(events->reaches[0].second, 2.0f + centre + 0.5f * stretch, 1e-5f);
}

TEST_F(SwordMasterHero, ReachFollowsTheFacing) {
    Template tpl = heroTemplate();
    Scenes::createScene("Battle");
    SceneObject* hero = tpl.instantiate();
    hero->transform().setPosition({2.0f, 0.0f, 0.0f});
    hero->transform().find("Root")->setLocalScale({1.0f, 1.0f, -1.0f});  // facing left
    auto* animator = hero->getComponent<Animator>();
    LogCapture log;
    animator->play("a");
    for (int s = 0; s < 9; ++s) animator->advance(step);
    const auto& reaches = hero->getComponent<Events>()->reaches;
    ASSERT_EQ(reaches.size(), 1u);
    // Mirroring moves the centre to 2 - 0.7 = 1.3, so the blade spans 0.4 to 2.2. The low end
    // still comes first in the pair, as the extents stay positive.
    EXPECT_NEAR(reaches[0].first, 2.0f - 0.7f - 0.9f, 1e-5f);  // the stretched blade, mirrored
    EXPECT_NEAR(reaches[0].second, 2.0f - 0.7f + 0.9f, 1e-5f);
    const Bounds body = hero->transform().find("Root/Body")->sceneObject().getComponent<MeshRenderer>()->worldBounds();
    EXPECT_NEAR(body.center.x - body.extents.x, 1.6f, 1e-5f);  // the body's 0.4 half depth along x
    EXPECT_NEAR(body.center.x + body.extents.x, 2.4f, 1e-5f);
}
