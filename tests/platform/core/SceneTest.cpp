/*
 * Checks how scene objects are copied, found, parented, loaded with their scenes and told of their
 * creation, and pins the random generator's output. Small component types record references,
 * values or creation notices, which the tests then read back. Loads requested with loadScene or
 * loadSceneAsync take effect only as frames run, so those tests check the state on both sides of
 * frame(). loadSceneNow needs no frame.
 */
#include "support/WorldFixture.h"

#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

class Holder : public Component {
public:
    Ref<SceneObject> target;
    Ref<Holder> peer;
    int value = 0;
};

// This pair lets a search for the base type meet a component of the derived type.
class Base : public Component {};
class Derived : public Base {};

} // namespace

using SceneTests = WorldTest;

TEST_F(SceneTests, TemplateCopiesAreIndependentWithInternalReferencesResolved) {
    Template tpl("Unit");
    SceneObject* body = tpl.addChild(tpl.root().transform(), "Body");
    SceneObject* outside = nullptr;
    Holder* rootHolder = tpl.root().addComponent<Holder>();
    Holder* bodyHolder = body->addComponent<Holder>();
    // Both references point inside the template, so each copy must have them redirected to its own
    // Body and that Body's Holder.
    rootHolder->target = body;
    rootHolder->peer = bodyHolder;
    rootHolder->value = 7;
    Scenes::createScene("S");
    outside = SceneObject::create("Outside");
    bodyHolder->target = outside;  // points outside the template: kept as is

    SceneObject* first = tpl.instantiate();
    SceneObject* second = tpl.instantiate();
    Holder* h1 = first->getComponent<Holder>();
    Holder* h2 = second->getComponent<Holder>();
    ASSERT_TRUE(h1 && h2);
    // Compares with the Body under this very copy. A reference still aimed at the template's Body
    // or at the other copy's would fail here.
    EXPECT_EQ(h1->target.get(), &first->transform().find("Body")->sceneObject());
    EXPECT_EQ(h2->target.get(), &second->transform().find("Body")->sceneObject());
    EXPECT_EQ(h1->peer.get(), first->transform().find("Body")->sceneObject().getComponent<Holder>());
    EXPECT_EQ(h1->peer->target.get(), outside);
    EXPECT_EQ(h1->value, 7);
    // Changing one copy must reach neither its sibling nor the template, so both are read again
    // below.
    h1->value = 1;
    EXPECT_EQ(h2->value, 7);
    EXPECT_EQ(rootHolder->value, 7);
    // The template itself is inert and unseen.
    EXPECT_EQ(SceneObject::find("Unit"), first);
    SceneObject::destroy(first);
    frame();
    // The second copy refers to its own Body, so destroying the first copy leaves this reference
    // valid.
    EXPECT_TRUE(h2->target);
    // A live object can be copied too.
    SceneObject* third = SceneObject::instantiate(*second);
    EXPECT_EQ(third->getComponent<Holder>()->target.get(), &third->transform().find("Body")->sceneObject());
}

TEST_F(SceneTests, FindByNamePathTypeAndTag) {
    Scenes::createScene("S");
    SceneObject* root = SceneObject::create("Root");
    SceneObject* bip = SceneObject::create("Bip001", root->transform());
    SceneObject* pelvis = SceneObject::create("Bip001 Pelvis", bip->transform());
    pelvis->addComponent<Derived>();
    // Here the path starts with the root object's own name. Transform::find below starts beneath
    // the object it is called on, so that path leaves "Root" out.
    EXPECT_EQ(SceneObject::find("Root/Bip001/Bip001 Pelvis"), pelvis);
    EXPECT_EQ(SceneObject::find("Bip001 Pelvis"), pelvis);
    EXPECT_EQ(root->transform().find("Bip001/Bip001 Pelvis"), &pelvis->transform());
    EXPECT_NE(root->getComponentInChildren<Base>(), nullptr);  // base types match
    // getComponent looks at the object itself only, and the Derived sits two levels down.
    EXPECT_EQ(root->getComponent<Base>(), nullptr);
    bip->setActive(false);
    EXPECT_EQ(SceneObject::find("Bip001 Pelvis"), nullptr);   // searches see active objects only
    // Pelvis is active itself but hidden by its inactive parent, which is enough for the search to
    // skip it. Passing true below includes such objects.
    EXPECT_EQ(root->getComponentInChildren<Base>(), nullptr);
    EXPECT_NE(root->getComponentInChildren<Base>(true), nullptr);
    EXPECT_NE(root->transform().find("Bip001/Bip001 Pelvis"), nullptr);  // paths under an object see all

    SceneObject* cam = SceneObject::create("Main Camera");
    cam->setTag("MainCamera");
    Camera* c = cam->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), c);
    // The tag alone is not enough: a disabled camera is not returned as the main one.
    c->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(SceneTests, TransformsKeepOrNotTheWorldPosition) {
    Scenes::createScene("S");
    SceneObject* parent = SceneObject::create("P");
    parent->transform().setPosition({10.0f, 0.0f, 0.0f});
    parent->transform().setLocalScale({2.0f, 2.0f, 2.0f});
    SceneObject* child = SceneObject::create("C");
    child->transform().setPosition({12.0f, 0.0f, 0.0f});
    // With true the world position stays and the local one is recomputed through the parent's
    // offset and scale: (12 - 10) / 2 = 1.
    child->transform().setParent(&parent->transform(), true);
    EXPECT_EQ(child->transform().position(), (Vec3{12.0f, 0.0f, 0.0f}));
    EXPECT_EQ(child->transform().localPosition(), (Vec3{1.0f, 0.0f, 0.0f}));
    SceneObject* other = SceneObject::create("O");
    other->transform().setLocalPosition({1.0f, 0.0f, 0.0f});
    // With false the local position stays and the world one follows from it: 10 + 2 * 1 = 12.
    other->transform().setParent(&parent->transform(), false);
    EXPECT_EQ(other->transform().position(), (Vec3{12.0f, 0.0f, 0.0f}));
    // A quarter turn about y carries the child's scaled offset (2, 0, 0) to (0, 0, -2), so it
    // lands at (10, 0, -2). The rotation is computed in floats, hence the tolerance below.
    parent->transform().setLocalRotation(Quat::euler({0.0f, 90.0f, 0.0f}));
    const Vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.z, -2.0f, 1e-5f);
    EXPECT_EQ(parent->transform().child(1), &other->transform());
    // Children are kept in the order they were attached, so this one moves from index 1 to the
    // front.
    other->transform().setSiblingIndex(0);
    EXPECT_EQ(parent->transform().child(0), &other->transform());
    // A cycle is refused.
    LogCapture capture;
    parent->transform().setParent(&child->transform());
    EXPECT_EQ(parent->transform().parent(), nullptr);
}

TEST_F(SceneTests, LoadAtEndOfFrameKeepsPersistentObjects) {
    int built = 0;
    // The builder captures the local counter by reference, so it must not run after this test
    // returns.
    Scenes::registerScene("Lobby", [&](Scene&) {
        ++built;
        SceneObject::create("LobbyRoot");
    });
    Scenes::createScene("Login");
    SceneObject* keeper = SceneObject::create("Keeper");
    keeper->keepAcrossLoads();
    SceneObject::create("LoginRoot");
    // Only requests the load. Until the frame runs, the builder has not been called and the old
    // scene's objects can still be found.
    Scenes::loadScene("Lobby");
    EXPECT_EQ(built, 0);
    EXPECT_NE(SceneObject::find("LoginRoot"), nullptr);
    frame();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(SceneObject::find("LoginRoot"), nullptr);
    EXPECT_NE(SceneObject::find("LobbyRoot"), nullptr);
    EXPECT_EQ(SceneObject::find("Keeper"), keeper);
    EXPECT_EQ(Scenes::activeScene()->name(), "Lobby");

    LogCapture capture;
    Scenes::loadScene("Nowhere");
    // A failed load leaves the current scene in place, so LobbyRoot survives the frame.
    frame();
    EXPECT_TRUE(capture.contains("scene not found: Nowhere"));
    EXPECT_NE(SceneObject::find("LobbyRoot"), nullptr);
}

TEST_F(SceneTests, AsyncLoadStopsAtNinetyPercentUntilAllowed) {
    Scenes::registerScene("Battle", [](Scene&) { SceneObject::create("Field"); });
    Scenes::createScene("Loading");
    auto op = Scenes::loadSceneAsync("Battle");
    // Must be set before the first frame, or the load could activate the scene without waiting.
    op->allowActivation = false;
    EXPECT_EQ(op->progress(), 0.0f);
    for (int i = 0; i < 5; ++i) frame();
    // Loading holds at 0.9 however many frames pass, and the builder has not run, so Field does
    // not exist yet.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneObject::find("Field"), nullptr);
    op->allowActivation = true;
    // One frame after permission is enough both to build the scene and to mark the operation done.
    frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(SceneObject::find("Field"), nullptr);
}

TEST_F(SceneTests, ObjectsMadeWhileBuildingWaitForTheWholeScene) {
    std::vector<std::string> order;
    class Probe : public Component {
    public:
        // A local class cannot use the test's local variables, so the list is handed over through
        // this pointer.
        std::vector<std::string>* order = nullptr;
    protected:
        void onCreate() override {
            // Every object of the scene exists already when the first creation notice runs.
            order->push_back(SceneObject::find("Second") ? "both" : "alone");
        }
    };
    Scenes::registerScene("S", [&](Scene&) {
        // The pointer is assigned after addComponent returns. That works only because onCreate
        // waits until the builder has finished; an immediate notice would dereference null.
        SceneObject::create("First")->addComponent<Probe>()->order = &order;
        SceneObject::create("Second");
    });
    Scenes::loadSceneNow("S");
    EXPECT_EQ(order, std::vector<std::string>{"both"});
}

TEST(Random, KnownFirstDraws) {
    struct Case { std::int32_t seed; std::uint32_t first[3]; };
    Random::initState(0);
    // The declarators are evaluated from left to right, so a0, a1 and a2 really are the first,
    // second and third draws.
    const std::uint32_t a0 = Random::next(), a1 = Random::next(), a2 = Random::next();
    // Seeding again restarts the sequence, whatever was drawn before.
    Random::initState(12345);
    const std::uint32_t b0 = Random::next(), b1 = Random::next(), b2 = Random::next();
    // Pinned: peers and replays depend on these exact values.
    const Case cases[] = {{0, {1900725526u, 1900725046u, 559298752u}},
                          {12345, {692788716u, 3673367756u, 558115199u}}};
    EXPECT_EQ((std::vector<std::uint32_t>{a0, a1, a2}),
              (std::vector<std::uint32_t>(std::begin(cases[0].first), std::end(cases[0].first))));
    EXPECT_EQ((std::vector<std::uint32_t>{b0, b1, b2}),
              (std::vector<std::uint32_t>(std::begin(cases[1].first), std::end(cases[1].first))));
    Random::initState(7);
    for (int i = 0; i < 1000; ++i) {
        // For integers the first bound can be drawn and the second cannot, in either direction:
        // range(3, 9) gives 3 to 8 and range(9, 3) gives 9 down to 4.
        const std::int32_t v = Random::range(3, 9);
        ASSERT_TRUE(v >= 3 && v < 9);
        const std::int32_t w = Random::range(9, 3);
        ASSERT_TRUE(w > 3 && w <= 9);
        // The float overload may return either bound, so both comparisons are inclusive.
        const float f = Random::range(-1.0f, 1.0f);
        ASSERT_TRUE(f >= -1.0f && f <= 1.0f);
    }
    // An empty integer range returns its first bound.
    EXPECT_EQ(Random::range(5, 5), 5);
}

namespace {

// Keeps what its fields were when it heard of its creation.
class CreationWitness : public Component {
public:
    int value = 0;
    // Starts at a value no test assigns, so a notice that never ran cannot be mistaken for one
    // that saw 0.
    int valueAtCreate = -1;
    int creates = 0;

protected:
    void onCreate() override {
        valueAtCreate = value;
        ++creates;
    }
};

} // namespace

TEST_F(SceneTests, DescribedComponentHasItsFieldsBeforeItsCreation) {
    SceneObject* active = SceneObject::create("active");
    // The function passed in fills the fields before onCreate runs, so the witness sees 7. A value
    // set through the returned pointer would come too late on an active object.
    auto* now = active->addComponent<CreationWitness>([](CreationWitness& c) { c.value = 7; });
    EXPECT_EQ(now->valueAtCreate, 7);
    EXPECT_EQ(now->creates, 1);
    SceneObject* inactive = SceneObject::create("inactive");
    inactive->setActive(false);
    auto* later = inactive->addComponent<CreationWitness>([](CreationWitness& c) { c.value = 3; });
    EXPECT_EQ(later->creates, 0);  // an inactive object's components wait
    // Activation delivers the postponed notice exactly once, and the field still holds the 3 set
    // when the component was added.
    inactive->setActive(true);
    EXPECT_EQ(later->valueAtCreate, 3);
    EXPECT_EQ(later->creates, 1);
}
