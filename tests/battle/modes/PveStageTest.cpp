// The PvE stages: waves 10 s into a round, the boss of the last round, the rechallenge offer of a VIP
// player, the round's fixed length and the stage's ends.
#include "StageFixture.h"

#include "battle/modes/PveStage.h"
#include "battle/modes/RoguelikeBuff.h"
#include "framework/core/MyTimer.h"

#include <gtest/gtest.h>

namespace {

// Plays PvE stages frame by frame, from the timed wave through the round's end to the boss round
// that decides the stage. pve() builds a stage and takes it past the countdown into the first
// round's fight. From there the tests set Round, battleCDTime or isDead by hand, or call
// NextRound_PVE directly, to reach later states without playing every round. A wiped-out team ends
// the stage early unless one of its heroes is a VIP, who is first offered the round again.
class PveStage : public StageTest {
protected:
    BattleManager& pve(GameMode mode = GameMode::PVE_1, std::vector<UnitName> team = {UnitName::SwordMaster, UnitName::Spear, UnitName::Boxer}) {
        BattleManager& bm = stage(mode, std::move(team));
        PveStageRules& r = pveRules(bm);
        r.SetUp(bm);
        // The countdown is zeroed and isReady set before RoundStart, so the fight begins at once
        // and the frames a test counts run from the start of the round.
        bm.ReadyTime = 0.0f;
        bm.isReady = true;
        r.RoundStart(bm);
        return bm;
    }
    // The reference cast throws std::bad_cast when the stage has other rules, so a wrong mode
    // fails here and not in a later check.
    static PveStageRules& pveRules(BattleManager& bm) { return dynamic_cast<PveStageRules&>(*bm.Rules()); }
};

TEST_F(PveStage, EachModeGetsItsRulesAndRounds) {
    struct Case {
        GameMode mode;
        int difficulty, roundMax;
    };
    // The solo limit mode counts as difficulty 1 but runs 20 rounds, so the number of rounds does
    // not follow from the difficulty.
    for (const Case c : {Case{GameMode::PVE_1, 1, 10}, Case{GameMode::PVE_4, 4, 10}, Case{GameMode::PVE_Solo_Limit, 1, 20}}) {
        BattleManager& bm = stage(c.mode, {UnitName::Hunter});
        auto* r = dynamic_cast<PveStageRules*>(bm.Rules());
        ASSERT_NE(r, nullptr) << enumName(c.mode);
        EXPECT_EQ(bm.pve_difficult, c.difficulty);
        EXPECT_EQ(r->RoundMax(bm), c.roundMax);
        // Every pass builds a new stage, so the old heroes and their manager have to go first.
        dropHeroes();
        platform::SceneObject::destroyAtOnce(&bm.sceneObject());
    }
}

TEST_F(PveStage, TheWaveComesTenSecondsIntoTheRoundOnce) {
    struct Case {
        GameMode mode;
        std::size_t enemies;
    };
    for (const Case c : {Case{GameMode::PVE_2, 3}, Case{GameMode::PVE_Solo_Limit, 1}}) {
        BattleManager& bm = pve(c.mode, {UnitName::Hunter});
        frames(bm, 599);  // 599 x 0.01667 s is still short of 10 s
        EXPECT_TRUE(bm.rightCampHero.empty()) << enumName(c.mode);
        // 600 x 0.01667 s is 10.002 s, so this single frame crosses the mark.
        frames(bm, 1);
        ASSERT_EQ(bm.rightCampHero.size(), c.enemies) << enumName(c.mode);
        for (const ObjectRef& e : bm.rightCampHero) EXPECT_EQ(hero(e).camp, eCamp::rightCamp);
        EXPECT_FALSE(bm.R_Boss);
        // About 20 s more, twice the wait for the wave, and the number of enemies stays the same.
        frames(bm, 1200);
        EXPECT_EQ(bm.rightCampHero.size(), c.enemies);
        dropHeroes();
        platform::SceneObject::destroyAtOnce(&bm.sceneObject());
    }
}

TEST_F(PveStage, WithoutADifficultyNoEnemyComes) {
    BattleManager& bm = pve();
    // Set after the stage is built, and still in time, because the wave is made later. 700 frames
    // are about 11.7 s, well past its moment.
    bm.pve_difficult = 0;
    frames(bm, 700);
    EXPECT_TRUE(bm.rightCampHero.empty());
    // The second argument is the number of the last round, so 2 makes the round after the first
    // one the boss round.
    pveRules(bm).NextRound_PVE(bm, 2);  // the boss round: still nobody
    EXPECT_TRUE(bm.rightCampHero.empty());
}

TEST_F(PveStage, BeatingTheWaveDoesNotEndTheRound) {
    BattleManager& bm = pve();
    frames(bm, 600);
    killAll(bm.rightCampHero);
    frames(bm, 60);
    EXPECT_FALSE(bm.isRoundEnd);
    EXPECT_FALSE(bm.isGameOver);
    EXPECT_EQ(bm.Round, 1);
}

TEST_F(PveStage, TheRoundEndsOnTimeAndTheNextOneOpensTheShops) {
    BattleManager& bm = pve();
    frames(bm, 600);
    // Read just before the round ends, so the 300 checked below is what the change of round pays.
    // One hero's coins serve for the whole team, which holds equal amounts here.
    const float coins = hero(bm.leftCampHero[0]).attribute.get(ATTR::Coin);
    bm.battleCDTime = 0.0f;
    frames(bm, 1);
    EXPECT_TRUE(bm.isRoundEnd);
    frames(bm, 200);  // the 1 s end pause in slow motion
    EXPECT_EQ(bm.Round, 2);
    EXPECT_FALSE(bm.isRoundEnd);
    EXPECT_FALSE(bm.isReady);
    EXPECT_EQ(bm.ReadyTime, 15.0f);
    EXPECT_EQ(bm.battleCDTime, 30.0f);
    EXPECT_TRUE(bm.rightCampHero.empty());  // the last wave is gone
    EXPECT_FALSE(MyTimer::isSlow);
    for (const ObjectRef& o : bm.leftCampHero) {
        // ATTR::count would mean the first buff is still unset, so any other value shows that the
        // new round has filled it.
        EXPECT_NE(hero(o).getComponent<RoguelikeBuffManager>()->buff1.posi1, ATTR::count);
        EXPECT_EQ(hero(o).attribute.get(ATTR::Coin), coins + 300.0f);  // a player's hero buys nothing itself
    }
}

TEST_F(PveStage, TheLastRoundBringsItsBossAtOnceAndKillingItWins) {
    BattleManager& bm = pve();
    bm.Round = 9;
    frames(bm, 600);  // round 9's wave
    pveRules(bm).NextRound_PVE(bm, 10);
    EXPECT_EQ(bm.Round, 10);
    ASSERT_TRUE(bm.R_Boss);
    EXPECT_TRUE(hero(bm.R_Boss).isBoss);
    // Round 9 had already put its wave on the field. A count of 3 and not 6 shows that the boss's
    // group replaces the old wave.
    EXPECT_EQ(bm.rightCampHero.size(), 3u);
    EXPECT_EQ(bm.battleCDTime, 40.0f);
    EXPECT_TRUE(bm.isAlwaysBossBGM);
    bm.ReadyTime = 0.0f;
    bm.isReady = true;
    frames(bm, 700);  // no further wave in the boss round
    EXPECT_EQ(bm.rightCampHero.size(), 3u);
    // Only the boss is marked dead while the two others still stand, so the win hangs on the boss
    // alone.
    hero(bm.R_Boss).isDead = true;
    frames(bm, 1);
    EXPECT_TRUE(bm.isGameOver);
    EXPECT_EQ(bm.LeftScore, 1);
    EXPECT_EQ(bm.RightScore, 0);
}

TEST_F(PveStage, TheLastRoundRunningOutIsADefeat) {
    BattleManager& bm = pve();
    bm.Round = 10;
    // Round already equals the last one, so asking for the next means the boss outlived the clock.
    // The right camp scores and Round stays at 10.
    pveRules(bm).NextRound_PVE(bm, 10);
    EXPECT_TRUE(bm.isGameOver);
    EXPECT_EQ(bm.RightScore, 1);
    EXPECT_EQ(bm.Round, 10);
}

TEST_F(PveStage, AWipedOutTeamWithoutAVipLoses) {
    BattleManager& bm = pve();
    killAll(bm.leftCampHero);
    frames(bm, 1);
    EXPECT_TRUE(bm.isGameOver);
    EXPECT_EQ(bm.RightScore, 1);
    EXPECT_FALSE(bm.isRechallenge);
}

TEST_F(PveStage, AVipMayFightTheRoundAgainOnce) {
    for (bool accept : {true, false}) {
        BattleManager& bm = pve();
        Hero& vip = hero(bm.leftCampHero[1]);
        // One VIP in the team is enough for the offer. Accepting it spends the attribute, which is
        // why each pass needs a new stage.
        vip.attribute.set(ATTR::VIP, 1.0f);
        bm.Round = 4;
        frames(bm, 600);
        for (const ObjectRef& o : bm.leftCampHero) hero(o).attribute.set(ATTR::Coin, 999.0f);  // after the snapshot
        killAll(bm.leftCampHero);
        // One frame after the wipe the team is alive again and the enemies are gone, but Round
        // stays at 4 and the stage waits for an answer.
        frames(bm, 1);
        EXPECT_TRUE(bm.isRechallenge);
        EXPECT_EQ(bm.Round, 4);
        EXPECT_FALSE(bm.isGameOver);
        EXPECT_TRUE(bm.rightCampHero.empty());
        for (const ObjectRef& o : bm.leftCampHero) EXPECT_FALSE(hero(o).isDead);
        if (accept) {
            // Accepting closes the offer and goes straight to the fight, with no countdown. Each
            // hero's coins return to Coin_reset, so the 999 set above is lost.
            vip.Rechallenge(1);
            EXPECT_EQ(vip.attribute.get(ATTR::VIP), 0.0f);
            EXPECT_FALSE(bm.isRechallenge);
            EXPECT_TRUE(bm.isReady);
            EXPECT_EQ(bm.ReadyTime, 0.0f);
            for (const ObjectRef& o : bm.leftCampHero)
                EXPECT_EQ(hero(o).attribute.get(ATTR::Coin), hero(o).attribute.get(ATTR::Coin_reset));
            EXPECT_FALSE(pveRules(bm).ReChallenge(bm));  // once
        } else {
            rules(bm).RoundStart(bm);  // the countdown ran out with the offer open
            EXPECT_TRUE(bm.isGameOver);
            EXPECT_EQ(bm.RightScore, 1);
            EXPECT_EQ(bm.GameOverSlowFrameCount, 0);
        }
        dropHeroes();
        platform::SceneObject::destroyAtOnce(&bm.sceneObject());
    }
}

TEST_F(PveStage, AnOfferInTheLastRoundBringsTheBossBackAtOnce) {
    BattleManager& bm = pve();
    hero(bm.leftCampHero[0]).attribute.set(ATTR::VIP, 1.0f);
    bm.Round = 10;
    killAll(bm.leftCampHero);
    // In round 4 the field was empty while the offer was open. The boss round has no timed wave to
    // wait for, so its three enemies must be back with the offer.
    frames(bm, 1);
    EXPECT_TRUE(bm.isRechallenge);
    ASSERT_TRUE(bm.R_Boss);
    EXPECT_EQ(bm.rightCampHero.size(), 3u);
}

TEST_F(PveStage, EnemiesAreComputerPlayersOfTheRightCamp) {
    BattleManager& bm = pve(GameMode::PVE_3);
    for (int i = 0; i < 3; ++i) {
        // Slots 0 to 2 become positions 3 to 5. The rank is 6 x 100 from the last argument plus 3
        // x 1000 from the difficulty of PVE_3, which makes 3600.
        const PlayerHeroInfo e = PveStageRules::RandomEenemyPHI(bm, i, 6);
        EXPECT_EQ(e.UID, -1);
        EXPECT_EQ(e.pos, i + 3);
        EXPECT_EQ(e.PlayerName, "敌人");
        EXPECT_TRUE(e.isCpu);
        EXPECT_EQ(e.Camp, eCamp::rightCamp);
        EXPECT_EQ(e.rank, 6 * 100 + 3 * 1000);
        EXPECT_EQ(e.ai_Level, AI_Level::normal);
        // The hero is drawn at random, so the test can only check its upper bound.
        EXPECT_LT(static_cast<int>(e.HeroName), 15);
    }
}

} // namespace
