/*
 * Drives one hero's combo counter by hand and checks the count, rank, time window and rewards that
 * follow from it. SelfCombo adds a hit and opens the window, AddRank then judges the move the
 * animator is playing, and OnUpdate runs the window down by one fixed step. The count lives in the
 * hero's attributes while rank, window and move list live in the Combo component, so the tests
 * read both. Calls must come in that order: a rank is worked out from the count already reached.
 */
#include "HeroFixture.h"

#include "fighters/Combo.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Log.h"

#include <string>

class ComboTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        makeBattle();
        hero = &makeHero(UnitName::SwordMaster);
        combo = hero->getComponent<Combo>();
        // A fatal failure in SetUp makes the test body be skipped, so no test dereferences a null
        // combo.
        ASSERT_NE(combo, nullptr);
    }

    // `n` hits of the hero's own, the last while it plays `move` (nothing special for "idle").
    void hits(int n, const char* move = "idle") {
        for (int i = 0; i < n; ++i) combo->SelfCombo();
        // The move must be playing before AddRank, which takes no argument and sees it only
        // through the animator. With n = 0 the move is judged without any new hit.
        ASSERT_TRUE(hero->animator->play(move)) << move;
        combo->AddRank();
    }

    [[nodiscard]] float count() const { return hero->attribute.get(ATTR::Combo); }

    Hero* hero = nullptr;
    Combo* combo = nullptr;
};

TEST_F(ComboTest, TheRankGrowsOnlyWhenANewSpecialMoveJoinsTheCombo) {
    hits(3, "ab");
    EXPECT_EQ(combo->rank, Combo::ComboRank::B);
    hits(10, "ab");  // the same move again: no new rank however long the combo
    EXPECT_EQ(count(), 13.0f);
    EXPECT_EQ(combo->rank, Combo::ComboRank::B);
    hits(12, "skill");  // 2 moves + 25 / 10
    EXPECT_EQ(combo->rank, Combo::ComboRank::SS);
    EXPECT_EQ(combo->PostLists.size(), 2u);
    hits(0, "a");  // not a special move
    EXPECT_EQ(combo->PostLists.size(), 2u);
    EXPECT_EQ(combo->rank_max, Combo::ComboRank::SS);
}

TEST_F(ComboTest, FiveDistinctMovesReachTheTopRankWhichIsNeverPassed) {
    const char* moves[] = {"ab", "bb", "aab", "aaab", "aaaaa", "ultimate"};
    // Each rank is the number of distinct moves plus a tenth of the count, cut to a whole number.
    // The fifth move gives 5 + 5 / 10 = 5, which is SSS; the sixth would give 6 and stays at SSS.
    const Combo::ComboRank ranks[] = {Combo::ComboRank::B, Combo::ComboRank::A, Combo::ComboRank::S,
                                      Combo::ComboRank::SS, Combo::ComboRank::SSS, Combo::ComboRank::SSS};
    for (int i = 0; i < 6; ++i) {
        hits(1, moves[i]);
        EXPECT_EQ(combo->rank, ranks[i]) << moves[i];
    }
    EXPECT_EQ(hero->GetPostScore(), 90);
}

TEST_F(ComboTest, OneHitCountsPaysAndRenewsTheWindow) {
    hero->attribute.set(ATTR::equip_gloves2_golden, 1.0f);
    hero->attribute.set(ATTR::ComboSEN, 3.0f);
    const float coin = hero->attribute.get(ATTR::Coin), sen = hero->attribute.get(ATTR::SEN);
    const float dmg = hero->attribute.get(ATTR::Dmg_Combo_Add);
    combo->SelfCombo();
    EXPECT_EQ(hero->attribute.get(ATTR::Coin), coin + 5.0f);
    EXPECT_EQ(count(), 1.0f);
    EXPECT_EQ(hero->attribute.get(ATTR::Dmg_Combo_Add), dmg + 1.0f);
    EXPECT_EQ(hero->attribute.get(ATTR::SEN), sen + 3.0f);
    EXPECT_EQ(combo->MaxCombo, 1);
    EXPECT_EQ(combo->ComboTime, 2.0f);
}

TEST_F(ComboTest, TheWindowLengthIsCutToTwoDecimals) {
    // The window is 2 s lengthened by the percentage: 33 gives 2 x 1.33 = 2.66, and -100 leaves no
    // window at all.
    const std::pair<float, float> cases[] = {{0.0f, 2.0f}, {50.0f, 3.0f}, {33.0f, 2.66f}, {-100.0f, 0.0f}};
    for (const auto& [per, window] : cases) {
        hero->attribute.set(ATTR::ComboTimePer, per);
        EXPECT_EQ(combo->GetMaxComboTime(), window) << per;
    }
}

TEST_F(ComboTest, TheComboEndsOnTheStepItsWindowRunsOutAndPaysItsCoins) {
    hero->attribute.set(ATTR::ComboCoin, 2.0f);
    const float init = hero->attribute.get(ATTR::ComboInit);
    hits(7, "ab");
    combo->AddTech(Combo::eTech::backAtk);
    // Read after the hits, so that the difference below holds only what the end of the combo pays:
    // 7 hits x 2 coins = 14.
    const float coin = hero->attribute.get(ATTR::Coin);
    int steps = 0;
    // The bound of 1000 steps turns a window that never closes into a failed check instead of an
    // endless loop.
    while (combo->ComboTime > 0.0f && steps < 1000) {
        combo->OnUpdate();
        ++steps;
    }
    EXPECT_EQ(steps, 120);  // 2 s of 0.01667 s steps
    EXPECT_EQ(hero->attribute.get(ATTR::Coin), coin + 14.0f);  // paid on the count before the reset
    EXPECT_EQ(count(), init);
    EXPECT_EQ(hero->attribute.get(ATTR::Dmg_Combo_Add), 0.0f);
    EXPECT_EQ(combo->rank, Combo::ComboRank::C);
    // The best rank and the longest combo outlive the reset, while the current rank, techniques
    // and move list start over.
    EXPECT_EQ(combo->rank_max, Combo::ComboRank::B);
    EXPECT_EQ(combo->backAtk, 0);
    EXPECT_TRUE(combo->PostLists.empty());
    EXPECT_EQ(combo->MaxCombo, 7);
    // An idle hero is not reset again: no more coins.
    combo->OnUpdate();
    EXPECT_EQ(hero->attribute.get(ATTR::Coin), coin + 14.0f);
}

TEST_F(ComboTest, ATeamMatesHitKeepsARunningComboAliveButOpensNone) {
    combo->TeamCombo();
    EXPECT_EQ(combo->ComboTime, 0.0f);
    combo->SelfCombo();
    // One step takes the window below 2 s; otherwise the check could not tell a renewed window
    // from an untouched one.
    combo->OnUpdate();
    combo->TeamCombo();
    EXPECT_EQ(combo->ComboTime, 2.0f);
    EXPECT_EQ(count(), 1.0f);
}

TEST_F(ComboTest, TechniquesCountByKind) {
    combo->AddTech(Combo::eTech::counter);
    combo->AddTech(Combo::eTech::counter);
    combo->AddTech(Combo::eTech::cntAtk);
    EXPECT_EQ(combo->counter, 2);
    EXPECT_EQ(combo->backAtk, 0);
    EXPECT_EQ(combo->cntAtk, 1);
}

TEST_F(ComboTest, SuperEnergyAndExperienceFactorsByRank) {
    struct Case {
        Combo::ComboRank rank;
        float senRate;
        bool rapid;
        float sen, exp;
    };
    const Case cases[] = {{Combo::ComboRank::C, 0.0f, false, 1.04f, 1.1f},  // 1.05f lies below 1.05
                          {Combo::ComboRank::SSS, 10.0f, true, 1.85f, 1.8f},
                          {Combo::ComboRank::S, 0.0f, true, 1.45f, 1.3f},
                          {static_cast<Combo::ComboRank>(9), 0.0f, false, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        // The rank is written directly, without any hits. The value 9 matches no enumerator used
        // here and must fall back to a neutral factor of 1.
        combo->rank = c.rank;
        hero->attribute.set(ATTR::SEN_Rate, c.senRate);
        hero->attribute.set(ATTR::equip_sword3_rapidSEN, c.rapid ? 1.0f : 0.0f);
        EXPECT_EQ(combo->GetSENPlus(), c.sen) << static_cast<int>(c.rank);
        EXPECT_EQ(combo->GetExpPlus(), c.exp) << static_cast<int>(c.rank);
    }
}

TEST_F(ComboTest, AnEquippedAdventureRewardLogsWhenItsCountIsReached) {
    ComboRewardSingleton::Instance()->dic_reward[AD_Combo_Reward::dmg1] = sComboReward{"dmg1", 3, 1};
    BattlePlayersInfo::Instance()->ad_combo_rewards = {AD_Combo_Reward::dmg1, AD_Combo_Reward::spd3};
    platform::LogCapture log;
    // Four hits pass the count of 3 by one, so the single line also shows that the reward is not
    // logged again at 4.
    hits(4);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines().front(), "3:dmg1");
}
