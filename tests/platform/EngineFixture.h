#pragma once
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

// Every engine test starts from an empty world and leaves one behind.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Engine::resetForTests(); }
    void TearDown() override { platform::Engine::resetForTests(); }
    static void frame(float dt = 0.016f) { platform::Engine::step(dt); }
};
