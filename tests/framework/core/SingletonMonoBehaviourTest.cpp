#include "framework/core/SingletonMonoBehaviour.h"

#include "platform/core/Engine.h"

#include "support/GameFixture.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class Center : public SingletonMonoBehaviour<Center> {
public:
    static inline int inits = 0;
protected:
    void Init() override { ++inits; }
};

} // namespace

class ComponentSingleton : public GameTest {
protected:
    void SetUp() override {
        Center::inits = 0;
        Scenes::registerScene("Login", [](Scene&) {});
        Scenes::registerScene("Placed", [](Scene&) { SceneObject::create("Holder")->addComponent<Center>(); });
        Scenes::loadSceneNow("Login");
    }
};

TEST_F(ComponentSingleton, CreatesOneProtectedObjectNamedAfterTheClass) {
    Center* c = Center::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sceneObject().name(), "Center");
    EXPECT_EQ(Center::Instance(), c);
    EXPECT_EQ(Center::inits, 1);
    Scenes::loadSceneNow("Login");
    EXPECT_EQ(Center::Instance(), c);  // survived the load
}

TEST_F(ComponentSingleton, AdoptsTheOnlyOneFoundAndRenamesIt) {
    Scenes::loadSceneNow("Placed");  // registers itself on creation, unprotected
    Center* placed = SceneObject::find("Holder")->getComponent<Center>();
    // Forget it as the application-quit notice would, then let Instance() search.
    SceneObject::destroy(SceneObject::create("Extra")->addComponent<Center>());
    Engine::step(0.016f);  // destroying any Center forgets the instance
    Center* adopted = Center::Instance();
    EXPECT_EQ(adopted, placed);
    EXPECT_EQ(adopted->sceneObject().name(), "Center");
    Scenes::loadSceneNow("Login");
    EXPECT_EQ(Center::Instance(), placed);  // adoption protects it from loads
}

TEST_F(ComponentSingleton, PlacedInstanceDiesWithItsSceneThenANewOneIsMade) {
    Scenes::loadSceneNow("Placed");
    Center* placed = SceneObject::find("Holder")->getComponent<Center>();
    Ref<Center> placedRef(placed);
    Scenes::loadSceneNow("Login");
    EXPECT_FALSE(placedRef);
    Center* fresh = Center::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->sceneObject().scene(), &Scenes::persistentScene());
}

TEST_F(ComponentSingleton, SeveralFoundAreAllDestroyedAndANewOneMade) {
    SceneObject* a = SceneObject::create("A");
    SceneObject* b = SceneObject::create("B");
    a->addComponent<Center>();  // becomes the instance on creation...
    b->addComponent<Center>();
    SceneObject::destroy(SceneObject::create("C")->addComponent<Center>());
    Engine::step(0.016f);  // ...until any Center is destroyed
    Ref<SceneObject> aRef(a), bRef(b);
    Center* made = Center::Instance();
    Engine::step(0.016f);
    EXPECT_FALSE(aRef);
    EXPECT_FALSE(bRef);
    // The new instance's own registration was cleared by the destroyed ones: the next call adopts it.
    EXPECT_EQ(Center::Instance(), made);
    EXPECT_EQ(made->sceneObject().name(), "Center");
}

TEST_F(ComponentSingleton, DebugDestroyAnswersNone) {
    Center::s_debugDestroy = true;
    EXPECT_EQ(Center::Instance(), nullptr);
    Center::s_debugDestroy = false;
    EXPECT_NE(Center::Instance(), nullptr);
}
