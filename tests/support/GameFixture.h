#pragma once
// Game tests: each test runs in a fresh game world (engine world and game session) of its own, torn
// down as a whole after the test, with the built bundles as the streaming assets. Fixtures that need
// more derive from it.
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/GameWorld.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class GameTest : public ::testing::Test {
protected:
    GameTest() { platform::files::setStreamingAssetsPath(builtBundles()); }

    static std::filesystem::path builtBundles() { return std::filesystem::path(CLIENT_BINARY_DIR) / "StreamingAssets"; }
    // Ends the test's game while the fixture's members are still there for its notices.
    void TearDown() override { game.reset(); }

    // Loads a built bundle through the game's loader, as the game loads it ("res/texts").
    [[nodiscard]] static bool loadBundle(const std::string& name) {
        return AssetBundleLoader::Instance()->ParticleSceneLoadBundle(name) != nullptr;
    }
    static void frame(float dt = 0.016f) { platform::Engine::step(dt); }

    GameWorld game;
    const GameWorld::Scope inGame{game};
};
