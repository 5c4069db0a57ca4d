/*
 * Runs the Animator component on real scene objects, where the state machine's events and curves
 * meet the object tree. A controller built here carries good events, faulty ones and a curve whose
 * path leads nowhere. Advancing the animator calls the handlers that Receiver components
 * registered by name, and moves the children that the curve paths find below the animator's
 * object. The tests then compare the recorded calls, the child positions and the log.
 */
#include "TestControllers.h"
#include "support/WorldFixture.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"

using namespace platform;
using namespace animtest;

namespace {

// Records each call together with its object's name, so a test can see which receiver was reached,
// with what argument and in what order.
class Receiver : public Component, public AnimationEventHandlers {
public:
    std::vector<std::string> got;
    // Events find their handlers by these names. The parameter of each method fixes the argument
    // kind it accepts, so a text sent to "Count" is a content error.
    Receiver() {
        handleEvent("Plain", &Receiver::plain);
        handleEvent("Count", &Receiver::count);
        handleEvent("Text", &Receiver::textArg);
    }
    void plain() { got.push_back(name() + ":plain"); }
    void count(std::int32_t i) { got.push_back(name() + ":count " + std::to_string(i)); }
    void textArg(const std::string& s) { got.push_back(name() + ":text " + s); }
};

ClipEvent withInt(float t, std::string f, std::int32_t v) {
    ClipEvent e = event(t, std::move(f));
    e.kind = ArgumentKind::Int;
    e.intValue = v;
    return e;
}

ClipEvent withText(float t, std::string f, std::string v) {
    ClipEvent e = event(t, std::move(f));
    e.kind = ArgumentKind::String;
    e.stringValue = std::move(v);
    return e;
}

// One looping clip of a second. The swing curve moves WeaponL from z 0 to 2, so its z is twice the
// clip time. The last two events and the second curve are faulty on purpose: a text for an integer
// handler, a function nobody handles and a path without a child.
std::shared_ptr<AnimatorController> eventsController() {
    Curve swing;
    swing.path = "Root/WeaponL";
    swing.property = CurveProperty::PositionZ;
    swing.keys = {{0.0f, 0.0f}, {1.0f, 2.0f}};
    Curve missing;
    missing.path = "Root/Nowhere";
    missing.keys = {{0.0f, 1.0f}};
    return controller({clip("loop", 1.0f, true,
                            {event(0.0f, "Plain"), withInt(0.25f, "Count", 3), withText(0.5f, "Text", "N0P100H1S50"),
                             withText(0.75f, "Count", "wrong"), event(0.75f, "Nobody")},
                            {swing, missing})});
}

} // namespace

using AnimatorComponent = WorldTest;

TEST_F(AnimatorComponent, EventsReachEveryComponentWithTheHandler) {
    Scenes::createScene("S");
    SceneObject* hero = SceneObject::create("Hero");
    SceneObject* root = SceneObject::create("Root", hero->transform());
    SceneObject* weapon = SceneObject::create("WeaponL", root->transform());
    auto* animator = hero->addComponent<anim::Animator>();
    auto* first = hero->addComponent<Receiver>();
    auto* second = hero->addComponent<Receiver>();
    first->setName("first");
    second->setName("second");
    animator->setController(eventsController());

    LogCapture log;
    // Reaches the events at 0, 0.25 and 0.5, the last one included, but not the faulty pair at
    // 0.75. Halfway through the clip the curve gives z = 1.
    animator->advance(0.5f);
    EXPECT_EQ(first->got, (std::vector<std::string>{"first:plain", "first:count 3", "first:text N0P100H1S50"}));
    EXPECT_EQ(second->got, (std::vector<std::string>{"second:plain", "second:count 3", "second:text N0P100H1S50"}));
    EXPECT_FLOAT_EQ(weapon->transform().localPosition().z, 1.0f);
    EXPECT_TRUE(log.contains("no child \"Root/Nowhere\""));

    // Content errors: logged once per clip and event, the rest of the clip still plays.
    first->got.clear();
    // Each step goes from 0.5 round to 0.5 again: past the faulty events at 0.75, over the wrap,
    // then through the three good ones. Three rounds give 9 calls.
    for (int i = 0; i < 3; ++i) animator->advance(1.0f);
    EXPECT_EQ(first->got.size(), 9u);
    // A comparison adds 1 for each matching line, so these count lines over the whole capture, the
    // first advance included.
    int wrongKind = 0, unhandled = 0, missingChild = 0;
    for (const std::string& line : log.lines()) {
        wrongKind += line.find("\"Count\" at 0.75") != std::string::npos && line.find("wrong kind") != std::string::npos;
        unhandled += line.find("\"Nobody\"") != std::string::npos && line.find("no component") != std::string::npos;
        missingChild += line.find("Root/Nowhere") != std::string::npos;
    }
    EXPECT_EQ(wrongKind, 1);
    EXPECT_EQ(unhandled, 1);
    EXPECT_EQ(missingChild, 1);
}

TEST_F(AnimatorComponent, ATemplateCopyPlaysOnItsOwnTree) {
    Template tpl("Hero");
    SceneObject* root = tpl.addChild(tpl.root().transform(), "Root");
    tpl.addChild(root->transform(), "WeaponL");
    // The controller is set on the template before any copy exists, so both copies must receive it
    // and bind the curve paths to their own children.
    tpl.root().addComponent<anim::Animator>()->setController(eventsController());
    tpl.root().addComponent<Receiver>();
    Scenes::createScene("S");
    SceneObject* a = tpl.instantiate();
    SceneObject* b = tpl.instantiate();
    LogCapture log;
    // Only `a` moves: the events at 0 and 0.25 fire and its weapon reaches z = 0.5, while `b` and
    // the template stay at 0.
    a->getComponent<anim::Animator>()->advance(0.25f);
    EXPECT_EQ(a->getComponent<Receiver>()->got.size(), 2u);
    EXPECT_TRUE(b->getComponent<Receiver>()->got.empty());
    EXPECT_FLOAT_EQ(a->transform().find("Root/WeaponL")->localPosition().z, 0.5f);
    EXPECT_FLOAT_EQ(b->transform().find("Root/WeaponL")->localPosition().z, 0.0f);
    EXPECT_EQ(tpl.root().transform().find("Root/WeaponL")->localPosition().z, 0.0f);
    // The copy is already in its default state, although it was never advanced.
    EXPECT_EQ(b->getComponent<anim::Animator>()->currentStateName(), "loop");
}

TEST_F(AnimatorComponent, WithoutAControllerNothingHappens) {
    Scenes::createScene("S");
    auto* animator = SceneObject::create("Hero")->addComponent<anim::Animator>();
    // Without a controller these calls must be harmless, and the queries answer with empty values
    // instead of failing.
    animator->advance(1.0f);
    animator->setTrigger("Trigger_a");
    EXPECT_EQ(animator->currentStateName(), "");
    EXPECT_TRUE(animator->clips().empty());
    EXPECT_FALSE(animator->play("idle"));
}
