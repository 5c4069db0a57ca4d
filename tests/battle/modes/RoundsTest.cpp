// The round machinery of the modes played in rounds, on stand-in heroes: a round decided by who is
// left standing or by health, the end pause in slow motion, spreading a team out, and the duels'
// next round or end of the battle.
#include "battle/BattleFixture.h"
#include "battle/modes/DuelRules.h"
#include "battle/FieldObjects.h"
#include "battle/modes/FieldSteps.h"
#include "battle/modes/Rounds.h"

namespace {

// A hero stand-in with its share of health.
class HpUnit : public Unit {
public:
    // Health is compared as a share of this maximum, so with 100 the HP values in the tests read
    // as percentages.
    float full = 100.0f;
    float HPMax() override { return full; }
};

} // namespace

class RoundsTest : public BattleFixture {
protected:
    // isDead is set by hand and does not follow from hp. The hero goes into its camp's list, by
    // which a knock-out is judged, and into allHero.
    HpUnit& addHero(eCamp camp, float hp, bool dead = false) {
        auto* u = platform::SceneObject::create("hero")->addComponent<HpUnit>();
        u->camp = camp;
        u->attribute.set(ATTR::HP, hp);
        u->isDead = dead;
        (camp == eCamp::leftCamp ? bm->leftCampHero : bm->rightCampHero).emplace_back(&u->sceneObject());
        bm->allHero.emplace_back(&u->sceneObject());
        return *u;
    }
};

TEST_F(RoundsTest, ARoundIsDecidedByWhoStandsOrAtTimeOutByHealth) {
    struct Case {
        const char* what;
        float battleCD;
        bool leftDead, rightDead, alreadyEnded;
        float leftHp, rightHp;
        int left, right;
        bool ended, draw;
    };
    // A battleCD above 0 leads to the knock-out check, 0 to the comparison of health. On a
    // time-out the shares are cut to one decimal: 0.51 and 0.59 both become 0.5, a draw that gives
    // each camp a point, while 0.8 against 0.7 has a winner.
    const Case cases[] = {
        {"left knocked out", 30.0f, true, false, false, 100, 50, 0, 1, true, false},
        {"right knocked out", 30.0f, false, true, false, 100, 50, 1, 0, true, false},
        {"both fall in one frame: the right camp scores", 30.0f, true, true, false, 0, 0, 0, 1, true, false},
        {"both standing: nothing", 30.0f, false, false, false, 100, 50, 0, 0, false, false},
        {"knock-out after the round ended: nothing", 30.0f, true, false, true, 0, 50, 0, 0, true, false},
        {"time-out, left healthier", 0.0f, false, false, false, 80, 70, 1, 0, true, false},
        {"time-out, right healthier", 0.0f, false, false, false, 20, 70, 0, 1, true, false},
        {"time-out, shares equal once cut to one decimal", 0.0f, false, false, false, 51, 59, 1, 1, true, true},
        {"time-out after the round ended: nothing", 0.0f, false, false, true, 80, 70, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        // The framework runs SetUp once for the whole test, so it is called again here; otherwise
        // heroes and scores of one case would carry over into the next.
        SetUp();
        addHero(eCamp::leftCamp, c.leftHp, c.leftDead);
        addHero(eCamp::rightCamp, c.rightHp, c.rightDead);
        bm->battleCDTime = c.battleCD;
        bm->isRoundEnd = c.alreadyEnded;
        rounds::AllDeadOrLive(*bm);
        EXPECT_EQ(bm->LeftScore, c.left) << c.what;
        EXPECT_EQ(bm->RightScore, c.right) << c.what;
        EXPECT_EQ(bm->isRoundEnd, c.ended) << c.what;
        EXPECT_EQ(bm->isDraw, c.draw) << c.what;
        if (c.ended && !c.alreadyEnded) {
            EXPECT_EQ(bm->roundEndTime, 3.0f) << c.what;
        }
    }
}

TEST_F(RoundsTest, AnEmptyCampCountsAsKnockedOut) {
    EXPECT_TRUE(rounds::IsAllDie({}));
    addHero(eCamp::rightCamp, 10.0f);
    // The clock is still running, so the point comes from the knock-out check: the left list has
    // no hero at all and the right camp scores.
    bm->battleCDTime = 10.0f;
    rounds::AllDeadOrLive(*bm);
    EXPECT_EQ(bm->RightScore, 1);
}

TEST_F(RoundsTest, TheEndPauseOfOneSecondEndsOnTheSixtyFirstSlowFrame) {
    bm->RoundEnd(1);
    int frames = 0;
    bool over = false;
    // At 60 frames a second, a pause of one second leaves 60 calls answering false; the next one
    // answers true and finds slow motion switched off. The limit of 200 keeps a pause that does
    // not end from hanging the test.
    while (!over && frames < 200) {
        over = rounds::IsRoundEndTimeOver(*bm);
        ++frames;
        if (!over) {
            EXPECT_TRUE(MyTimer::isSlow) << frames;
        }
    }
    EXPECT_EQ(frames, 61);
    EXPECT_FALSE(MyTimer::isSlow);
    // The end is reported once, so asking again on a later frame does not end the round a second
    // time.
    EXPECT_FALSE(rounds::IsRoundEndTimeOver(*bm)) << "no pause left";
}

TEST_F(RoundsTest, SpreadingATeamMovesItsHeroesAlongDepth) {
    struct Case {
        int heroes, zz;
        std::vector<float> dz;
    };
    // Offsets from the common depth of 5: three heroes with zz 3 end at 2, 5 and 8, two with zz 1
    // at 4 and 5. A lone hero goes to 4 even with zz 3.
    const Case cases[] = {{1, 3, {-1.0f}}, {2, 1, {-1.0f, 0.0f}}, {3, 3, {-3.0f, 0.0f, 3.0f}}};
    for (const Case& c : cases) {
        ObjectList team;
        for (int k = 0; k < c.heroes; ++k) {
            platform::SceneObject* o = platform::SceneObject::create("member");
            o->transform().setPosition({1.0f, 0.0f, 5.0f});
            team.emplace_back(o);
        }
        rounds::SpreadOutTeam(team, c.zz);
        for (int k = 0; k < c.heroes; ++k)
            EXPECT_EQ(team[static_cast<std::size_t>(k)]->transform().position(), (platform::Vec3{1.0f, 0.0f, 5.0f + c.dz[static_cast<std::size_t>(k)]}))
                << c.heroes << " heroes, member " << k;
    }
}

TEST_F(RoundsTest, TheDuelsEndOnTheirScoresOrGoOnToTheNextRound) {
    struct Case {
        const char* what;
        GameMode mode;
        int left, right, round;
        bool over;
        GameResult result;
    };
    // A score of 3 ends either duel. Solo 3-3 can arise because a drawn time-out at 2-2 gives both
    // camps a point. Duo also stops after round 5, where 2-1 is enough to win.
    const Case cases[] = {
        {"Solo 3-0", GameMode::Solo, 3, 0, 3, true, GameResult::leftWin},
        {"Solo 2-3", GameMode::Solo, 2, 3, 5, true, GameResult::rightWin},
        {"Solo 3-3 after a drawn time-out", GameMode::Solo, 3, 3, 5, true, GameResult::draw},
        {"Solo 2-2 plays on", GameMode::Solo, 2, 2, 4, false, GameResult::noResult},
        {"Duo exactly 3", GameMode::Duo, 0, 3, 3, true, GameResult::rightWin},
        {"Duo after round 5 whatever the score", GameMode::Duo, 2, 1, 5, true, GameResult::leftWin},
        {"Duo 2-2 in round 4 plays on", GameMode::Duo, 2, 2, 4, false, GameResult::noResult},
    };
    for (const Case& c : cases) {
        SetUp();
        bpi().gameMode = c.mode;
        bpi().isReplay = true;  // nothing is sent or recorded
        bm->LeftScore = c.left;
        bm->RightScore = c.right;
        bm->Round = c.round;
        // Both flags start true so that their reset for the next round can be seen.
        bm->isRoundEnd = true;
        bm->isReady = true;
        if (c.mode == GameMode::Solo) SoloRules::NextRound_Solo(*bm);
        else DuoRules::NextRound_Duo(*bm);
        EXPECT_EQ(bm->isGameOver, c.over) << c.what;
        EXPECT_EQ(bm->gameResult, c.result) << c.what;
        if (c.over) continue;
        EXPECT_EQ(bm->Round, c.round + 1) << c.what;
        EXPECT_FALSE(bm->isRoundEnd) << c.what;
        EXPECT_FALSE(bm->isReady) << c.what;
        EXPECT_EQ(bm->ReadyTime, 3.0f) << c.what;
        EXPECT_EQ(bm->battleCDTime, 60.0f) << c.what;
    }
}

// The chest drop draws at its stated points: in the duels one chest (three draws) only while no
// pickup lies on the field, otherwise 2 to 4 of them; then the next drop's time, 20 to 29 s.
TEST_F(RoundsTest, AChestDropDrawsForEachChestAndAlwaysForTheNextDropsTime) {
    struct Case {
        const char* what;
        GameMode mode;
        bool oneAtATime;
        int pickups;
    };
    const Case cases[] = {{"duel, field empty", GameMode::Solo, true, 0},
                          {"duel, a pickup lies", GameMode::Solo, true, 1},
                          {"wagon", GameMode::Wagon, false, 1}};
    for (const Case& c : cases) {
        SetUp();
        bpi().gameMode = c.mode;
        addHero(eCamp::leftCamp, 100.0f);
        for (int i = 0; i < c.pickups; ++i)
            bm->chestItems.emplace_back(platform::SceneObject::create("pickup")->addComponent<ChestItem>());
        // Less than one frame, so the timer runs out within this single call.
        bm->chestTime = 0.01f;
        platform::Random::initState(5);
        fieldobjects::ChestItemOnUpdate(*bm);
        // One more draw after the call shows how far the generator has moved. It is compared with
        // the sequence made by hand below, which pins the number of draws without inspecting the
        // chests themselves.
        const std::uint32_t after = platform::Random::next();
        // The same draws from the same seed by hand.
        platform::Random::initState(5);
        // A duel drops 1 - pickups chests, so 1 or 0. The upper bound of range is left out:
        // range(2, 5) gives 2 to 4. The order must match the code under test: the number of
        // chests, three draws for each chest, then the time.
        const int chests = c.oneAtATime ? 1 - c.pickups : platform::Random::range(2, 5);
        for (int i = 0; i < 3 * chests; ++i) (void)platform::Random::next();
        const int nextDrop = platform::Random::range(20, 30);
        EXPECT_EQ(platform::Random::next(), after) << c.what;
        EXPECT_EQ(bm->chestTime, static_cast<float>(nextDrop)) << c.what;
        EXPECT_EQ(bm->chestItems.size(), static_cast<std::size_t>(c.pickups)) << "a pickup stays until taken";
    }
}

TEST_F(RoundsTest, ATakenPickupLeavesTheListAndTheTimerRunsOnOtherwise) {
    auto* taken = platform::SceneObject::create("pickup")->addComponent<ChestItem>();
    auto* lying = platform::SceneObject::create("pickup")->addComponent<ChestItem>();
    bm->chestItems = {taken, lying};
    // Marks the pickup as taken, so the update drops it. With 5 seconds left no new drop is due
    // and the timer just loses one frame.
    taken->isRemove = true;
    bm->chestTime = 5.0f;
    bpi().gameMode = GameMode::Solo;
    fieldobjects::ChestItemOnUpdate(*bm);
    ASSERT_EQ(bm->chestItems.size(), 1u);
    EXPECT_EQ(bm->chestItems[0].get(), lying);
    EXPECT_EQ(bm->chestTime, 5.0f - MyTimer::deltaTime());
}

// The duels' frame steps the falling chests: one dropped from the sky lands within a second and a
// half of battle time and leaves the list.
TEST_F(RoundsTest, ADuelsFallingChestLandsAndLeavesItsPickup) {
    bpi().gameMode = GameMode::Solo;
    bpi().isReplay = true;
    addHero(eCamp::leftCamp, 100.0f);
    addHero(eCamp::rightCamp, 100.0f);
    // A full clock and two standing heroes keep the round from being decided while the chest
    // falls.
    bm->battleCDTime = 60.0f;
    bm->chestTime = 0.0f;
    auto* chest = platform::SceneObject::create("chest")->addComponent<BattleChest>();
    bm->chests.emplace_back(chest);
    chest->Fall();
    SoloRules rules;
    // 90 frames make up the second and a half; an empty list ends the loop sooner.
    for (int frame = 0; frame < 90 && !bm->chests.empty(); ++frame) rules.FrameRules(*bm);
    EXPECT_TRUE(bm->chests.empty()) << "the chest has landed";
}
