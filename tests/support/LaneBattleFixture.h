#pragma once
// The lane battle with its screens: the lane map loaded from the built bundles with its presentation
// (the view, the controls, the widgets) in a game world of the test's own, an offline match of ten
// heroes in which position 0 is the local player (no computer steers it) and the other nine are
// computers, a screen-space "Canvas" for the battle's screens when the scene has none, and the
// preferences in a folder of the test's own. `step` runs rendered frames of one fixed step each.
#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/HeadlessBattle.h"
#include "battle_ui/BattleView.h"
#include "fighters/Hero.h"
#include "framework/core/MyTimer.h"
#include "framework/data/PlayerInfo.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "support/GameFixture.h"
#include "support/PreferencesFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

class LaneBattleTest : public GameTest {
protected:
    void SetUp() override {
        BattlePlayersInfo& bpi = headless::StartEngine(std::filesystem::path(CLIENT_SOURCE_DIR) / "content" / "heroes");
        PlayerInfo::Instance()->UID = 1;
        ASSERT_EQ(headless::LoadBundles(builtBundles(), {"res/prefabs", "res/texts", "res/textures",
                                                         "scene/battlescene_moba"}),
                  std::nullopt);
        const std::vector<UnitName> heroes = {
            UnitName::SwordMaster, UnitName::Spear, UnitName::Hunter, UnitName::Boxer, UnitName::Monk,
            UnitName::Hulk, UnitName::Tachi, UnitName::Viking, UnitName::Fencer, UnitName::Captain};
        std::vector<bool> computers(heroes.size(), true);
        computers[0] = false;
        bpi.SetUpOffline(GameMode::Moba, heroes, 5, 1, "Player", computers);
        platform::Application::setScreenSize(1920, 1080);
        ASSERT_TRUE(platform::Scenes::loadSceneNow("BattleScene_Moba"));
        bm = BattleManager::Find();
        ASSERT_NE(bm, nullptr);
        BattleView* view = BattleView::Find();
        ASSERT_NE(view, nullptr);
        if (!view->canvas) view->canvas = makeCanvas();
        step(1);  // the first frame: the screens' and the mode's set-up
        ASSERT_NE(hero(), nullptr);
    }

    [[nodiscard]] Hero* hero() const {
        platform::SceneObject* o = bm ? bm->MyHero.get() : nullptr;
        return o ? o->getComponent<Hero>() : nullptr;
    }
    // `n` rendered frames of one fixed step each.
    static void step(int n) {
        for (int i = 0; i < n; ++i) frame(MyTimer::fixedDeltaTime);
    }
    // Frames until `done` holds or `limit` frames have run; true when it held.
    template <class F>
    static bool stepUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step(1);
        }
        return done();
    }

    PreferencesFolder prefs;
    platform::LogCapture quiet{true};
    BattleManager* bm = nullptr;

private:
    static platform::SceneObject* makeCanvas() {
        platform::SceneObject* canvas = platform::SceneObject::create("Canvas");
        canvas->addComponent<platform::RectTransform>();
        canvas->addComponent<platform::Canvas>();
        canvas->addComponent<platform::CanvasScaler>();
        return canvas;
    }
};
