#pragma once
// Widget tests of the game's helpers: a canvas in a fresh game world, optionally with the built
// "res/prefabs" bundle loaded, as the game has it.
#include "support/CanvasFixture.h"
#include "support/GameFixture.h"

#include "framework/assets/AssetBundleLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using UiTest = CanvasFixture<GameTest>;

class UiTestWithPrefabs : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(loadBundle("res/prefabs"));
    }
};
