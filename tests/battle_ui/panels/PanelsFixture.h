#pragma once
// The battle's panels on a small battle: the main camera with the battle manager, the input
// executor and the local controls' slots, heroes from their built templates, and a canvas with the
// built templates and sprites, as a battle scene has them.
#include "battle_ui/ControllerInput.h"
#include "fighters/HeroFixture.h"
#include "platform/core/Log.h"
#include "support/CanvasFixture.h"

#include <string>

class PanelsTest : public CanvasFixture<HeroTest> {
protected:
    void SetUp() override {
        CanvasFixture<HeroTest>::SetUp();
        ASSERT_TRUE(loadBundle("res/textures"));
        makeBattle();
        input = battle->sceneObject().addComponent<ControllerInput>();
    }

    // A copy of template `name` under the canvas, as the battle makes its screens.
    platform::SceneObject* screen(const std::string& name) {
        return AssetBundleLoader::Instance()->GetPrefabPosZero(name, &canvas->transform());
    }
    // The code the local controls would send this frame.
    [[nodiscard]] int pendingCode() const { return input->slots.BackCode + 100 * input->slots.FrontCode; }
    // A hero of the battle with its player's entry in the roster.
    Hero& player(UnitName un, eCamp camp, int uid, const std::string& name) {
        Hero& h = makeHero(un, camp);
        h.SetUid(uid);
        PlayerHeroInfo phi;
        phi.UID = uid;
        phi.pos = uid;
        phi.PlayerName = name;
        phi.HeroName = un;
        BattlePlayersInfo::Instance()->AddPlayer(phi);
        return h;
    }

    ControllerInput* input = nullptr;
    platform::LogCapture log{true};
};
