// The adventure stages: five batches, the boss of every stage type but normal, the time limit, the
// team of three with one hero on the field, and the stars of a victory.
#include "StageFixture.h"

#include "battle/modes/AdventureStage.h"
#include "framework/data/AdventureManager.h"

#include <gtest/gtest.h>

namespace {

// Prepares an adventure battle in which the left camp is the team of three and the enemies arrive
// in the right camp batch by batch.
class AdventureStage : public StageTest {
protected:
    BattleManager& adventure(int level) {
        // Chapter and level are written before the battle is made and its rules are set up,
        // because the level decides the type of the stage.
        AdventureManager::Instance()->adventure_chapter = 1;
        AdventureManager::Instance()->adventure_level = level;
        BattleManager& bm = stage(GameMode::Adventure, {UnitName::SwordMaster, UnitName::Spear, UnitName::Boxer});
        rules(bm).SetUp(bm);
        return bm;
    }
    // The death handler's count of the batch: every enemy on the field dies.
    static void beatBatch(BattleManager& bm) {
        killAll(bm.rightCampHero);
        // The rules start the next batch when this count is 0, so it is cleared by hand along with
        // the kills.
        bm.adventure_enemy_remain = 0;
    }
};

TEST_F(AdventureStage, TheFirstHeroFightsAndTheOthersWaitHidden) {
    BattleManager& bm = adventure(1);
    EXPECT_EQ(bm.battleCDTime, 120.0f);
    EXPECT_EQ(bm.ReadyTime, 5.0f);
    EXPECT_FALSE(hero(bm.allHero[0]).isHide);
    EXPECT_TRUE(hero(bm.allHero[1]).isHide);
    EXPECT_TRUE(hero(bm.allHero[2]).isHide);
}

TEST_F(AdventureStage, FiveBatchesThenTheBossUnlessTheStageIsNormal) {
    struct Case {
        int level;
        const char* type;
        bool boss;
    };
    // Levels 1 to 5 of the chapter cover the five stage types; only the normal one ends without a
    // boss.
    for (const Case c : {Case{1, "normal", false}, Case{2, "gem", true}, Case{3, "push", true}, Case{4, "guard", true},
                         Case{5, "boss", true}}) {
        BattleManager& bm = adventure(c.level);
        for (int batch = 1; batch <= 5; ++batch) {
            // One frame is enough to bring in a batch once the count of the one before is 0.
            frames(bm, 1);
            EXPECT_EQ(bm.adventure_enemy_batch, batch) << c.type;
            EXPECT_EQ(bm.adventure_enemy_remain, 3) << c.type;
            frames(bm, 30);  // nothing more while the batch stands
            EXPECT_EQ(bm.adventure_enemy_batch, batch) << c.type;
            // The last entry is the newest enemy, so this looks at the batch that has just
            // arrived.
            const Hero& enemy = hero(bm.rightCampHero.back());
            EXPECT_EQ(enemy.camp, eCamp::rightCamp);
            beatBatch(bm);
        }
        // The frame after the fifth batch decides: a normal stage ends as a victory here, while
        // the others bring in the boss.
        frames(bm, 1);
        if (c.boss) {
            EXPECT_FALSE(bm.isGameOver) << c.type;
            ASSERT_TRUE(bm.AdventureBoss) << c.type;
            EXPECT_TRUE(hero(bm.AdventureBoss).isBoss);
            EXPECT_EQ(hero(bm.AdventureBoss).UName, UnitName::Monk);
            EXPECT_EQ(bm.adventure_enemy_remain, 1);
            hero(bm.AdventureBoss).isDead = true;
            // The boss counts as a batch of one, so the stage is won in the next frame once its
            // count is cleared.
            bm.adventure_enemy_remain = 0;
            frames(bm, 1);
        }
        EXPECT_TRUE(bm.isGameOver) << c.type;
        EXPECT_EQ(bm.LeftScore, 1) << c.type;
        EXPECT_EQ(bm.RightScore, 0) << c.type;
        // Each case makes a battle of its own, so the heroes and then the manager are removed at
        // once before the next one is created.
        dropHeroes();
        platform::SceneObject::destroyAtOnce(&bm.sceneObject());
    }
}

TEST_F(AdventureStage, TimeRunningOutInTheFrameOfTheLastKillIsADefeat) {
    BattleManager& bm = adventure(1);
    for (int batch = 1; batch <= 5; ++batch) {
        frames(bm, 1);
        beatBatch(bm);
    }
    // The fifth batch is beaten but no frame has run since, so the next frame finds both the win
    // and the end of the time. The time limit must be the one that counts.
    bm.battleCDTime = 0.0f;
    frames(bm, 1);
    EXPECT_TRUE(bm.isGameOver);
    EXPECT_EQ(bm.LeftScore, 0);
    EXPECT_EQ(bm.RightScore, 1);
}

TEST_F(AdventureStage, LosingTheWholeTeamEndsTheStage) {
    BattleManager& bm = adventure(1);
    frames(bm, 1);
    bm.RightScore += 1;  // what the death of the team's last hero does
    // The rules are asked directly for the result. The left camp has no point, so it is a defeat
    // and earns no stars.
    rules(bm).GameOverResult(bm);
    EXPECT_TRUE(bm.isGameOver);
    EXPECT_EQ(BattlePlayersInfo::Instance()->adventure_stars, 0);
}

// A victory gives one star, more than 20 seconds left gives another, and a team with every hero at
// 80 percent health or more gives the third. The first case passes at exactly 0.8, while 0.79 in
// the third costs a star; the last case misses both extras and keeps 1.
TEST_F(AdventureStage, StarsByTimeLeftAndTheTeamsHealth) {
    struct Case {
        float timeLeft;
        float health[3];
        int stars;
    };
    const Case cases[] = {
        {25.0f, {1.0f, 0.8f, 0.9f}, 3},
        {20.0f, {1.0f, 1.0f, 1.0f}, 2},  // exactly 20 s left is not more than 20
        {25.0f, {1.0f, 1.0f, 0.79f}, 2}, // a hidden hero counts too
        {5.0f, {0.5f, 1.0f, 1.0f}, 1},
    };
    for (const Case& c : cases) {
        BattleManager& bm = adventure(1);
        for (int i = 0; i < 3; ++i) {
            Hero& h = hero(bm.leftCampHero[static_cast<std::size_t>(i)]);
            // The share is taken of each hero's own full HP, so the cases do not depend on which
            // heroes are in the team.
            h.attribute.set(ATTR::HP, h.HPMax() * c.health[i]);
        }
        bm.battleCDTime = c.timeLeft;
        EXPECT_EQ(AdventureRules::Stars(bm), c.stars) << c.timeLeft;
        // The point for the left camp makes this a victory, so GameOverResult stores the stars
        // that Stars worked out.
        bm.LeftScore = 1;
        rules(bm).GameOverResult(bm);
        EXPECT_EQ(BattlePlayersInfo::Instance()->adventure_stars, c.stars);
        dropHeroes();
        platform::SceneObject::destroyAtOnce(&bm.sceneObject());
    }
}

// Needs no fixture, because the entries are built without a battle. The enemies take positions 3,
// 4 and 5 for the indexes 0, 1 and 2, and the boss has 7.
TEST(AdventureEntries, EnemiesAndTheBoss) {
    for (int i = 0; i < 3; ++i) {
        const PlayerHeroInfo e = AdventureRules::RandomEenemyPHI_Adventure(i);
        EXPECT_EQ(e.pos, i + 3);
        // The name means "enemy"; the boss's name below means "strong enemy".
        EXPECT_EQ(e.PlayerName, "敌人");
        EXPECT_EQ(e.rank, 1000);
        EXPECT_EQ(e.ai_Level, AI_Level::rookie);
        EXPECT_EQ(e.Camp, eCamp::rightCamp);
        EXPECT_TRUE(e.isCpu);
    }
    const PlayerHeroInfo boss = AdventureRules::BossEntry();
    EXPECT_EQ(boss.pos, 7);
    EXPECT_EQ(boss.PlayerName, "强敌");
    EXPECT_EQ(boss.HeroName, UnitName::Monk);
    EXPECT_EQ(boss.ai_Level, AI_Level::superman);
}

} // namespace
