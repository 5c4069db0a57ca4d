#pragma once
// A PvE or adventure battle without its loop: a manager with the mode's rules and a left team of real
// heroes, the rules called frame by frame by the test.
#include "fighters/HeroFixture.h"

#include "battle/BattleModeRules.h"

#include <vector>

class StageTest : public HeroTest {
protected:
    // The manager of `mode` with `team` as the left camp.
    BattleManager& stage(GameMode mode, std::vector<UnitName> team) {
        BattlePlayersInfo::Instance()->gameMode = mode;
        BattleManager& bm = makeBattle();
        for (std::size_t i = 0; i < team.size(); ++i) {
            Hero& h = makeHero(team[i], eCamp::leftCamp, {0.0f, 0.0f, static_cast<float>(i)});
            bm.allUnit.emplace_back(&h.sceneObject());
            bm.leftCampUnit.emplace_back(&h.sceneObject());
        }
        BattlePlayersInfo::Instance()->PlayersCount = static_cast<int>(team.size());
        return bm;
    }
    static BattleModeRules& rules(BattleManager& bm) { return *bm.Rules(); }
    static Hero& hero(const ObjectRef& o) { return *o->getComponent<Hero>(); }
    static void killAll(const ObjectList& heroes) {
        for (const ObjectRef& o : heroes)
            if (o) hero(o).isDead = true;
    }
    // Runs the mode's rules of `n` logic frames.
    static void frames(BattleManager& bm, int n) {
        for (int i = 0; i < n && !bm.isGameOver; ++i) bm.Rules()->FrameRules(bm);
    }
};
