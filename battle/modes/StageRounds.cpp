/*
 * Takes heroes out of the battle's lists, passes the end by scores on to battleend, and fills in
 * roster entries for computer-played enemies.
 */
#include "battle/modes/StageRounds.h"

#include "battle/modes/BattleEnd.h"

#include <algorithm>

namespace stage {

void RemoveHero(BattleManager& bm, platform::SceneObject* hero) {
    if (!hero) return;
    // Entries go before the hero is destroyed, so none outlives it. Erasing shifts later entries,
    // so indices into these lists change.
    for (ObjectList* l : {&bm.allUnit, &bm.allHero, &bm.leftCampHero, &bm.leftCampUnit, &bm.rightCampHero,
                          &bm.rightCampUnit})
        std::erase_if(*l, [hero](const ObjectRef& r) { return r.get() == hero; });
    bm.DestroyHero(hero);
}

void EndByScores(BattleManager& bm) { battleend::GameOverResult(bm); }

PlayerHeroInfo CpuEnemy(int pos, const char* name, UnitName hero, int rank, AI_Level level) {
    PlayerHeroInfo phi;
    phi.UID = -1;
    phi.pos = pos;
    phi.PlayerName = name;
    phi.isCpu = true;
    phi.HeroName = hero;
    phi.Camp = eCamp::rightCamp;
    phi.lv = 1;
    phi.rank = rank;
    phi.ai_Level = level;
    return phi;
}

} // namespace stage
