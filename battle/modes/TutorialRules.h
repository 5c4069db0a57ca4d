#pragma once
// The battle's side of the four tutorials: no start countdown, and the swap of a hero that the
// lessons and the hero tutorial's picker ask for. The lessons on the main camera do the rest (they
// pause the battle, drop chests, add heroes). No rules run in the logic frames, so a tutorial battle
// never ends by itself.
#include "battle/BattleModeRules.h"
#include "framework/core/UnitName.h"

class PlayerHeroInfo;

class TutorialRules : public BattleModeRules {
public:
    void SetUp(BattleManager& bm) override;

    // The hero of battle position `phi.pos` replaced by a new one made from `phi`, with skin and
    // colour 0, at its camp's barrack; it keeps the old hero's blood bar and ground circle and its
    // place in the unit list. The new hero, or nullptr when it cannot be made.
    static platform::SceneObject* ChangeTutorialHero(BattleManager& bm, PlayerHeroInfo& phi);
    // The local player's hero becomes `uname`.
    static platform::SceneObject* ChangeTutorialHero(BattleManager& bm, UnitName uname);
    // The hero tutorial's picker: the trained hero becomes `selectName`, it stands at (15, 0, 15) and
    // the dummy at (17, 0, 15), back at full health without buffs or elements.
    static void ChangeHero(BattleManager& bm, UnitName selectName);
};
