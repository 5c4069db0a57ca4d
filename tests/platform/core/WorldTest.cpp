// Engine worlds side by side: each has its own objects, clock, scenes, random generator and
// services; handles resolve in the current world; ending a world runs its notices in it.
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/net/Http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Noter reports through this pointer because addComponent creates it without arguments. It must
// point to a live list whenever a Noter quits or is destroyed.
std::vector<std::string>* notices = nullptr;

class Noter : public Component {
protected:
    void onApplicationQuit() override { notices->push_back("quit " + sceneObject().name()); }
    void onDestroy() override { notices->push_back("destroy " + sceneObject().name()); }
};

} // namespace

TEST(Worlds, KeepTheirObjectsClocksAndGeneratorsApart) {
    World a;
    World b;
    Ref<SceneObject> inA;
    {
        const World::Scope scope(a);
        Scenes::createScene("A");
        inA = SceneObject::create("OnlyInA");
        Random::initState(5);
        // Advances only the current world, so b's frame count stays 0 while a's becomes 1.
        Engine::step(0.5f);
    }
    std::uint32_t firstDrawOfB = 0;
    {
        const World::Scope scope(b);
        EXPECT_FALSE(inA) << "a handle of another world reads as absent";
        EXPECT_EQ(SceneObject::find("OnlyInA"), nullptr);
        EXPECT_EQ(Time::frameCount(), 0);
        // Uses the same seed as a. With shared state, this draw would advance a's sequence too,
        // and a's first draw at the end would differ.
        Random::initState(5);
        firstDrawOfB = Random::next();
    }
    const World::Scope scope(a);
    EXPECT_TRUE(inA);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FLOAT_EQ(Time::time(), 0.3333333f);  // one capped step
    EXPECT_EQ(Random::next(), firstDrawOfB) << "each world draws its own sequence";
}

TEST(Worlds, AScopeRestoresThePreviousWorld) {
    World outer;
    World inner;
    const World::Scope first(outer);
    {
        // Scopes nest: leaving this one returns to the outer world and not to whatever was current
        // before both.
        const World::Scope second(inner);
        EXPECT_EQ(&World::current(), &inner);
    }
    EXPECT_EQ(&World::current(), &outer);
}

TEST(Worlds, AWorldEndsInItselfWhicheverWorldIsCurrent) {
    std::vector<std::string> log;
    // Set before any Noter exists, and cleared only after the ending world has delivered its
    // notices, because the list is local to this test.
    notices = &log;
    World other;
    const World::Scope inOther(other);
    {
        World ending;
        const World::Scope scope(ending);
        Scenes::createScene("S");
        SceneObject::create("Kept")->addComponent<Noter>();
        SceneObject::create("Alive")->keepAcrossLoads();
        SceneObject::find("Alive")->addComponent<Noter>();
    }  // the scope ends first: `other` is current while `ending` is destroyed
    // All quit notices come before the first destroy notice. In both passes the scene's own object
    // precedes the one marked with keepAcrossLoads, which despite the names is "Alive" and not
    // "Kept".
    EXPECT_EQ(log, (std::vector<std::string>{"quit Kept", "quit Alive", "destroy Kept", "destroy Alive"}));
    notices = nullptr;
}

TEST(Worlds, EachWorldPollsItsOwnHttpClientAlsoAfterAReset) {
    World world;
    const World::Scope scope(world);
    for (int round = 0; round < 2; ++round) {
        bool done = false;
        net::HttpRequest refused;
        refused.url = "http://127.0.0.1:1/";  // nothing listens on port 1: the answer is an error at once
        net::HttpClient::shared().send(refused, [&](const net::HttpResponse&) { done = true; });
        // Bounds the wait at 500 steps, so a completion that never arrives fails the check instead
        // of hanging the test.
        for (int frame = 0; frame < 500 && !done; ++frame) {
            Engine::step(0.016f);
            // The request proceeds in real time while the engine's time is simulated, so the loop
            // has to really wait between steps.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(done) << "round " << round << ": the completion came through the world's frames";
        // The second round then sends through the client of a world that has been reset, and its
        // frames must still deliver the completion.
        world.reset();
    }
}
