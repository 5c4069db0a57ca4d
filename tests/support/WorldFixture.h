#pragma once
// Engine tests: each test runs in a fresh engine world of its own, ended (quit notices, scenes,
// services, object table) after the test. Platform headers only.
#include "platform/core/Engine.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

class WorldTest : public ::testing::Test {
protected:
    // Ends the test's world while the fixture's members are still there for its notices.
    void TearDown() override { world.reset(); }
    static void frame(float dt = 0.016f) { platform::Engine::step(dt); }

    platform::World world;
    const platform::World::Scope inWorld{world};
};
