#pragma once
// The lane map loaded from the built bundles in a game world of the test's own, with an offline
// match of ten computer heroes (five a side) set up on it; `step` runs logic frames through the
// manager's offline loop. Tests reach into the map by its object names.
#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/HeadlessBattle.h"
#include "framework/core/MyTimer.h"
#include "framework/data/PlayerInfo.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

inline const std::vector<UnitName> laneHeroes = {
    UnitName::SwordMaster, UnitName::Spear, UnitName::Hunter, UnitName::Boxer, UnitName::Monk,
    UnitName::Hulk, UnitName::Tachi, UnitName::Viking, UnitName::Fencer, UnitName::Captain};

class LaneFixture : public GameTest {
protected:
    void SetUp() override {
        platform::assets::ComponentRegistry::setSkipPresentation(true);
        BattlePlayersInfo& bpi = headless::StartEngine(std::filesystem::path(CLIENT_SOURCE_DIR) / "content" / "heroes");
        PlayerInfo::Instance()->UID = 1;
        ASSERT_EQ(headless::LoadBundles(builtBundles(), {"res/prefabs", "res/texts", "scene/battlescene_moba"}),
                  std::nullopt);
        bpi.SetUpOffline(GameMode::Moba, laneHeroes, 5, 1, "Player", std::vector<bool>(laneHeroes.size(), true));
        ASSERT_TRUE(platform::Scenes::loadSceneNow("BattleScene_Moba"));
        bm = BattleManager::Find();
        ASSERT_NE(bm, nullptr);
        step(1);  // the first frame: the mode's set-up
    }
    void TearDown() override {
        platform::assets::ComponentRegistry::setSkipPresentation(false);
        GameTest::TearDown();
    }
    // `n` logic frames, one rendered frame of one fixed step each.
    void step(int n) {
        for (int i = 0; i < n; ++i) frame(MyTimer::fixedDeltaTime);
    }
    // Logic frames until `done` holds or `limit` frames have run; true when it held.
    template <class F>
    bool stepUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step(1);
        }
        return done();
    }
    template <class T>
    T* named(const char* name) {
        platform::SceneObject* o = platform::SceneObject::find(name);
        return o ? o->getComponent<T>() : nullptr;
    }

    platform::LogCapture quiet{true};
    BattleManager* bm = nullptr;
};
