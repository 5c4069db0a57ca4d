/*
 * Pins the order and the frame in which components get their lifecycle calls, and what destroying
 * an object does at once and what it leaves for the end of the frame. A recording component
 * appends each call, with the frame number, to one list shared by the tests, and the fixture
 * empties that list before each test. Most tests build a small tree, step it with frame(), change
 * it between steps or from inside a callback, and compare the list or weak handles with what is
 * expected. Because the comparisons are exact, an added or moved frame() changes the numbers they
 * must contain.
 */
#include "support/WorldFixture.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Outlives the single test, so the fixture has to clear it; a test may also clear it midway to
// look only at what comes later.
std::vector<std::string> events;

// Records every lifecycle call as "<name>:<call>@<frame>".
class Recorder : public Component {
public:
    explicit Recorder(std::string tag = "") : label(std::move(tag)) {}
    std::string label;
    // Optional hooks through which a test acts from inside a callback. Left empty, they do
    // nothing.
    std::function<void(Recorder&)> onFrameAction;
    std::function<void(Recorder&)> onDisableAction;

protected:
    // The number is that of the latest frame begun, so a call made between frames carries the one
    // before: enabling after frame 1 and before frame 2 is noted as "@1".
    void note(const char* what) { events.push_back(label + ":" + what + "@" + std::to_string(Time::frameCount())); }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onFirstFrame() override { note("first"); }
    void onFrame() override {
        note("frame");
        // Runs after the note, so whatever the action sets off is listed behind this call; that is
        // why "c:create@1" follows "a2:frame@1".
        if (onFrameAction) onFrameAction(*this);
    }
    void onLateFrame() override { note("late"); }
    void onDisable() override {
        note("disable");
        if (onDisableAction) onDisableAction(*this);
    }
    void onDestroy() override { note("destroy"); }
};

} // namespace

class Lifecycle : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        events.clear();
        Scenes::createScene("Test");
    }
};

TEST_F(Lifecycle, OrderAcrossObjectsMadeBeforeAndDuringAFrame) {
    SceneObject* a = SceneObject::create("A");
    a->addComponent<Recorder>("a");
    SceneObject* inactive = SceneObject::create("B");
    inactive->setActive(false);
    inactive->addComponent<Recorder>("b");  // no calls until its object is active
    Recorder* a2 = a->addComponent<Recorder>("a2");
    a2->onFrameAction = [](Recorder& self) {
        // The action runs in each frame, so without this check every frame would add one more "c".
        if (Time::frameCount() == 1) self.sceneObject().addComponent<Recorder>("c");  // made during frame 1
    };
    frame();  // frame 1
    inactive->setActive(true);
    frame();  // frame 2
    frame();  // frame 3

    // Only the calls up to frame 2 are compared. Testing the ending is enough here, as the count
    // does not go past 3.
    events.erase(std::remove_if(events.begin(), events.end(), [](const std::string& e) { return e.ends_with("@3"); }),
                 events.end());
    // Calls go phase by phase, not object by object: all first calls, then all frame calls, then
    // all late calls. Component "c" misses even the late phase of the frame it was made in.
    const std::vector<std::string> expected = {
        "a:create@0", "a:enable@0", "a2:create@0", "a2:enable@0",  // b waits: its object is inactive
        "a:first@1", "a2:first@1", "a:frame@1", "a2:frame@1",
        "c:create@1", "c:enable@1",  // made inside a2's frame call: nothing more in this frame
        "a:late@1", "a2:late@1",
        "b:create@1", "b:enable@1",  // activated between frames 1 and 2
        "c:first@2", "b:first@2",    // creation order: c was created before b
        "a:frame@2", "a2:frame@2", "c:frame@2", "b:frame@2",
        "a:late@2", "a2:late@2", "c:late@2", "b:late@2",
    };
    EXPECT_EQ(events, expected);
}

TEST_F(Lifecycle, DisableEnableAndDestroy) {
    SceneObject* o = SceneObject::create("O");
    Recorder* r = o->addComponent<Recorder>("r");
    frame();
    events.clear();
    // Both switches call back at once, without waiting for a frame, so both are noted at frame 1.
    r->setEnabled(false);
    r->setEnabled(true);
    o->setActive(false);
    frame();  // inactive: no calls
    o->setActive(true);
    SceneObject::destroy(o);
    EXPECT_EQ(Scenes::activeScene()->rootCount(), 0u);  // detached at once
    EXPECT_EQ(SceneObject::find("O"), nullptr);
    frame();
    // The skipped frame still raises the count, hence enable at 2. Destroying calls nothing at
    // first; the next frame ends with disable and then destroy at 3, and the doomed component gets
    // no first, frame or late call. Being enabled again does not repeat the first call either.
    EXPECT_EQ(events, (std::vector<std::string>{"r:disable@1", "r:enable@1", "r:disable@1", "r:enable@2",
                                                "r:disable@3", "r:destroy@3"}));
}

TEST_F(Lifecycle, ComponentDisabledAtCreationStartsWhenEnabled) {
    SceneObject* o = SceneObject::create("O");
    Recorder* r = o->addComponent<Recorder>("r");
    // Creation and enabling have already happened inside addComponent, so this adds a disable at
    // frame 0 rather than preventing the enable.
    r->setEnabled(false);
    frame();
    frame();
    r->setEnabled(true);
    frame();
    // The first call waits for the first frame that finds the component enabled. Enabling itself
    // is noted at 2, the rest at 3, and the two frames missed are not made up for.
    EXPECT_EQ(events, (std::vector<std::string>{"r:create@0", "r:enable@0", "r:disable@0", "r:enable@2",
                                                "r:first@3", "r:frame@3", "r:late@3"}));
}

TEST_F(Lifecycle, WeakHandlesReadAbsentAfterDestroy) {
    SceneObject* parent = SceneObject::create("P");
    SceneObject* child = SceneObject::create("C", parent->transform());
    Recorder* r = child->addComponent<Recorder>("r");
    Ref<SceneObject> parentRef(parent), childRef(child);
    Ref<Recorder> compRef(r);
    // A handle to the base type made from one to the derived type must go absent together with it.
    Ref<Component> baseRef = compRef;

    // Only the parent is destroyed; the child and its component have to go with it for the later
    // checks to hold.
    SceneObject::destroy(parent);
    EXPECT_EQ(parent->transform().childCount(), 1u);  // its own tree stays whole until the end of frame
    EXPECT_TRUE(parentRef);                           // still alive until the end of the frame
    frame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(baseRef);
    // A new object in the freed slot does not revive the old handle.
    SceneObject* fresh = SceneObject::create("F");
    EXPECT_FALSE(parentRef);
    EXPECT_EQ(Ref<SceneObject>(fresh).get(), fresh);
}

TEST_F(Lifecycle, DestroyDetachesFromParentAtOnce) {
    SceneObject* parent = SceneObject::create("P");
    SceneObject* a = SceneObject::create("A", parent->transform());
    SceneObject::create("B", parent->transform());
    SceneObject::destroy(a);
    EXPECT_EQ(parent->transform().childCount(), 1u);
    // "B" moves up to index 0 as soon as "A" is detached, so an index held across a destroy may
    // name another child.
    EXPECT_EQ(parent->transform().child(0)->sceneObject().name(), "B");
    EXPECT_EQ(parent->transform().find("A"), nullptr);
    SceneObject* c = SceneObject::create("C", parent->transform());
    SceneObject::destroyAtOnce(c);
    EXPECT_EQ(parent->transform().childCount(), 1u);
}

TEST_F(Lifecycle, DestroyInsideFrameCallIsSafe) {
    SceneObject* o = SceneObject::create("O");
    SceneObject* victim = SceneObject::create("V");
    victim->addComponent<Recorder>("v");
    Ref<SceneObject> victimRef(victim);
    // The object "o" was made first, so its frame call destroys "v" while the same round of calls
    // is still to reach it. The weak handle keeps the second frame from destroying it again; a raw
    // pointer would dangle there.
    o->addComponent<Recorder>("o")->onFrameAction = [victimRef](Recorder&) {
        if (victimRef) SceneObject::destroyAtOnce(victimRef.get());
    };
    frame();
    frame();
    EXPECT_FALSE(victimRef);
}

TEST_F(Lifecycle, QuitNoticeThenDestroy) {
    class Quitter : public Component {
    public:
        std::vector<std::string>* log = nullptr;
    protected:
        void onApplicationQuit() override { log->push_back("quit"); }
        void onDestroy() override { log->push_back("destroy"); }
    };
    std::vector<std::string> seen;
    // The log pointer is set only after addComponent returns, which is early enough because just
    // the quit and destroy calls use it.
    SceneObject::create("Q")->addComponent<Quitter>()->log = &seen;
    Engine::shutdown();
    // Shutdown makes both calls itself, with no frame() needed, and the object is still alive when
    // it hears of the quit.
    EXPECT_EQ(seen, (std::vector<std::string>{"quit", "destroy"}));
}

// A disable notice that destroys its own component or its own object skips nobody: every component
// and child after it is disabled too, each once.
TEST_F(Lifecycle, DeactivationReachesEveryoneWhenADisableNoticeDestroys) {
    SceneObject* parent = SceneObject::create("P");
    parent->addComponent<Recorder>("c1")->onDisableAction = [](Recorder& self) { SceneObject::destroy(&self); };
    parent->addComponent<Recorder>("c2");
    SceneObject* k1 = SceneObject::create("K1", parent->transform());
    // Destroys the whole object, unlike "c1" above, which destroys only its component.
    k1->addComponent<Recorder>("k1")->onDisableAction = [](Recorder& self) { SceneObject::destroy(&self.sceneObject()); };
    SceneObject::create("K2", parent->transform())->addComponent<Recorder>("k2");
    frame();
    events.clear();
    parent->setActive(false);
    frame();  // the destroys happen at its end
    std::vector<std::string> disables;
    std::copy_if(events.begin(), events.end(), std::back_inserter(disables),
                 [](const std::string& e) { return e.find(":disable") != std::string::npos; });
    // Destroying a component that is already disabled must not disable it again: a second notice
    // at the end of the frame would show up here as an extra entry.
    EXPECT_EQ(disables, (std::vector<std::string>{"c1:disable@1", "c2:disable@1", "k1:disable@1", "k2:disable@1"}));
}
