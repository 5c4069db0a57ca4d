#pragma once
// A tutorial battle with its interface: the solo arena loaded from the built bundles with every
// widget, the tutorial's roster (the player's hero at position 0, the dummy at 1), and the scripted
// player in place of the control layer. Each rendered frame is one fixed step.
#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/HeadlessBattle.h"
#include "battle_ui/BattleSceneView.h"
#include "battle_ui/BattleView.h"
#include "battle_ui/tutorial/Tutorial.h"
#include "battle_ui/tutorial/TutorialScript.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/core/MyTimer.h"
#include "framework/data/PlayerInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "support/GameFixture.h"
#include "support/PreferencesFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TutorialBattle : public GameTest {
protected:
    // Loads the arena for `mode` with `hero` and the script; false (with a failure) when it cannot.
    bool Start(GameMode mode, const std::string& script, UnitName hero = UnitName::Spear) {
        headless::StartEngine(std::filesystem::path(CLIENT_SOURCE_DIR) / "content" / "heroes");
        battleview::Install();
        if (auto error = headless::LoadBundles(builtBundles(), {"res/prefabs", "res/texts", "scene/battlescene_solo"})) {
            ADD_FAILURE() << *error;
            return false;
        }
        platform::Scenes::registerScene("LobbyScene", [this](platform::Scene&) { ++lobbyLoads; });
        SetRoster(mode, hero);
        if (!platform::Scenes::loadSceneNow("BattleScene_Solo")) return false;
        auto read = ReadTutorialScript(script);
        if (auto* error = std::get_if<std::string>(&read)) {
            ADD_FAILURE() << *error;
            return false;
        }
        BattleView* view = BattleView::Find();
        if (!view || !view->Controller) return false;
        player = view->Controller->addComponent<TutorialScriptPlayer>();
        player->attempts = std::get<0>(std::move(read));
        return true;
    }

    // Steps rendered frames until `done` holds or `most` frames have passed; true when it held.
    template <class F>
    bool RunUntil(F done, int most) {
        for (int i = 0; i < most; ++i) {
            if (done()) return true;
            platform::Engine::step(MyTimer::fixedDeltaTime);
        }
        return done();
    }

    // The closing message box, once shown.
    static MessageBox* ShownBox() {
        platform::SceneObject* o = platform::SceneObject::find("Canvas/MessageBoxOneButton");
        return o && o->isActiveInTree() ? o->getComponent<MessageBox>() : nullptr;
    }
    static Tutorial& tutorial() { return *Tutorial::Find(); }

    PreferencesFolder prefs;
    platform::LogCapture log{true};
    TutorialScriptPlayer* player = nullptr;
    int lobbyLoads = 0;

private:
    static void SetRoster(GameMode mode, UnitName hero) {
        BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
        PlayerInfo::Instance()->UID = 8042;
        bpi.ClearMatch();
        bpi.gameMode = mode;
        bpi.gameMap = MapName::BattleScene_Solo;
        PlayerHeroInfo me;
        me.UID = 8042;
        me.pos = 0;
        me.PlayerName = "小明";
        me.HeroName = hero;
        me.Camp = eCamp::leftCamp;
        PlayerHeroInfo dummy;
        dummy.UID = -1;
        dummy.pos = 1;
        dummy.PlayerName = "敌人";
        dummy.HeroName = UnitName::SwordMaster;
        dummy.Camp = eCamp::rightCamp;
        bpi.AddPlayer(me);
        bpi.AddPlayer(dummy);
        bpi.PlayersCount = 2;
        bpi.isBattleOnline = false;
        bpi.AddListFrameHeroPos();
    }
};
